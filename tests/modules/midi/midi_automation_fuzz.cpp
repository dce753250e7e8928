// Timed MIDI from outside into a Drum Trigger and a MIDI Automator with controls of every kind:
// no byte sequence may crash, hang or reach past a table.
//
// Input: three set-up bytes (drum channel, automator channel, send-all), then records of four
// bytes: delay in samples, status, data 1, data 2, sent as they are (top bits included). Status
// 0xF9 is a program change and 0xFD a panel move of control data1, both at the record's time.
#include <cstddef>
#include <cstdint>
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

namespace {

constexpr int kBlock = 64;
constexpr std::size_t kMaxRecords = 1024;
constexpr int kProgramChange = 0xF9;
constexpr int kPanelMove = 0xFD;

struct Mapping {
  int controller;
  int number;
};
constexpr Mapping kMappings[] = {{0, 0}, {1, 0}, {6, 0}, {7, 0}, {31, 0}, {38, 0}, {64, 0}, {127, 0},
                                 {99, 0}, {99, 5}, {99, 16255}, {101, 0}, {101, 5}};

short ChannelOf(std::uint8_t byte) { return static_cast<short>(byte % 17) - 1; }

struct Patch {
  engine_test::FakeApplication app;
  OvAudioMaster master{app};
  std::unique_ptr<ug_container> root = std::make_unique<ug_container>();
  engine_test::MidiFeed* feed = nullptr;
  ug_midi_automator* automator = nullptr;
  std::vector<engine_test::RecordingControl*> controls;

  template <class Module, class... Args>
  Module& Add(Args&&... args) {
    return engine_test::AddToContainer<Module>(*root, master, std::forward<Args>(args)...);
  }
  static void Connect(ug_base& source, int output, ug_base& destination, int input) {
    ug_base::Connect(source.GetPlug(output), destination.GetPlug(input));
  }

  Patch(short drumChannel, short automatorChannel, bool sendAll) {
    master.SetSubBlockSize(kBlock);
    root->SetAudioMaster(&master);
    root->BuildDeclaredPlugs();
    feed = &Add<engine_test::MidiFeed>();
    auto& drums = Add<ug_drum_trigger>();
    auto& channel = Add<engine_test::ListFeed>(drumChannel);
    Connect(*feed, 0, drums, 0);
    Connect(channel, 0, drums, ug_drum_trigger::kChannel);
    for (int trigger : {5, 6, 9, 10, 11, 28, 38}) Connect(drums, trigger, Add<engine_test::AudioProbe>(), 0);

    automator = &Add<ug_midi_automator>();
    auto& output = Add<ug_midi_automator_out>();
    output.LinkAutomator(*automator);
    root->RegisterMidiAutomator(*automator, output);
    automator->SetProgramChangeTarget(root.get());
    output.SetProgramChangeTarget(root.get());
    automator->GetPlug(ug_midi_automator::kChannel).SetValueFromText(std::to_string(automatorChannel));
    automator->GetPlug(ug_midi_automator::kSendAllOnPatchChange).SetValueFromText(sendAll ? "1" : "0");
    Connect(*feed, 0, *automator, ug_midi_automator::kMidiIn);
    for (const Mapping& mapping : kMappings) {
      auto& control = Add<engine_test::RecordingControl>();
      control.SetProgramChangeTarget(root.get());
      control.GetPlug(ug_control::kMidiControllerId).SetValueFromText(std::to_string(mapping.controller));
      control.GetPlug(ug_control::kMidiNrpn).SetValueFromText(std::to_string(mapping.number));
      Connect(*automator, ug_midi_automator::kHiddenOutput, control, ug_control::kMidiIn);
      Connect(control, ug_control::kMidiOut, output, ug_midi_automator_out::kHiddenInput);
      controls.push_back(&control);
    }
    output.ReserveForControls(static_cast<int>(controls.size()));
    Connect(output, ug_midi_automator_out::kMidiOut, Add<engine_test::MidiProbe>(), 0);
    root->BuildVoices();
    root->SortModules();
    root->CreateVoices();
    master.Start(*root);
    master.SetRunning(true);
  }
  ~Patch() {
    master.SetRunning(false);
    root.reset();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  Patch patch(ChannelOf(data[0]), ChannelOf(data[1]), (data[2] & 1) != 0);
  sample_clock time = 0;
  std::size_t records = 0;
  for (std::size_t at = 3; at + 4 <= size && records < kMaxRecords; at += 4, ++records) {
    time += data[at];
    const int status = data[at + 1];
    const int d1 = data[at + 2];
    const int d2 = data[at + 3];
    // Everything up to the record's time has run, so the record lands at its own sample.
    while (patch.master.GetEngineClock() + kBlock <= time) patch.master.ProcessBlock(kBlock);
    if (status == kProgramChange) {
      patch.automator->ScheduleProgramChange(time, d1);
    } else if (status == kPanelMove) {
      engine_test::RecordingControl& control = *patch.controls[static_cast<std::size_t>(d1) % patch.controls.size()];
      control.value = static_cast<float>(d2) / 127.0f;
      control.PostUiNotify(ug_control::kUserChangedValue, 0);
    } else {
      patch.feed->Send(time, status | d1 << 8 | d2 << 16);
    }
  }
  for (int block = 0; block < 40; ++block) patch.master.ProcessBlock(kBlock);  // every drum released
  return 0;
}
