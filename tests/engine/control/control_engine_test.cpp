// Engine controls in a real engine container: filed by controller number when they open and
// refiled when the number changes, reached by controller values with the NRPN and RPN rules,
// reloaded on program changes and panel notices, and sent to the automation output.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/midi_automation_output.h"
#include "engine/ov_audio_master.h"
#include "engine/ug_container.h"
#include "engine/ug_control.h"
#include "support/fake_application.h"
#include "support/real_container_setup.h"
#include "support/recording_control.h"

namespace {

constexpr int kBlock = 64;

using engine_test::RecordingControl;
using Load = RecordingControl::Load;

// The defaulted comparison lets whole vectors be checked with EXPECT_EQ. Floats are compared
// exactly, which holds because a value is expected back just as the test set it.
struct Sent {
  int controller;
  int nrpn;
  float value;
  bool operator==(const Sent&) const = default;
};

// It is both a module in the container and the receiver of automation, so tests pass the same
// object for both arguments of RegisterMidiAutomator. The clock of each send is dropped.
class RecordingAutomationOutput : public ug_base, public MidiAutomationOutput {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<RecordingAutomationOutput>(); }
  void SendAutomation(sample_clock, int controller, int nrpn, float value) override {
    sent.push_back({controller, nrpn, value});
  }
  std::vector<Sent> sent;
};

class ControlEngineTest : public ::testing::Test {
 protected:
  // The body can use root_ because its default initializer has already run by then.
  ControlEngineTest() : master_(app_) {
    master_.SetSubBlockSize(kBlock);
    root_->SetAudioMaster(&master_);
    root_->BuildDeclaredPlugs();
  }

  // Call this before Start(): the numbers are set as text on the plugs, and opening then files the
  // control by them. The defaults give NRPN 0 and a control that follows program changes.
  RecordingControl& AddControl(int controller, int nrpn = 0, bool ignoreProgramChange = false) {
    auto& control = engine_test::AddToContainer<RecordingControl>(*root_, master_);
    control.SetProgramChangeTarget(root_.get());
    // The document's values, as the engine build applies them.
    control.GetPlug(ug_control::kMidiControllerId)->SetValueFromText(std::to_string(controller));
    control.GetPlug(ug_control::kMidiNrpn)->SetValueFromText(std::to_string(nrpn));
    control.GetPlug(ug_control::kIgnoreProgramChange)->SetValueFromText(ignoreProgramChange ? "1" : "0");
    return control;
  }

  // Runs one block straight after starting, so a test's own steps begin on an engine that has
  // already processed audio.
  void Start() {
    engine_test::StartContainer(*root_, master_);
    Run();
  }
  void Run() { master_.ProcessBlock(kBlock); }
  sample_clock Now() const { return master_.GetEngineClock(); }

  // The list that holds the control, or -1.
  int FiledUnder(const ug_control& control) const {
    // Walks all 128 lists from the lowest number up. The result is the list number, which can
    // differ from the control's own number: 99 is found under 6.
    const ControllerLists& lists = root_->GetControllerLists();
    for (int number = 0; number < 128; ++number) {
      for (const ug_control* c = lists.First(number); c != nullptr; c = ControllerLists::Next(*c)) {
        if (c == &control) return number;
      }
    }
    return -1;
  }

  // Declaration order matters: the master is built on app_, and root_ holds a pointer to the
  // master. Destruction runs the other way, so the container goes first.
  engine_test::FakeApplication app_;
  OvAudioMaster master_;
  std::unique_ptr<ug_container> root_ = std::make_unique<ug_container>();
};

// Controllers 99 and 101 mark NRPN and RPN controls. Their values arrive through data entry,
// controller 6, so both are filed in list 6. Numbers outside 0 to 127 are filed nowhere, which
// FiledUnder reports as -1.
TEST_F(ControlEngineTest, OpeningFilesEachControlUnderItsControllerNumber) {
  const struct {
    int controller;
    int list;
  } cases[] = {{7, 7}, {0, 0}, {127, 127}, {99, 6}, {101, 6}, {-1, -1}, {128, -1}, {16255, -1}};
  std::vector<RecordingControl*> controls;
  for (const auto& c : cases) controls.push_back(&AddControl(c.controller));
  Start();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(FiledUnder(*controls[i]), cases[i].list) << "controller " << cases[i].controller;
  }
}

TEST_F(ControlEngineTest, ControllerValuesReachTheControlsFiledUnderThem) {
  RecordingControl& volume = AddControl(7);
  RecordingControl& pan = AddControl(10);
  RecordingControl& unmapped = AddControl(-1);
  Start();
  // The two -1 arguments are the RPN and the NRPN, in that order, and mean that none is selected.
  root_->SendControllerValue(Now(), 7, -1, -1, 0.25f);
  Run();
  EXPECT_EQ(volume.received, std::vector<float>{0.25f});
  EXPECT_TRUE(pan.received.empty());
  EXPECT_TRUE(unmapped.received.empty());
}

// All four controls share list 6, so the list alone can't pick the receiver. A plain controller 6
// takes each value, a 99 control only those with its NRPN, and a 101 control only those with its
// RPN. Number 300 is used for both kinds, so mixing them up would show: with NRPN 300 the RPN
// control must stay silent.
TEST_F(ControlEngineTest, DataEntryReachesNrpnAndRpnControlsOnlyForTheirNumber) {
  RecordingControl& dataEntry = AddControl(6);
  RecordingControl& nrpn300 = AddControl(99, 300);
  RecordingControl& nrpn301 = AddControl(99, 301);
  RecordingControl& rpn300 = AddControl(101, 300);
  Start();
  const struct {
    int rpn;
    int nrpn;
    std::vector<RecordingControl*> reached;
  } cases[] = {
      {-1, 300, {&dataEntry, &nrpn300}},
      {-1, 301, {&dataEntry, &nrpn301}},
      {300, -1, {&dataEntry, &rpn300}},
      {-1, -1, {&dataEntry}},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so the count below is 1 or 0 for this value alone.
    for (RecordingControl* control : {&dataEntry, &nrpn300, &nrpn301, &rpn300}) control->received.clear();
    root_->SendControllerValue(Now(), 6, c.rpn, c.nrpn, 0.5f);
    Run();
    for (RecordingControl* control : {&dataEntry, &nrpn300, &nrpn301, &rpn300}) {
      const bool expected = std::find(c.reached.begin(), c.reached.end(), control) != c.reached.end();
      EXPECT_EQ(control->received.size(), expected ? 1u : 0u)
          << "rpn " << c.rpn << " nrpn " << c.nrpn << " control " << control->GetControllerId() << "/" << control->GetNrpn();
    }
  }
}

TEST_F(ControlEngineTest, ChangingTheControllerNumberWhileRunningRefilesTheControl) {
  RecordingControl& control = AddControl(7);
  Start();
  control.GetPlug(ug_control::kMidiControllerId)->SetValueFromText("10");
  Run();
  Run();
  EXPECT_EQ(FiledUnder(control), 10);
  // Both values go out before the block runs. Only 0.2 may arrive, which shows that the control
  // has left list 7 as well as joined list 10.
  root_->SendControllerValue(Now(), 7, -1, -1, 0.1f);
  root_->SendControllerValue(Now(), 10, -1, -1, 0.2f);
  Run();
  EXPECT_EQ(control.received, std::vector<float>{0.2f});
}

// The notices carry an int, wider than the stored numbers. A controller number out of range, such
// as 128, becomes -1 and unfiles the control, and 65543 must not wrap round to 7. An NRPN that is
// too large is held at 32767, so 70000 gives 32767. An NRPN change leaves controller 7 in list 7.
TEST_F(ControlEngineTest, NumbersNoticedWhileRunningRefileTheControl) {
  const struct {
    int notice;
    int value;
    int controller;
    int nrpn;
    int list;
  } cases[] = {
      {ug_control::kControllerIdChanged, 10, 10, 0, 10},
      {ug_control::kControllerIdChanged, 99, 99, 0, 6},
      {ug_control::kControllerIdChanged, 128, -1, 0, -1},
      {ug_control::kControllerIdChanged, 65543, -1, 0, -1},  // 7 as 16 bits
      {ug_control::kNrpnChanged, 300, 7, 300, 7},
      {ug_control::kNrpnChanged, 70000, 7, 32767, 7},
  };
  std::vector<RecordingControl*> controls;
  // Each control starts in list 7, so a case that ends elsewhere shows a real move.
  for (std::size_t i = 0; i < std::size(cases); ++i) controls.push_back(&AddControl(7));
  Start();
  for (std::size_t i = 0; i < std::size(cases); ++i) controls[i]->PostUiNotify(cases[i].notice, cases[i].value);
  Run();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::to_string(cases[i].notice) + " with " + std::to_string(cases[i].value));
    EXPECT_EQ(controls[i]->GetControllerId(), cases[i].controller);
    EXPECT_EQ(controls[i]->GetNrpn(), cases[i].nrpn);
    EXPECT_EQ(FiledUnder(*controls[i]), cases[i].list);
  }
}

TEST_F(ControlEngineTest, ANumberSetWhileBuildingOutlastsTheDocumentValue) {
  // The automation wiring takes a control that drives the automator out of the lists.
  RecordingControl& control = AddControl(7);
  // The plug already holds the text 7 at this point. Opening must not read it again over the -1,
  // or the control would be back in list 7.
  control.SetControllerId(-1);
  Start();
  EXPECT_EQ(control.GetControllerId(), -1);
  EXPECT_EQ(FiledUnder(control), -1);
}

TEST_F(ControlEngineTest, ProgramChangesReloadUnlessIgnored) {
  RecordingControl& following = AddControl(-1, 0, false);
  RecordingControl& ignoring = AddControl(-1, 0, true);
  Start();
  // Both controls get the same program change at the same clock, so only the ignore setting can
  // tell them apart.
  for (RecordingControl* control : {&following, &ignoring}) control->ScheduleProgramChange(Now(), 5);
  Run();
  // The load carries the program number, and false because no user change caused it.
  EXPECT_EQ(following.loads, (std::vector<Load>{{5, false}}));
  EXPECT_TRUE(ignoring.loads.empty());
}

// Both notices reload with -1 in place of a program number. The flag is true for the user's change
// and false for the quiet reload, and only the first reaches the output.
TEST_F(ControlEngineTest, PanelNoticesReloadAndOnlyAUserChangeIsSentOut) {
  auto& output = engine_test::AddToContainer<RecordingAutomationOutput>(*root_, master_);
  root_->RegisterMidiAutomator(output, output);
  RecordingControl& control = AddControl(99, 300);
  // The output must receive this value, along with the control's own 99 and 300 and not the number
  // of list 6.
  control.value = 0.75f;
  Start();

  control.PostUiNotify(ug_control::kUserChangedValue, 0);
  Run();
  EXPECT_EQ(control.loads, (std::vector<Load>{{-1, true}}));
  EXPECT_EQ(output.sent, (std::vector<Sent>{{99, 300, 0.75f}}));

  control.PostUiNotify(ug_control::kReloadQuietly, 0);
  Run();
  EXPECT_EQ(control.loads, (std::vector<Load>{{-1, true}, {-1, false}}));
  // Still the one send from the user's change.
  EXPECT_EQ(output.sent.size(), 1u);
}

TEST_F(ControlEngineTest, WithoutAnAutomationOutputAUserChangeOnlyReloads) {
  RecordingControl& control = AddControl(7);
  Start();
  control.PostUiNotify(ug_control::kUserChangedValue, 0);
  Run();
  EXPECT_EQ(control.loads, (std::vector<Load>{{-1, true}}));
  root_->SendAllControllers(Now());  // nothing to send to
}

// Lists are sent from the lowest number up, so control 3 comes first although it was added between
// the two 10s. Within list 10 the filing order decides.
TEST_F(ControlEngineTest, SendAllControllersGoesListByListInFilingOrder) {
  auto& output = engine_test::AddToContainer<RecordingAutomationOutput>(*root_, master_);
  root_->RegisterMidiAutomator(output, output);
  RecordingControl& first10 = AddControl(10);
  RecordingControl& only3 = AddControl(3);
  RecordingControl& second10 = AddControl(10);
  first10.value = 0.1f;
  only3.value = 0.3f;
  second10.value = 0.2f;
  Start();
  // Refiling appends, which fixes the order within list 10 (opening order is the sort's).
  first10.RegisterController();
  second10.RegisterController();
  // Drops anything sent so far, so the check sees only the full send.
  output.sent.clear();
  root_->SendAllControllers(Now());
  // No block runs in between, so the sends have to happen inside SendAllControllers itself.
  EXPECT_EQ(output.sent, (std::vector<Sent>{{3, 0, 0.3f}, {10, 0, 0.1f}, {10, 0, 0.2f}}));
}

}  // namespace
