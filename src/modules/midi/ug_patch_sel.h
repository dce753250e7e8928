// "Patch Select": a program change of its channel (or one chosen on its panel) switches the
// modules of its container that take their program changes from the same container, and is
// echoed on "MIDI Out".
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/midi_buffers.h"
#include "modules/midi/ug_midi_device.h"

class ug_patch_sel : public ug_midi_device {
 public:
  // The panel's notice once it has written the program.
  static constexpr int kSendProgram = 5;

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_patch_sel>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void RunBlock(int sample_count) override;
  void HandleMidi(sample_clock time, int message) override;
  void HandleUiNotify(int code, int value) override;

  // Written by the window thread and by received MIDI; each write is whole.
  int GetProgram() const { return program_.load(std::memory_order_relaxed); }
  void SetProgram(int program) { program_.store(static_cast<std::uint16_t>(program), std::memory_order_relaxed); }

 private:
  void SendProgram();

  std::atomic<std::uint16_t> program_{0};
  midi_output midi_out_;
};
