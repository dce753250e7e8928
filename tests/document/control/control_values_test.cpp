// A control's values: one per program unless it ignores program changes, shown as text by data
// type (the same under a decimal-comma locale), set by text and copied across programs.

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "control_test_types.h"
#include "document/document_fakes.h"

namespace control_test {
namespace {

using document_test::FakeContainer;
using document_test::FakeDocument;
using document_test::RecordingListener;

// A control in a container of a document, its "Ignore Program Change" as given.
class ControlValuesTest : public ::testing::Test {
 protected:
  // The container gets its document before a control joins it, so a change to the control can
  // reach document.modified.
  ControlValuesTest() { parent.SetDocument(&document); }

  CControl& AddControl(const char* type = kControlType, const char* ignoreProgramChange = "0") {
    auto& control = static_cast<CControl&>(parent.Adopt(new CControl(&ControlType(type))));
    // A type without this plug, such as kBareControlType, leaves the argument unused.
    if (CPlug2* ignore = control.GetPlug("Ignore Program Change")) ignore->SetValueText(ignoreProgramChange);
    // Setting the plug may have marked the document, so the flag is cleared and a test sees its
    // own changes alone.
    document.modified = false;
    return control;
  }
  // The value notices (code 31) the control told, as their extras: 0 from the user, 1 by patch.
  std::vector<std::intptr_t> ValueNotices() const {
    std::vector<std::intptr_t> extras;
    for (const document_test::Notice& notice : listener.notices) {
      if (notice.code == notify_code::kValueChanged) extras.push_back(NotifiedValue(notice.extra));
    }
    return extras;
  }
  void Listen(CControl& control) {
    static_cast<generic_parameter&>(control).AddListener(&listener);
  }

  // Outlives the controls, which tell it they go.
  RecordingListener listener;
  // Members go in reverse order: the container and its controls die first, while the document it
  // points to still exists.
  FakeDocument document;
  FakeContainer parent;
};

// Restores the process locale on every way out.
class LocaleScope {
 public:
  // m_previous is declared first and so set first: the null query copies the name before the
  // second call changes the locale and may overwrite the returned buffer.
  explicit LocaleScope(const char* name) : m_previous(std::setlocale(LC_ALL, nullptr)), m_set(std::setlocale(LC_ALL, name) != nullptr) {}
  ~LocaleScope() { std::setlocale(LC_ALL, m_previous.c_str()); }
  bool IsSet() const { return m_set; }

 private:
  std::string m_previous;
  bool m_set;
};

// The number of decimals follows from the value before rounding: 0.9996 lies below 1 and gets
// three, so it shows as 1.000, while 1.0 gets two; 99.996 keeps two and shows as 100.00, and 250
// gets one. The sign counts too, as -3 is below 1 and gets three.
TEST_F(ControlValuesTest, DoublesShowAsTheFloatTheEngineSeesWithTheirDecimals) {
  CControl& control = AddControl();
  const struct {
    double value;
    const char* text;
  } cases[] = {{12.345, "12.35"}, {99.996, "100.00"}, {0.9996, "1.000"}, {250.0, "250.0"},
               {0.5, "0.500"},    {-3.0, "-3.000"},   {99.99, "99.99"},  {1.0, "1.00"}};
  // The German locale writes a decimal comma, which the C library's own number formatting and
  // parsing would follow.
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    const LocaleScope scope(locale);
    ASSERT_TRUE(scope.IsSet()) << locale;
    for (const auto& c : cases) {
      control.SetPatchFloatValue(0, c.value);
      EXPECT_EQ(control.GetPatchValueText(0), c.text) << c.value << " under " << locale;
    }
    // A parse that stopped at the point would give 12 here.
    control.SetValueText("12.5");
    EXPECT_EQ(control.GetPatchFloatValue(0), 12.5) << "parsed with a decimal point under " << locale;
  }
}

TEST_F(ControlValuesTest, OtherDataTypesByTheirOwnRules) {
  CControl& control = AddControl();
  control.SetDatatype(CControl::kInteger);
  const struct {
    const char* set;
    // Leading digits are taken and the rest is ignored, so 12xyz gives 12; with no digits in front
    // the value is 0.
    const char* shown;
  } integers[] = {{"42", "42"}, {"-7", "-7"}, {"12xyz", "12"}, {"abc", "0"}};
  for (const auto& c : integers) {
    control.SetValueText(c.set);
    EXPECT_EQ(control.GetValueText(), c.shown) << c.set;
  }
  control.SetDatatype(CControl::kText);
  EXPECT_EQ(control.GetPatchValueText(127), "");
  control.SetValueText("Saw, 3 voices");
  EXPECT_EQ(control.GetValueText(), "Saw, 3 voices");
  control.SetDatatype(PT_MIDI);
  EXPECT_EQ(control.GetValueText(), "UnSupported Datatype");
}

TEST_F(ControlValuesTest, SettingAProgramOtherThanTheLiveOneChangesOnlyThatProgram) {
  CControl& control = AddControl();
  parent.SetCurrentProgram(2);
  Listen(control);

  control.SetPatchValueText(5, "3.5");
  EXPECT_EQ(control.GetPatchFloatValue(5), 3.5);
  for (const int other : {0, 2, 4, 6, 127}) EXPECT_EQ(control.GetPatchFloatValue(other), 0.0) << other;
  EXPECT_TRUE(document.modified);
  EXPECT_TRUE(ValueNotices().empty()) << "nothing for the live program, so nothing to the engine";

  control.SetValueText("1.25");  // the live program, 2
  EXPECT_EQ(control.GetPatchFloatValue(2), 1.25);
  EXPECT_EQ(ValueNotices(), (std::vector<std::intptr_t>{0}));

  // Both records are emptied so that the equal write below is judged alone.
  listener.notices.clear();
  document.modified = false;
  control.SetValueText("1.25");
  EXPECT_TRUE(ValueNotices().empty()) << "an equal value changes nothing";
  EXPECT_FALSE(document.modified);

  // A program change only refreshes the display.
  parent.SetCurrentProgram(5);
  // 3.5 was stored in program 5 earlier, without a notice; the program change brings it to the
  // display with two decimals.
  EXPECT_EQ(control.GetValueText(), "3.50");
  EXPECT_EQ(ValueNotices(), (std::vector<std::intptr_t>{1}));
}

TEST_F(ControlValuesTest, AControlIgnoringProgramChangesKeepsOneValue) {
  const struct {
    const char* type;
    const char* ignore;
    int patchCount;
  } cases[] = {{kControlType, "0", 128}, {kControlType, "1", 1}, {kBareControlType, "", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " ignore " + c.ignore);
    CControl& control = AddControl(c.type, c.ignore);
    // The container is shared by the cases and stays at 7 after the first, so going back to 0
    // makes the step to 7 a real change each time.
    parent.SetCurrentProgram(0);
    parent.SetCurrentProgram(7);
    EXPECT_EQ(control.GetPatchCount(), c.patchCount);
    EXPECT_EQ(control.IsPerProgram(), c.patchCount > 1);
    control.SetValueText("4");
    // With one store the value lands in slot 0 whatever the container's program; with 128 it lands
    // in slot 7.
    EXPECT_EQ(control.GetPatchFloatValue(c.patchCount > 1 ? 7 : 0), 4.0);
    EXPECT_EQ(control.GetCurrentPatch(), c.patchCount > 1 ? 7 : 0);
  }
}

TEST_F(ControlValuesTest, ProgramsOutsideTheStoresAreRefusedOrReadAsProgramZero) {
  CControl& control = AddControl();
  control.SetPatchFloatValue(0, 1.5);
  document.modified = false;
  Listen(control);
  for (const int outside : {128, 200, 100000}) {
    control.SetPatchValueText(outside, "9");
    control.SetPatchFloatValue(outside, 9.0);
    // Text and number differ here: the text read falls back to program 0 and gives 1.50, the
    // number read gives 0.
    EXPECT_EQ(control.GetPatchValueText(outside), "1.50") << outside;
    EXPECT_EQ(control.GetPatchFloatValue(outside), 0.0) << outside;
  }
  EXPECT_FALSE(document.modified);
  EXPECT_TRUE(listener.notices.empty());

  control.SetDatatype(CControl::kText);
  // In text mode the store call throws for an index past 127 instead of dropping the value.
  EXPECT_THROW(control.StorePatchValueText(128, "x"), std::invalid_argument);
  control.SetDatatype(CControl::kInteger);
  control.StorePatchValueText(128, "5");  // numbers outside the stores are dropped
  EXPECT_EQ(control.GetPatchIntValue(128), 0);
}

TEST_F(ControlValuesTest, CopyingAProgramFillsTheRangeWithinTheStores) {
  CControl& control = AddControl();
  control.SetDatatype(CControl::kText);
  control.SetPatchValueText(3, "lead");
  Listen(control);

  // The range 10 to 500 is cut to 10 to 127, so program 9 stays empty.
  control.CopyPatchToRange(3, 10, 500);
  EXPECT_EQ(control.GetPatchValueText(10), "lead");
  EXPECT_EQ(control.GetPatchValueText(127), "lead");
  EXPECT_EQ(control.GetPatchValueText(9), "");
  EXPECT_TRUE(ValueNotices().empty()) << "the live program, 0, is not in the range";

  // Cut to program 0 alone, which is the live one, so a user notice follows.
  control.CopyPatchToRange(3, -4, 0);
  EXPECT_EQ(control.GetPatchValueText(0), "lead");
  EXPECT_EQ(ValueNotices(), (std::vector<std::intptr_t>{0}));

  for (const int source : {-1, 128}) control.CopyPatchToRange(source, 0, 127);
  EXPECT_EQ(control.GetPatchValueText(9), "") << "a source outside the stores copies nothing";
}

TEST_F(ControlValuesTest, TheContainersProgramCopyTakesTheControlsAlong) {
  CControl& control = AddControl();
  parent.SetCurrentProgram(1);
  control.SetValueText("6");
  // No source is named: the container copies its current program, 1, into 5 to 7, both ends
  // included.
  parent.CopyPatchToRange(5, 7);
  for (const int program : {5, 6, 7}) EXPECT_EQ(control.GetPatchFloatValue(program), 6.0) << program;
  EXPECT_EQ(control.GetPatchFloatValue(8), 0.0);
}

}  // namespace
}  // namespace control_test
