// What a control does through its plugs and its engine object: adopting the input it is first
// connected to, its MIDI settings, and its value notices to the engine control and back.

#include <gtest/gtest.h>

#include <bit>

#include <memory>
#include <string>
#include <vector>

#include "control_test_types.h"
#include "document/document_fakes.h"
#include "engine/ov_audio_master.h"
#include "engine/value_stamp.h"
#include "support/fake_application.h"

namespace control_test {
namespace {

using document_test::FakeContainer;
using document_test::FakeDocument;
using document_test::RecordingListener;

// Connects controls to module inputs and to a real engine master, then checks what moves between
// plug, control, document and engine. A first connection can carry the input's name, range and
// value into the control, and AdoptingControl records the ranges it is given. In the engine test,
// values go down through the engine object's loads and come back when the control is refreshed.
// Several tests search the notice codes for one entry, because other notices may be sent by the
// same action.
std::vector<int> Codes(const RecordingListener& listener) {
  std::vector<int> codes;
  for (const document_test::Notice& notice : listener.notices) codes.push_back(notice.code);
  return codes;
}

TEST(ControlPlugsTest, TheFirstConnectionAdoptsTheInputsNameRangeAndValue) {
  RecordingListener parentListener;  // outlives the container
  FakeContainer parent;
  auto& slider = static_cast<AdoptingControl&>(parent.Adopt(new AdoptingControl(&ControlType(kControlType))));
  CUG& filter = parent.AddModule(kFilterType);
  slider.SetHint("old hint");
  // Registered only after the control, the module and the hint are in place, so that their setup
  // is not recorded.
  parent.AddListener(&parentListener);

  ASSERT_NE(slider.GetPlug("Value Out")->ConnectTo(filter.GetPlug("Cutoff")), nullptr);
  EXPECT_EQ(slider.GetName(), "Cutoff");
  // The old hint is cleared along with the rename and does not stay on under the new name.
  EXPECT_EQ(slider.GetHint(), "");
  EXPECT_EQ(slider.ranges, (std::vector<std::array<double, 4>>{filter.GetPlug("Cutoff")->GetRange()}));
  EXPECT_EQ(slider.extensions.size(), 1u);
  EXPECT_EQ(slider.GetPatchValueText(0), "5.00");
  // The input's value reaches every program, so the last one reads the same as the first. The
  // input also turns on "Ignore Program Change", which brings the patch count down to 1.
  EXPECT_EQ(slider.GetPatchValueText(127), "5.00");
  EXPECT_EQ(slider.GetPlug("Ignore Program Change")->GetValueText(), "1") << "the input stops program changes";
  EXPECT_EQ(slider.GetPatchCount(), 1);
  EXPECT_NE(std::find(parentListener.notices.begin(), parentListener.notices.end(),
                      document_test::Notice{&parent, notify_code::kPlugsChanged, static_cast<CDocOb*>(&slider)}),
            parentListener.notices.end())
      << "the renamed module tells its container";

  // A second line from the same plug adopts nothing.
  ASSERT_NE(slider.GetPlug("Value Out")->ConnectTo(filter.GetPlug("Resonance")), nullptr);
  EXPECT_EQ(slider.GetName(), "Cutoff");
  // Still one recorded range: the control keeps what it took from "Cutoff" although "Resonance" is
  // now connected too.
  EXPECT_EQ(slider.ranges.size(), 1u);
}

TEST(ControlPlugsTest, ConnectionsThatAdoptNothing) {
  FakeContainer parent;
  CUG& filter = parent.AddModule(kFilterType);

  auto& midi = static_cast<AdoptingControl&>(parent.Adopt(new AdoptingControl(&ControlType(kControlType))));
  midi.SetName("Mod");
  ASSERT_NE(midi.GetPlug("MIDI Out")->ConnectTo(filter.GetPlug("MIDI In")), nullptr);
  EXPECT_EQ(midi.GetName(), "Mod") << "a MIDI line";

  auto& empty = static_cast<AdoptingControl&>(parent.Adopt(new AdoptingControl(&ControlType(kControlType))));
  empty.SetValueText("2");
  ASSERT_NE(empty.GetPlug("Value Out")->ConnectTo(filter.GetPlug("Resonance")), nullptr);
  // The name is adopted even though the input has no value to give. The control keeps its own 2,
  // and its program-change option stays off.
  EXPECT_EQ(empty.GetName(), "Resonance");
  EXPECT_EQ(empty.GetValueText(), "2.00") << "an input without a value leaves the control's";
  EXPECT_EQ(empty.GetPlug("Ignore Program Change")->GetValueText(), "0");
}

TEST(ControlPlugsTest, MidiSettingsLiveInTheirPlugs) {
  RecordingListener listener;  // outlives the controls, which tell it they go
  CControl control(&ControlType(kControlType));
  CControl bare(&ControlType(kBareControlType));
  // The cast selects the parameter side of the control, whose listeners receive the controller and
  // NRPN notices.
  static_cast<generic_parameter&>(control).AddListener(&listener);

  EXPECT_EQ(control.GetMidiController(), -1);
  // A control that has the plugs starts with NRPN 0, whereas the type without them reports -1, so
  // the two states can be told apart.
  EXPECT_EQ(control.GetMidiNrpn(), 0);
  control.SetMidiController(7);
  control.SetMidiNrpn(300);
  EXPECT_EQ(control.GetPlug("MIDI Controller ID")->GetValueText(), "7");
  EXPECT_EQ(control.GetMidiController(), 7);
  EXPECT_EQ(control.GetMidiNrpn(), 300);
  const std::vector<int> codes = Codes(listener);
  EXPECT_NE(std::find(codes.begin(), codes.end(), notify_code::kControllerChanged), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), notify_code::kNrpnChanged), codes.end());

  // Setting a controller on a type without the plug is accepted and has no effect.
  bare.SetMidiController(7);
  EXPECT_EQ(bare.GetMidiController(), -1) << "a control type without the plugs has no controller";
  EXPECT_EQ(bare.GetMidiNrpn(), -1);
}

// An application whose engine master is a real one, not running: notices are handled at once,
// as while the engine is built.
class ApplicationWithEngine : public document_test::FakeApplication {
 public:
  OvAudioMaster* GetEngineMaster() const override { return master; }
  // Null until a test sets it; the master is not owned here and must outlive its use.
  OvAudioMaster* master = nullptr;
};

class DocumentWithEngine : public FakeDocument {
 public:
  ApplicationServices* GetApplication() const override { return &withEngine; }
  // Mutable because the const GetApplication hands out a pointer through which the application can
  // be changed.
  mutable ApplicationWithEngine withEngine;
};

TEST(ControlPlugsTest, ValuesReachTheEngineControlOnlyForTheLiveProgram) {
  RecordingListener listener;  // outlives the control
  engine_test::FakeApplication engineApplication;
  OvAudioMaster master(engineApplication);
  DocumentWithEngine document;
  document.withEngine.master = &master;
  FakeContainer parent;
  parent.SetDocument(&document);
  auto& control = static_cast<CControl&>(parent.Adopt(new VoltsControl(&ControlType(kControlType))));
  // Makes program 3 the live one, so the value set without a program number below goes to program
  // 3.
  parent.SetCurrentProgram(3);

  const std::unique_ptr<ug_base> engine = control.CreateEngineObject();
  auto* engineControl = dynamic_cast<EngineControl*>(engine.get());
  ASSERT_NE(engineControl, nullptr);
  using Loads = std::vector<std::pair<int, bool>>;
  EXPECT_EQ(engineControl->loads, (Loads{{-1, false}})) << "a new engine object reloads quietly";

  control.SetValueText("3");
  // Setting the live program's value adds a second load, this time with the flag true, where the
  // load at creation had false.
  EXPECT_EQ(engineControl->loads, (Loads{{-1, false}, {-1, true}}));
  // Cleared first, so that the flag checked below can only come from the change to program 4.
  document.modified = false;
  control.SetPatchValueText(4, "8");
  EXPECT_EQ(engineControl->loads.size(), 2u) << "another program does not reach the engine";
  EXPECT_TRUE(document.modified);

  // What the engine took (a controller's 0.75: 7.5 V) comes back as the live program's.
  static_cast<generic_parameter&>(control).AddListener(&listener);
  ug_event taken;
  taken.type = UET_CONTROLLER;
  // The event field is an integer, so the float travels as its bit pattern and is not converted; a
  // plain conversion would turn 0.75 into 0.
  taken.param2 = std::bit_cast<int>(0.75f);
  taken.stamp = NextValueStamp();  // as the container relays it
  engineControl->HandleEvent(taken);
  document.modified = false;
  // The engine object has handled the event by now, and this call brings its value into the
  // control. The modified flag was cleared in between, so it is the refresh that sets it. Program
  // 3 becomes 7.5 and program 4 keeps 8.
  control.Refresh();
  EXPECT_EQ(control.GetPatchFloatValue(3), 7.5);
  EXPECT_EQ(control.GetPatchFloatValue(4), 8.0);
  EXPECT_TRUE(document.modified);
  EXPECT_EQ(listener.notices, (std::vector<document_test::Notice>{
                                  {static_cast<generic_parameter*>(&control), notify_code::kValueChanged, NotifyValue(1)}}));
  // The engine object is declared after the parent and is therefore destroyed before the control,
  // so the control has to let go of it first.
  control.ClearEngineObject();
}

}  // namespace
}  // namespace control_test
