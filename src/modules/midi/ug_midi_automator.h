// "MIDI Automator": controller, RPN and NRPN messages of its channel move the controls filed
// under those controllers in its container; on a program change it can have every filed
// control's value sent out again ("Send All On Patch Change").
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/midi_buffers.h"
#include "modules/midi/ug_midi_device.h"

class ug_container;

class ug_midi_automator : public ug_midi_device {
 public:
  static constexpr int kStoredControllers = 32;
  enum Plug { kChannel, kMidiIn, kMidiOut, kHiddenOutput, kSendAllOnPatchChange };

  ug_midi_automator();
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_midi_automator>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void RunBlock(int sample_count) override;
  void HandleEvent(ug_event& event) override;
  void HandleMidi(sample_clock time, int message) override;

  int GetChannel() const { return channel_; }
  // -1 until a selection arrives.
  int GetRpn() const { return rpn_; }
  int GetNrpn() const { return nrpn_; }

 private:
  void ScheduleSendAll();
  void SendAll();
  // The selection's first byte on none starts it from 0.
  static short& Selecting(short& number);

  midi_output out_;
  midi_output hidden_out_;
  std::array<short, kStoredControllers> values_{};
  short rpn_ = -1;
  short nrpn_ = -1;
  bool send_all_ = false;
  ug_container* container_ = nullptr;
};
