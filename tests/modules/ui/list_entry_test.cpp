// "List Entry": its plugs, the list of the input that "Choice" feeds, what a changed list and a
// pushed value do, and its engine half made by the document: controller values over the list's
// bounds, the list rules at their edges, program changes, voice clones and the report back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "document/document_fakes.h"
#include "list_inputs.h"
#include "modules/ui/ctl_combo.h"
#include "modules/ui/ug_combobox.h"
#include "panel_patch.h"
#include "support/declared_plugs.h"

namespace panel_test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Counts the recorded notices of one code, so a test can tell "told once" from "told twice"
// whatever else was sent in between.
int CodeCount(const document_test::RecordingListener& listener, int code) {
  return static_cast<int>(std::count_if(listener.notices.begin(), listener.notices.end(),
                                        [code](const document_test::Notice& notice) { return notice.code == code; }));
}

struct ListEntry : PanelPatch<Ctl_Combo> {
  ListEntry() : PanelPatch("List Entry") {}
  // "Choice" feeds the input of a module of the test type.
  CPlug2& Feed(const char* input) {
    // The container owns the added module, so the returned input stays valid as long as the patch
    // does. Each call adds a further module.
    CPlug2& fed = *AddListInputs(*container).GetPlug(input);
    // EXPECT, as gtest's ASSERT macros do not compile in a function that returns a value.
    EXPECT_NE(panel->GetPlug("Choice")->ConnectTo(&fed), nullptr);
    return fed;
  }
};

TEST(ListEntryTest, TypePlugsAndDataType) {
  ListEntry patch;
  EXPECT_EQ(patch.panel->GetDataType(), CControl::kInteger);
  EXPECT_TRUE(patch.panel->WantsMidiAutomation());
  EXPECT_TRUE(patch.panel->CanBeAutomated());
  ug_combobox engine;
  EXPECT_TRUE(engine.HasFlag(ug_flags::kNeverSleeps));
  std::vector<InterfaceObject> declared;
  engine.DeclarePlugs(declared);
  // ASSERT, because the checks below index into the declarations and must not run on a shorter
  // list.
  ASSERT_EQ(declared.size(), 9u);
  EXPECT_EQ(declared[5].GetName(), "MIDI NRPN") << "the control's plugs first";
  const std::vector<engine_test::PlugRow> own = {
      {"Choice", DR_OUT, PT_ENUM, "", "", 0, "Connect this to any input needing a list of values"},
      {"Appearance", DR_PARAMETER, PT_ENUM, "0",
       "Combo Box=0, LED Stack, Labeled LED Stack, Selector, Button Stack, Rotary Switch, Rotary (No Text), "
       "Up/Down Select",
       0, "Sets the appearance of the control"},
      {"Show Title On Panel", DR_PARAMETER, PT_BOOL, "1", "", 0, "Leaves control's title blank on Control Panel"},
  };
  for (std::size_t i = 0; i < own.size(); ++i) {
    SCOPED_TRACE(own[i].name);
    engine_test::ExpectPlug(declared[ug_combobox::kChoice + i], own[i]);
  }
}

TEST(ListEntryTest, TheListIsThatOfTheInputChoiceFeeds) {
  ListEntry patch;
  EXPECT_EQ(patch.panel->GetEnumList(), "<none>");
  patch.Feed("Wave");
  // Only Sine carries a number; the items after it count on from there, so Saw is 1, Square 2 and
  // Noise 3, which is why the value 2 shows as "Square" below.
  EXPECT_EQ(patch.panel->GetEnumList(), "Sine=0,Saw,Square,Noise");
  patch.panel->SetPatchIntValue(-1, 2);
  EXPECT_EQ(patch.panel->GetDisplayText(), "Square");
}

TEST(ListEntryTest, AChangedListReloadsADropDownAndRebuildsAnyOtherPanel) {
  for (const char* appearance : {"0", "3"}) {
    SCOPED_TRACE(std::string("Appearance ") + appearance);
    ListEntry patch;
    CPlug2& wave = patch.Feed("Wave");
    patch.Set("Appearance", appearance);
    auto& engine = patch.BuildEngine<ug_combobox>();
    // Spoils the bounds 0..3 that the engine half got when it was built, so that the 3 expected
    // below can only come from the notice.
    engine.SetBounds(0, 0);
    document_test::RecordingListener parameter;
    // Two listeners tell the two outcomes apart: the parameter's hears that a drop-down should
    // reload its list, the container's that the whole panel object has to be rebuilt.
    patch.panel->generic_parameter::AddListener(&parameter);
    document_test::RecordingListener container;
    patch.container->AddListener(&container);
    wave.ForwardNotice(&wave, plug_notice::kListChanged);
    const bool comboBox = appearance[0] == '0';
    EXPECT_EQ(CodeCount(parameter, notify_code::kListChanged), comboBox ? 1 : 0);
    EXPECT_EQ(CodeCount(container, notify_code::kPlugsChanged), comboBox ? 0 : 1);
    EXPECT_EQ(engine.GetBounds().highest, 3) << "the engine half picks over the new list";
    // The listeners are declared after the patch and so destroyed before it; they must be off its
    // lists by then.
    patch.panel->generic_parameter::RemoveListener(&parameter);
    patch.container->RemoveListener(&container);
  }
}

TEST(ListEntryTest, AValuePushedAlongTheLineBecomesTheChoice) {
  ListEntry patch;
  CPlug2& wave = patch.Feed("Wave");
  wave.SetValueText("3");
  // The notice starts at the fed input and runs back along the line to "Choice"; the list entry
  // then takes the value that the input holds.
  wave.ForwardNotice(&wave, plug_notice::kTakeValue);
  EXPECT_EQ(patch.panel->GetPatchIntValue(-1), 3);
}

TEST(ListEntryEngineTest, ControllerValuesPickOverTheListsBoundsAndComeBack) {
  // The engine picks floor(range x value + 0.5) above the lowest and reports choice / range back.
  // For "Gaps", 0..5 at 0.5 gives floor(3.0) = 3 and back 3 / 5 = 0.6, although no item has the
  // value 3. "Wide" shows why the panel has its own column: the engine stops at 32767, but its
  // normalised 1 means 40000 over the document's list.
  const struct {
    const char* input;  // null: unconnected
    float normalised;
    bool taken;  // for the document, also where the control plays that choice already
    short choice;
    float back;
    int panel;  // the document maps the value over its own list
  } cases[] = {
      {"Shape", 0.74f, true, 1, 0.5f, 1},        // 0..2: floor(2 x 0.74 + 0.5)
      {"Wave", 1.0f, true, 3, 1.0f, 3},
      {"Wave", 1.7f, true, 3, 1.0f, 3},          // held to the highest
      {"Wave", -2.0f, true, 0, 0.0f, 0},         // held to the lowest, which it is already
      {"Wave", kNaN, false, 0, 0.0f, 0},         // changes nothing
      {"Gaps", 0.5f, true, 3, 0.6f, 3},          // the values between the items count
      {"Wide", 1.0f, true, 32767, 1.0f, 40000},  // the engine's bounds held to 16 bits, not wrapped
      {nullptr, 1.0f, true, 0, 0.0f, 0},         // "<none>": equal bounds, normalised 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input != nullptr ? c.input : "unconnected") + " at " + std::to_string(c.normalised));
    ListEntry patch;
    if (c.input != nullptr) patch.Feed(c.input);
    auto& engine = patch.BuildEngine<ug_combobox>();
    // The first 64 samples are run without a controller value, so the one sent at sample 64 meets
    // a running engine.
    patch.bench.Run(64);
    patch.SendNormalisedAt(engine, 64, c.normalised);
    patch.bench.Run(64);
    // A refresh is queued for a value that was taken even if the choice stays the same, as for
    // Wave at -2; NaN queues none.
    EXPECT_EQ(!patch.bench.GetApplication().refreshes.empty(), c.taken) << "taken, and so reported";
    EXPECT_EQ(engine.GetChoice(), c.choice);
    EXPECT_EQ(engine.GetValueText(), std::to_string(c.choice));
    EXPECT_FLOAT_EQ(engine.GetValueNormalised(), c.back);
    // False means that nothing changed. NaN gives the same answer, having changed nothing the
    // first time either.
    EXPECT_FALSE(engine.SetValueNormalised(c.normalised)) << "the same value again";
    // The report reaches the panel only when the queued refreshes run, so the panel's value is
    // read after this.
    patch.RunRefreshes();
    EXPECT_EQ(patch.panel->GetPatchIntValue(-1), c.panel) << "reported to the panel";
  }
}

TEST(ListEntryEngineTest, ProgramChangesStepToTheStoredChoiceUnlessIgnored) {
  for (const char* ignore : {"0", "1"}) {
    SCOPED_TRACE(std::string("Ignore Program Change ") + ignore);
    ListEntry patch;
    patch.Feed("Wave");
    patch.Set("Ignore Program Change", ignore);
    // Both programs are stored before the engine is built, as the engine half gets its stored
    // choices from the document at that point.
    patch.panel->SetPatchIntValue(0, 2);
    patch.panel->SetPatchIntValue(1, 70000);
    auto& engine = patch.BuildEngine<ug_combobox>();
    patch.bench.Run(64);
    EXPECT_EQ(engine.GetChoice(), 2);
    patch.SendProgramChangeAt(engine, 64, 1);
    patch.bench.Run(64);
    // 70000 is held to 32767, where wrapping to 16 bits would give 4464. The list's own highest,
    // 3, does not limit a stored choice.
    EXPECT_EQ(engine.GetChoice(), ignore[0] == '1' ? 2 : 32767) << "a value past 16 bits is held";
  }
}

TEST(ListEntryEngineTest, VoiceClonesServeTheSameList) {
  ListEntry patch;
  patch.Feed("Wave");
  auto& engine = patch.BuildEngine<ug_combobox>();
  // Cloned after the build, so the clone has to carry over the bounds 0..3 which the document gave
  // the original.
  const std::unique_ptr<ug_base> made = engine.Clone();
  const auto& clone = dynamic_cast<const ug_combobox&>(*made);
  EXPECT_EQ(clone.GetBounds().lowest, 0);
  EXPECT_EQ(clone.GetBounds().highest, 3);
}

}  // namespace
}  // namespace panel_test
