// A root container with a "Drum Trigger" (channel from a list output, seven drum outputs wired
// to probes) and the "MIDI Automator" pair as its document module builds it, with a control for
// every kind of mapping: 14-bit, one-byte, data entry, NRPN and RPN. One MIDI feed drives both.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ov_audio_master.h"
#include "engine/ug_container.h"
#include "modules/midi/ug_drum_trigger.h"
#include "modules/midi/ug_midi_automator.h"
#include "modules/midi/ug_midi_automator_out.h"
#include "support/bench_modules.h"
#include "support/fake_application.h"
#include "support/real_container_setup.h"
#include "support/recording_control.h"

namespace midi_test {

// Serves as the engine's sub-block size and as the length callers pass to ProcessBlock, so the two
// stay equal.
inline constexpr int kPatchBlock = 64;

struct PatchMapping {
  int controller;
  int number;
};
// Controls are created in this order and callers pick them by index: controls[3] is expected to be
// controller 7, so new entries belong at the end. The number matters for 99 (NRPN) and 101 (RPN);
// 16255 is 126 * 128 + 127, a high byte of 126 and a low byte of 127.
inline constexpr PatchMapping kPatchMappings[] = {{0, 0},  {1, 0},  {6, 0},     {7, 0},   {31, 0},  {38, 0}, {64, 0},
                                                  {127, 0}, {99, 0}, {99, 16255}, {99, 5}, {101, 0}, {101, 5}};

struct DrumAutomationPatch {
  // The master holds on to the application and the modules are started with the master, so the
  // members are declared in that order and destroyed in reverse.
  engine_test::FakeApplication app;
  OvAudioMaster master{app};
  std::unique_ptr<ug_container> root = std::make_unique<ug_container>();
  engine_test::MidiFeed* feed = nullptr;
  ug_drum_trigger* drums = nullptr;
  ug_midi_automator* automator = nullptr;
  std::vector<engine_test::RecordingControl*> controls;
  std::vector<engine_test::AudioProbe*> drum_outputs;
  engine_test::MidiProbe* sent = nullptr;

  template <class Module, class... Args>
  Module& Add(Args&&... args) {
    return engine_test::AddToContainer<Module>(*root, master, std::forward<Args>(args)...);
  }
  static void Connect(ug_base& source, int output, ug_base& destination, int input) {
    ug_base::Connect(*source.GetPlug(output), *destination.GetPlug(input));
  }

  // Both channels are zero-based, with -1 for All.
  DrumAutomationPatch(short drumChannel, short automatorChannel, bool sendAll) {
    master.SetSubBlockSize(kPatchBlock);
    root->SetAudioMaster(&master);
    root->BuildDeclaredPlugs();
    feed = &Add<engine_test::MidiFeed>();
    drums = &Add<ug_drum_trigger>();
    auto& channel = Add<engine_test::ListFeed>(drumChannel);
    Connect(*feed, 0, *drums, 0);
    Connect(channel, 0, *drums, ug_drum_trigger::kChannel);
    // Plug indices, not drum numbers: 5 and 6 are the kick's trigger and velocity, 9 to 11 the
    // hi-hat's trigger, velocity and decay, 28 and 38 the triggers of User1 and User4.
    for (int output : {5, 6, 9, 10, 11, 28, 38}) {
      drum_outputs.push_back(&Add<engine_test::AudioProbe>());
      Connect(*drums, output, *drum_outputs.back(), 0);
    }

    automator = &Add<ug_midi_automator>();
    auto& output = Add<ug_midi_automator_out>();
    // The output sends nothing until an automator is linked to it.
    output.LinkAutomator(*automator);
    root->RegisterMidiAutomator(*automator, output);
    automator->SetProgramChangeTarget(root.get());
    output.SetProgramChangeTarget(root.get());
    automator->GetPlug(ug_midi_automator::kChannel)->SetValueFromText(std::to_string(automatorChannel));
    automator->GetPlug(ug_midi_automator::kSendAllOnPatchChange)->SetValueFromText(sendAll ? "1" : "0");
    Connect(*feed, 0, *automator, ug_midi_automator::kMidiIn);
    for (const PatchMapping& mapping : kPatchMappings) {
      auto& control = Add<engine_test::RecordingControl>();
      control.SetProgramChangeTarget(root.get());
      control.GetPlug(ug_control::kMidiControllerId)->SetValueFromText(std::to_string(mapping.controller));
      control.GetPlug(ug_control::kMidiNrpn)->SetValueFromText(std::to_string(mapping.number));
      // Each control is wired between the automator and its output, which makes the engine run
      // them in that order: automator, control, output.
      Connect(*automator, ug_midi_automator::kHiddenOutput, control, ug_control::kMidiIn);
      Connect(control, ug_control::kMidiOut, output, ug_midi_automator_out::kHiddenInput);
      controls.push_back(&control);
    }
    // Needs the final number of controls, so it follows the loop, and it comes before the
    // container starts.
    output.ReserveForControls(static_cast<int>(controls.size()));
    sent = &Add<engine_test::MidiProbe>();
    Connect(output, ug_midi_automator_out::kMidiOut, *sent, 0);
    engine_test::StartContainer(*root, master);
  }
  // The engine is marked as stopped before the modules go, and they go while the master still
  // exists. The raw pointers above belong to the container and dangle after the reset.
  ~DrumAutomationPatch() {
    master.SetRunning(false);
    root.reset();
  }
};

}  // namespace midi_test
