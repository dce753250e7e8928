// Control mappers: list stepping and picking, the parameter link, and the program actions.

#include "widgets/control_mapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/document_fakes.h"
#include "support/test_parameter.h"
#include "widgets/bitmap_control.h"

namespace {

using document_test::FakeContainer;
using document_test::FakeDocument;
using test_support::TestParameter;

// The value text a press of a stepping button leaves.
std::string StepFrom(const char* list, const char* value, int mode) {
  // Declared before the button, so it outlives the mapper that was given its address.
  TestParameter parameter(PT_ENUM, list, value);
  CMyBmpCtrl button("button", new control_mapper_bmc_enum(&parameter, mode));
  // 1 is the press and 0 the release. The text is read after both, so one full click must make
  // exactly one step.
  button.GetMapper().SetValue(1.0f);
  button.GetMapper().SetValue(0.0f);
  return parameter.value;
}

// A value missing from the list enters it at an end: from 7 in a=0,b=1,c=2 next gives 0 and
// previous gives 2. An empty list leaves the value alone. At the ends of the full int range,
// adding or subtracting 1 would overflow, so the wrap has to be decided before the step.
TEST(ControlMapperTest, ListButtonsStepAndWrap) {
  constexpr int kNext = control_mapper_bmc_enum::kNext;
  constexpr int kPrevious = control_mapper_bmc_enum::kPrevious;
  const struct {
    const char* list;
    const char* value;
    int mode;
    const char* expected;
  } cases[] = {
      {"a=0,b=1,c=2", "2", kNext, "0"},
      {"a=0,b=1,c=2", "0", kNext, "1"},
      {"a=0,b=1,c=2", "0", kPrevious, "2"},
      {"a=0,b=1,c=2", "2", kPrevious, "1"},
      {"a=0,b=1,c=2", "7", kNext, "0"},
      {"a=0,b=1,c=2", "7", kPrevious, "2"},
      {"range 1,16", "16", kNext, "1"},
      {"range 1,16", "4", kNext, "5"},
      {"range 1,16", "1", kPrevious, "16"},
      {"range 1,16", "99", kNext, "1"},
      {"range 1,16", "99", kPrevious, "16"},
      {"range -2147483648,2147483647", "2147483647", kNext, "-2147483648"},  // never walked
      {"range -2147483648,2147483647", "-2147483648", kPrevious, "2147483647"},
      {"", "3", kNext, "3"},
  };
  // The message leaves out the mode, so where a list and value occur twice the expected text tells
  // next from previous.
  for (const auto& c : cases) EXPECT_EQ(StepFrom(c.list, c.value, c.mode), c.expected) << c.list << " from " << c.value;
}

TEST(ControlMapperTest, RangeModeMapsOverTheList) {
  TestParameter parameter(PT_ENUM, "range 1,16", "4");
  CMyBmpCtrl knob("knob_sm", new control_mapper_bmc_enum(&parameter, control_mapper_bmc_enum::kRange));
  // 4 lies (4 - 1) / (16 - 1) = 0.2 of the way through the range.
  EXPECT_FLOAT_EQ(knob.GetMapper().GetValue(), 0.2f);
  parameter.SetValueText("16");
  // The mapper's 0 to 1 is 0 to 100 on the control's position scale.
  EXPECT_FLOAT_EQ(knob.GetPosition(), 100.0f) << "the control follows";
  knob.GetMapper().SetValue(0.0f);
  EXPECT_EQ(parameter.value, "1");
  // With a single entry the span is 3 - 3 = 0, so there is nothing to divide by and the value must
  // be 0.
  TestParameter single(PT_ENUM, "range 3,3", "3");
  EXPECT_EQ(control_mapper_bmc_enum(&single, control_mapper_bmc_enum::kRange).GetValue(), 0.0f);
}

TEST(ControlMapperTest, AnEntryButtonPicksItsEntryOnPressOnly) {
  TestParameter parameter(PT_ENUM, "a=1,b=3", "1");
  // The last argument names the entry that this button stands for. Its value is 1 while the
  // parameter's text is that entry and 0 otherwise.
  CMyBmpCtrl button("button", new control_mapper_bmc_enum(&parameter, control_mapper_bmc_enum::kPrevious, "3"));
  EXPECT_EQ(button.GetMapper().GetValue(), 0.0f);
  button.GetMapper().SetValue(1.0f);
  EXPECT_EQ(parameter.value, "3");
  EXPECT_EQ(button.GetMapper().GetValue(), 1.0f);
  EXPECT_EQ(button.GetPosition(), 100.0f) << "shows 1 while the text is \"3\"";
  // Counting writes, not comparing text, also catches a release that writes the same "3" again.
  const int sets = parameter.sets;
  button.GetMapper().SetValue(0.0f);
  EXPECT_EQ(parameter.sets, sets) << "the release changes nothing";
  // "03" is the same number as "3" but a different text, so the button no longer shows as chosen.
  parameter.SetValueText("03");
  EXPECT_EQ(button.GetPosition(), 0.0f) << "the text must be equal exactly";
}

TEST(ControlMapperTest, ParameterMapperLinksTheNormalisedValue) {
  TestParameter parameter(PT_BOOL, "", "0");
  parameter.hint = "Mute";
  CMyBmpCtrl button("button_sm", new control_mapper_bmc_param(&parameter));
  EXPECT_EQ(button.GetToolTipText(), "Mute");
  button.GetMapper().SetValue(1.0f);
  EXPECT_EQ(parameter.value, "1");
  // For a bool, a normalised 1 becomes the text "1" in the parameter and position 100 on the
  // control.
  EXPECT_EQ(button.GetPosition(), 100.0f);
}

// A module with programs that records its menu commands.
class ProgramModule : public FakeContainer {
 public:
  // Records the command without passing it to the base class, so any other effect seen in a test
  // came from the mapper itself.
  void OnMenuCommand(int viewKind, int commandId) override { commands.emplace_back(viewKind, commandId); }
  std::vector<std::pair<int, int>> commands;
};

// Logs each call as text in the order received, so one comparison checks both the calls and their
// sequence.
struct Sequencer : PatternCommandTarget {
  void OnPatternMenuCommand(int viewKind, int commandId) override { log.push_back("menu " + std::to_string(viewKind) + " " + std::to_string(commandId)); }
  // The two texts let the log show which refresh flag the mapper passed.
  void ClearPattern(bool refresh) override { log.push_back(refresh ? "clear" : "clear quietly"); }
  void ShowPatternCopyDialog() override { log.push_back("copy"); }
  std::vector<std::string> log;
};

class MenuMapperTest : public ::testing::Test {
 protected:
  MenuMapperTest() { module.SetDocument(&document); }
  // The result is dereferenced unchecked, so the module must have a parameter of this name.
  generic_parameter& Program() { return *module.FindParameter("Program", false); }
  // A press and release of a button with the action.
  void Click(int kind, PatternCommandTarget* sequencer = nullptr) {
    CMyBmpCtrl button("button", new control_mapper_bmc_menu(kind, &module, 0, sequencer));
    button.GetMapper().SetValue(1.0f);
    button.GetMapper().SetValue(0.0f);
  }

  // Declared first, so the document is still there when the module is destroyed.
  FakeDocument document;
  ProgramModule module;
};

// Unlike the list buttons, program steps do not wrap: next at the maximum and previous at 0 leave
// the program as it is.
TEST_F(MenuMapperTest, ProgramStepsStopAtTheEnds) {
  Program().SetValueText("5");
  Click(control_mapper_bmc_menu::kNextProgram);
  EXPECT_EQ(Program().GetValueText(), "6");
  Click(control_mapper_bmc_menu::kPreviousProgram);
  EXPECT_EQ(Program().GetValueText(), "5");
  // The limit is asked of the parameter, so the test does not depend on a fixed number of
  // programs.
  Program().SetValueText(std::to_string(Program().GetMaximum()));
  Click(control_mapper_bmc_menu::kNextProgram);
  EXPECT_EQ(Program().GetValueText(), std::to_string(Program().GetMaximum()));
  Program().SetValueText("0");
  Click(control_mapper_bmc_menu::kPreviousProgram);
  EXPECT_EQ(Program().GetValueText(), "0");
}

TEST_F(MenuMapperTest, ActsOnlyOnReleaseAndOnlyWithAModule) {
  // Used without a control, which these actions do not need.
  control_mapper_bmc_menu mapper(control_mapper_bmc_menu::kCopyPrograms, &module, 0, nullptr);
  mapper.SetValue(1.0f);
  // A value between press and release must not count as the release; only reaching 0 sends the
  // command.
  mapper.SetValue(0.5f);
  EXPECT_TRUE(module.commands.empty());
  mapper.SetValue(0.0f);
  EXPECT_EQ(module.commands, (std::vector<std::pair<int, int>>{{128, 32788}}));
  Click(control_mapper_bmc_menu::kProgramNameMenu);
  // Each pair is the view kind and then the command id. The two actions send different view kinds,
  // 128 and 512.
  EXPECT_EQ(module.commands.back(), (std::pair<int, int>{512, 34921}));
  control_mapper_bmc_menu orphan(control_mapper_bmc_menu::kCopyPrograms, nullptr, 0, nullptr);
  orphan.SetValue(0.0f);
  orphan.OnMenuCommand(128, 1);
  // Still the two commands from above: without a module both the release and a menu command are
  // dropped.
  EXPECT_EQ(module.commands.size(), 2u);
}

TEST_F(MenuMapperTest, WithoutASequencerMenuCommandsRunOnTheModule) {
  control_mapper_bmc_menu mapper(control_mapper_bmc_menu::kProgramMenu, &module, 0, nullptr);
  // Ids from 34927 up select a program by their offset, so 34930 selects program 3.
  mapper.OnMenuCommand(128, 34927 + 3);
  EXPECT_EQ(Program().GetValueText(), "3") << "the program menu selects";
  mapper.OnMenuCommand(128, 34909);
  mapper.OnMenuCommand(128, 34912);
  ASSERT_EQ(document.application.choices.size(), 2u) << "even a container runs its program files";
  EXPECT_EQ(document.application.choices[0].what, "open fxb");
  EXPECT_EQ(document.application.choices[1].what, "save fxp");
  // An id the mapper does not handle is forwarded with its view kind unchanged.
  mapper.OnMenuCommand(128, 34918);
  EXPECT_EQ(module.commands.back(), (std::pair<int, int>{128, 34918})) << "others go to the module";
}

TEST_F(MenuMapperTest, PatternActionsGoToTheSequencer) {
  Sequencer sequencer;
  Click(control_mapper_bmc_menu::kClearPattern, &sequencer);
  Click(control_mapper_bmc_menu::kCopyPattern, &sequencer);
  // The same id asked for a file in the test without a sequencer. With one it must go to the
  // sequencer instead, and no file choice may appear.
  control_mapper_bmc_menu(control_mapper_bmc_menu::kClearPattern, &module, 0, &sequencer).OnMenuCommand(128, 34909);
  EXPECT_EQ(sequencer.log, (std::vector<std::string>{"clear", "copy", "menu 128 34909"}));
  EXPECT_TRUE(document.application.choices.empty());
  Click(control_mapper_bmc_menu::kClearPattern);  // without a sequencer: nothing
}

}  // namespace
