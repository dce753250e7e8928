// "KeyBoard" (engine half): the panel's key events become note messages on "MIDI Out".
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/ug_base.h"

class ug_midi_keyboard : public ug_base {
 public:
  enum UiCode { kKeyDown = 3, kKeyUp = 4 };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_midi_keyboard>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void HandleUiNotify(int code, int value) override;

 private:
  // Fixed room, so that a burst of keys never allocates on the audio thread; beyond it keys drop.
  static constexpr int kPendingRoom = 64;
  void SendPending(int offset, int count);

  std::array<int, kPendingRoom> pending_{};
  int pending_count_ = 0;
  midi_output out_;
  short channel_ = 0;
};
