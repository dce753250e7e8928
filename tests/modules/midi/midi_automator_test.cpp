// "MIDI Automator" and "MIDI Automator Output": controller, RPN and NRPN messages reaching the
// container's controls, control values sent out as controller messages, and the send-all on a
// program change.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "support/declared_plugs.h"
#include "engine/container_fixture.h"
#include "engine/midi_controller_list.h"
#include "modules/midi/ug_midi_automator.h"
#include "modules/midi/ug_midi_automator_out.h"
#include "support/bench_modules.h"
#include "support/recording_control.h"

namespace midi_test {

using engine_test::ExpectDeclarations;
using engine_test::PlugRow;

namespace {

using engine_test::RecordingControl;

// The text of both Channel plugs: All is -1 and the names 1 to 16 stand for 0 to 15.
constexpr const char* kChannels = "All=-1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16";

// Packs status, controller and value from the low byte up: Cc(7, 100) is 0x6407B0.
int Cc(int controller, int value, int channel = 0) { return 0xB0 | channel | controller << 8 | value << 16; }

struct Mapping {
  int controller;
  int number;
  // Orders by controller, then number, so that controls sharing 99 or 101 remain separate keys in
  // the map.
  bool operator<(const Mapping& other) const {
    return controller != other.controller ? controller < other.controller : number < other.number;
  }
};

// A container with the automator pair as the document module builds it, the given controls
// between the two, MIDI fed into the automator and the output's MIDI recorded.
class AutomationPatch : public engine_test::ContainerFixture {
 protected:
  // The channel is the plug's text and zero-based, so "0" is MIDI channel 1. With connectOut false
  // no probe is made for this engine, and Messages and Times must not be used.
  void Build(const std::vector<Mapping>& mappings, const char* channel = "0", bool sendAll = false,
             bool connectOut = true) {
    automator = &Add<ug_midi_automator>();
    output = &Add<ug_midi_automator_out>();
    output->LinkAutomator(*automator);
    root->RegisterMidiAutomator(*automator, *output);
    for (ug_base* module : {static_cast<ug_base*>(automator), static_cast<ug_base*>(output)}) {
      module->SetProgramChangeTarget(root.get());
    }
    automator->GetPlug(ug_midi_automator::kChannel)->SetValueFromText(channel);
    automator->GetPlug(ug_midi_automator::kSendAllOnPatchChange)->SetValueFromText(sendAll ? "1" : "0");
    feed = &Add<engine_test::MidiFeed>();
    Connect(*feed, 0, *automator, ug_midi_automator::kMidiIn);
    for (const Mapping& mapping : mappings) {
      auto& control = Add<RecordingControl>();
      control.SetProgramChangeTarget(root.get());
      control.GetPlug(ug_control::kMidiControllerId)->SetValueFromText(std::to_string(mapping.controller));
      control.GetPlug(ug_control::kMidiNrpn)->SetValueFromText(std::to_string(mapping.number));
      // Wiring each control between the two modules gives the running order that a later test
      // checks.
      Connect(*automator, ug_midi_automator::kHiddenOutput, control, ug_control::kMidiIn);
      Connect(control, ug_control::kMidiOut, *output, ug_midi_automator_out::kHiddenInput);
      controls[mapping] = &control;
    }
    if (connectOut) {
      probe = &Add<engine_test::MidiProbe>();
      Connect(*output, ug_midi_automator_out::kMidiOut, *probe, 0);
    }
    // Comes before the start, once the number of controls is known.
    output->ReserveForControls(static_cast<int>(mappings.size()));
    FinishBuild();
    Start();
    // The engine has already run one block when Build returns, so tests take their times from the
    // master's clock, not from 0.
    Run(kHostBlock);
  }
  std::vector<int> Messages() const {
    std::vector<int> messages;
    for (const midi_event& event : probe->GetEvents()) messages.push_back(event.message);
    return messages;
  }
  std::vector<sample_clock> Times() const {
    std::vector<sample_clock> times;
    for (const midi_event& event : probe->GetEvents()) times.push_back(event.time);
    return times;
  }
  // Throws when no control was built for the pair.
  RecordingControl& ControlOf(int controller, int number = 0) { return *controls.at({controller, number}); }

  ug_midi_automator* automator = nullptr;
  ug_midi_automator_out* output = nullptr;
  engine_test::MidiFeed* feed = nullptr;
  engine_test::MidiProbe* probe = nullptr;
  std::map<Mapping, RecordingControl*> controls;
};

TEST_F(AutomationPatch, PlugsAreDeclaredAsDocumentsExpectThem) {
  ug_midi_automator automatorType;
  ExpectDeclarations(
      automatorType,
      {{"Channel", DR_IN, PT_ENUM, "-1", kChannels, 3, "MIDI Channel selection"},
       {"MIDI In", DR_IN, PT_MIDI, "0", "", 0, "Use this to automate the controls from a MIDI sequence"},
       {"MIDI Out", DR_OUT, PT_MIDI, "", "", 0, "Sends MIDI controller messages when control is changed"},
       {"Hidden Output", DR_OUT, PT_MIDI, "0", "", 0x100,
        "Allows routing setup to position this ug correctly in sortorder"},
       {"Send All On Patch Change", DR_PARAMETER, PT_BOOL, "0", "", 0,
        "Sends all MIDI Controllers when patch changes, usefull when using OV as a front-end for imbedded VSTs"}});
  ug_midi_automator_out outputType;
  // Channel defaults to 0 here but to -1, All, on the automator.
  ExpectDeclarations(outputType, {{"Channel", DR_IN, PT_ENUM, "0", kChannels, 3, "MIDI Channel selection"},
                                  {"Hidden Input", DR_IN, PT_MIDI, "0", "", 0, ""},
                                  {"MIDI Out", DR_OUT, PT_MIDI, "", "", 0, ""},
                                  {"Hidden Output", DR_OUT, PT_MIDI, "0", "", 0x100, ""}});
}

TEST_F(AutomationPatch, ControllerMessagesMoveTheControlsFiledUnderThem) {
  const std::vector<Mapping> mappings{{1, 0},  {6, 0},  {7, 0},  {70, 0},
                                      {99, 5}, {99, 6}, {99, 256}, {101, 5}};
  // Full scale is a high byte of 127 with a low byte of 0: 127 * 128 = 16256.
  constexpr float kFull = 16256.0f;
  struct Case {
    const char* what;
    std::vector<int> messages;
    std::map<Mapping, std::vector<float>> received;
  };
  // A controller below 32 is the high byte and the one 32 above it the low byte. 7 at 100 gives
  // 12800 / 16256 at once, then 39 at 64 refines it to 12864 / 16256, so the control hears both.
  // Data entry goes to controller 6's own control and also to the one filed under the selected
  // number: 99 at 2 with no low byte selects 2 * 128 = 256.
  const std::vector<Case> cases{
      {"a 14-bit pair", {Cc(7, 100), Cc(39, 64)}, {{{7, 0}, {12800 / kFull, 12864 / kFull}}}},
      {"held to full scale", {Cc(1, 127), Cc(33, 127)}, {{{1, 0}, {1.0f, 1.0f}}}},
      {"one byte above 63", {Cc(70, 127)}, {{{70, 0}, {1.0f}}}},
      {"data entry after an NRPN",
       {Cc(99, 0), Cc(98, 5), Cc(6, 64)},
       {{{6, 0}, {8192 / kFull}}, {{99, 5}, {8192 / kFull}}}},
      {"an NRPN MSB alone starts from 0", {Cc(99, 2), Cc(6, 1)}, {{{6, 0}, {128 / kFull}}, {{99, 256}, {128 / kFull}}}},
      {"data entry after an RPN", {Cc(101, 0), Cc(100, 5), Cc(6, 2)}, {{{6, 0}, {256 / kFull}}, {{101, 5}, {256 / kFull}}}},
      {"data bytes with a top bit", {0xB0 | 0x87 << 8 | 0x40 << 16}, {{{7, 0}, {8192 / kFull}}}},
      {"another channel", {Cc(7, 100, 1)}, {}},
      {"not a controller", {0x90 | 7 << 8 | 100 << 16, 0xE0 | 0x7F << 16, 0xC0 | 7 << 8}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new engine for each case keeps a selected parameter number or a stored high byte from
    // leaking into the next one.
    NewEngine();
    controls.clear();
    Build(mappings);
    // All messages carry the same time, so their effect depends on being delivered in the order
    // sent.
    for (int message : c.messages) feed->Send(master.GetEngineClock(), message);
    Run(kHostBlock);
    for (const Mapping& mapping : mappings) {
      const auto expected = c.received.find(mapping);
      // A control missing from the case must have received nothing, so a message that reaches the
      // wrong control fails too.
      EXPECT_EQ(ControlOf(mapping.controller, mapping.number).received,
                expected != c.received.end() ? expected->second : std::vector<float>{})
          << mapping.controller << "/" << mapping.number;
    }
  }
}

TEST_F(AutomationPatch, TheAutomatorRunsBeforeItsControlsAndTheOutputAfter) {
  Build({{7, 0}});
  // Higher orders run first.
  EXPECT_GT(automator->GetSortOrder(), ControlOf(7).GetSortOrder());
  EXPECT_GT(ControlOf(7).GetSortOrder(), output->GetSortOrder());
}

TEST_F(AutomationPatch, AMovedControlIsSentOnTheAutomatorsChannel) {
  // Channel "2" shows as the low digit of every status byte below, 0xB2.
  Build({{101, 5}, {10, 0}, {74, 0}, {7, 0}}, "2");
  struct Case {
    Mapping control;
    float value;
    std::vector<int> sent;
  };
  // An RPN control first sends its number (101 at 0, 100 at 5), then the value on 6 and 38: 0.75 *
  // 16256 = 12192, which is 95 * 128 + 32, or 0x5F and 0x20. Controller 10 at 0.3 gives 4876.8,
  // rounded to 4877: 38 on controller 10 and 13 on 42. One-byte controllers cut instead, so 0.5 is
  // 63.
  const std::vector<Case> cases{
      {{101, 5}, 0.75f, {0x65B2, 0x0564B2, 0x5F06B2, 0x2026B2}},
      {{10, 0}, 0.3f, {0x260AB2, 0x0D2AB2}},
      {{74, 0}, 0.5f, {0x3F4AB2}},
      {{7, 0}, 1.0f, {0x7F07B2, 0x27B2}},
      // Out of range: held to 0..1 rather than wrapped.
      {{74, 0}, 1.5f, {0x7F4AB2}},
      {{74, 0}, std::numeric_limits<float>::quiet_NaN(), {0x4AB2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control.controller);
    // The probe keeps the events of earlier cases, so only those after this count are compared.
    const std::size_t before = probe->GetEvents().size();
    RecordingControl& control = ControlOf(c.control.controller, c.control.number);
    // The value is set before the notice, because the notice carries no value and the control's
    // own is what gets sent.
    control.value = c.value;
    control.PostUiNotify(ug_control::kUserChangedValue, 0);
    Run(kHostBlock);
    const std::vector<int> all = Messages();
    EXPECT_EQ(std::vector<int>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.sent);
  }
}

TEST_F(AutomationPatch, NothingIsSentForAnEarlierTimeOrWithoutAConnection) {
  Build({{10, 0}});
  const sample_clock now = master.GetEngineClock();
  // One 14-bit value makes two messages, both at now + 10. The second call is earlier than what is
  // already written and is dropped, not moved; the third has controller -1, which means none. So
  // exactly two times are expected.
  output->SendAutomation(now + 10, 10, 0, 0.3f);
  output->SendAutomation(now + 5, 10, 0, 0.3f);
  output->SendAutomation(now + 10, -1, 0, 0.3f);
  Run(kHostBlock);
  EXPECT_EQ(Times(), (std::vector<sample_clock>{now + 10, now + 10}));

  NewEngine();
  controls.clear();
  Build({{10, 0}}, "2", false, false);
  output->SendAutomation(master.GetEngineClock(), 10, 0, 0.3f);
  // No probe exists here, so the output's own write position shows that nothing was written.
  EXPECT_EQ(output->GetPlug(ug_midi_automator_out::kMidiOut)->GetMidiOutput()->GetWritePosition(), 0);

  NewEngine();
  controls.clear();
  // Connected but never given an automator, so only the missing link can explain the silence.
  auto& unlinked = Add<ug_midi_automator_out>();
  probe = &Add<engine_test::MidiProbe>();
  Connect(unlinked, ug_midi_automator_out::kMidiOut, *probe, 0);
  FinishBuild();
  Start();
  unlinked.SendAutomation(master.GetEngineClock(), 10, 0, 0.3f);
  Run(kHostBlock);
  EXPECT_TRUE(probe->GetEvents().empty()) << "an output no automator links";
}

TEST_F(AutomationPatch, AProgramChangeSendsEveryFiledControlOneSubBlockLater) {
  for (bool sendAll : {false, true}) {
    SCOPED_TRACE(sendAll);
    NewEngine();
    controls.clear();
    Build({{10, 0}, {101, 5}, {7, 0}}, "2", sendAll);
    // Set after Build has already run a block, yet expected in the opening send-all: the values
    // are read when it is sent, one sub-block after the start, not when it is requested.
    ControlOf(10).value = 0.3f;
    ControlOf(101, 5).value = 0.75f;
    ControlOf(7).value = 1.0f;
    Run(kHostBlock);
    // Each control sends what it would send if moved by hand. The RPN control comes first because
    // its value travels on controller 6.
    const std::vector<int> all{0x65B2, 0x0564B2, 0x5F06B2, 0x2026B2, 0x7F07B2, 0x27B2, 0x260AB2, 0x0D2AB2};
    // List 6 (the RPN control), 7, then 10.
    const std::vector<int> atOpen = sendAll ? all : std::vector<int>{};
    EXPECT_EQ(Messages(), atOpen) << "one sub-block after the engine opened";
    const sample_clock change = master.GetEngineClock() + 10;
    automator->ScheduleProgramChange(change, 3);
    // Three blocks leave room for the change, 10 samples into the first, and for the sub-block of
    // delay after it.
    Run(3 * kHostBlock);
    const std::vector<int> sent = Messages();
    // Leaves out what was sent at the opening, so this compares only the program change's own
    // messages.
    EXPECT_EQ(std::vector<int>(sent.begin() + static_cast<std::ptrdiff_t>(atOpen.size()), sent.end()),
              sendAll ? all : std::vector<int>{});
    if (sendAll) {
      EXPECT_EQ(Times().back(), change + kHostBlock);
    }
  }
}

}  // namespace
}  // namespace midi_test
