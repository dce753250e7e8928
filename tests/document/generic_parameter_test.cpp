/*
 * Checks how a generic parameter turns its text value into other forms: a normalised number from 0
 * to 1 and back, display text, an editor suited to its data type, and arrays of random values.
 * Most tests run a table of cases through a TestParameter, whose type, list and value are given
 * directly. The last ones cover the notices a parameter sends, up to the one for its destruction,
 * and the search for a parameter by name and per-program flag.
 */
#include "document/generic_parameter.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/document_fakes.h"
#include "document/gp_array.h"
#include "platform/os/random.h"
#include "support/test_parameter.h"

namespace document_test {
namespace {

using test_support::TestParameter;

// A list value becomes (value - min) / (max - min), so 3 in "range 1,5" gives 2 / 4 = 0.5. In
// "All=-1,1,2,3" the items after -1 count on as 0, 1 and 2, so 0 gives 1 / 3. A single item would
// divide by zero and yields 0 instead. A bool is read as a number, so the word "true" gives 0.
TEST(GenericParameterTest, NormalisedValue) {
  const struct {
    int type;
    const char* list;
    const char* value;
    float normalised;
  } cases[] = {
      {PT_ENUM, "Off,On", "1", 1.0f},
      {PT_ENUM, "Off,On", "0", 0.0f},
      {PT_ENUM, "range 1,5", "3", 0.5f},
      {PT_ENUM, "All=-1,1,2,3", "0", 1.0f / 3.0f},
      {PT_ENUM, "Only", "0", 0.0f},  // one item: min equals max
      {PT_DOUBLE, "", "5", 0.5f},
      {PT_DOUBLE, "", "12.5", 1.25f},  // volts / 10, not clamped
      {PT_BOOL, "", "1", 1.0f},
      {PT_BOOL, "", "true", 0.0f},
      {PT_TEXT, "", "7", 0.0f},
  };
  for (const auto& c : cases) {
    const TestParameter parameter(c.type, c.list, c.value);
    EXPECT_FLOAT_EQ(parameter.GetValueNormalised(), c.normalised) << c.list << " " << c.value;
  }
}

// The way back for a list is floor(n * (max - min) + min + 0.5): 0.25 in "range 10,20" gives 2.5 +
// 10 + 0.5 = 13. The result need not belong to an item, as 1 in "a=0,b=2" shows; the value is then
// set, but its text is empty. A bool turns true only above 0.5, so 0.5 itself is still false.
TEST(GenericParameterTest, SetFromNormalisedValue) {
  const struct {
    int type;
    const char* list;
    float normalised;
    const char* value;  // what is set; "-" nothing
    const char* text;   // TextForNormalised
  } cases[] = {
      {PT_ENUM, "Off,On", 0.49f, "0", "Off"},
      {PT_ENUM, "Off,On", 0.5f, "1", "On"},  // floor(0.5 + 0.5)
      {PT_ENUM, "range 10,20", 0.25f, "13", "13"},
      {PT_ENUM, "Only=7", 0.9f, "7", "Only"},
      {PT_ENUM, "a=0,b=2", 0.5f, "1", ""},  // no item has the value
      {PT_ENUM, "Off,On", 7.0f, "1", "On"},  // hosts may send anything: 0 to 1 only
      {PT_ENUM, "Off,On", std::numeric_limits<float>::quiet_NaN(), "0", "Off"},
      {PT_BOOL, "", 0.5f, "0", "false"},
      {PT_BOOL, "", 0.51f, "1", "true"},
      {PT_DOUBLE, "", 0.3f, "-", "-"},  // a double keeps its value, and shows it
  };
  for (const auto& c : cases) {
    // The starting value "-" is a marker: if it is still there after SetValueNormalised, nothing
    // was set. The text is asked for first, so it cannot come from a value just stored.
    TestParameter parameter(c.type, c.list, "-");
    EXPECT_EQ(parameter.TextForNormalised(c.normalised), c.text) << c.list << " " << c.normalised;
    parameter.SetValueNormalised(c.normalised);
    EXPECT_EQ(parameter.value, c.value) << c.list << " " << c.normalised;
  }
}

TEST(GenericParameterTest, DisplayText) {
  EXPECT_EQ(TestParameter(PT_ENUM, "Off,On", "1").GetDisplayText(), "On");
  EXPECT_EQ(TestParameter(PT_ENUM, "Off,On", "2").GetDisplayText(), "");
  EXPECT_EQ(TestParameter(PT_BOOL, "", "1").GetDisplayText(), "true");
  EXPECT_EQ(TestParameter(PT_BOOL, "", "0").GetDisplayText(), "false");
  EXPECT_EQ(TestParameter(PT_DOUBLE, "", "2.5").GetDisplayText(), "2.5");
}

// Only items that end in a comma are measured, and the result is held between 2 and 12.
// "Square=22" counts as 9 characters, its value included, while the long last item after "Short,"
// is ignored and leaves 5.
TEST(GenericParameterTest, ComboWidthIsTheLongestItemBeforeACommaWithinTwoToTwelve) {
  const struct {
    const char* list;
    int width;
  } cases[] = {
      {"Off,On", 3},
      {"A,B", 2},                          // at least 2
      {"Short,A very long item name", 5},  // the last item is not measured
      {"Sine=1,Square=22,x", 9},           // an item with its value counts whole
      {"Exceedingly long first item,b", 12},
      {"Single", 2},
      {"", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(ComboWidthInChars(c.list), c.width) << c.list;
}

// The factory is handed to no parameter, yet the requests arrive in it, so it has to be alive
// before CreateEditor is called. It records each request and supplies no editor, hence the null
// results. The 3 in "list editor 3" matches the combo width of "Off,On".
TEST(GenericParameterTest, EditorByDataType) {
  RecordingVisualFactory visuals;
  const struct {
    int type;
    const char* list;
    bool editable;
    bool fileName;
    const char* made;  // "" none
  } cases[] = {
      {PT_ENUM, "range 0,10", true, false, "range editor"},
      {PT_ENUM, "RANGE 0,10", true, false, "range editor"},  // the editor ignores case
      {PT_ENUM, "Off,On", true, false, "list editor 3"},
      {PT_MIDI, "", true, false, ""},
      {PT_BOOL, "", true, false, "toggle button button_sm"},
      {kHostedPluginValue, "", true, false, "knob editor"},
      {PT_TEXT, "", true, true, "edit box with browse button"},
      {PT_DOUBLE, "", true, false, "edit box"},
      {PT_AUDIO, "", false, false, "value label"},
      {8, "", true, false, ""},
  };
  for (const auto& c : cases) {
    // One factory serves all cases, so the record of the case before has to go first.
    visuals.made.clear();
    TestParameter parameter(c.type, c.list, "0");
    parameter.editable = c.editable;
    parameter.fileName = c.fileName;
    EXPECT_EQ(parameter.CreateEditor(), nullptr);
    const std::vector<std::string> expected = *c.made != '\0' ? std::vector<std::string>{c.made} : std::vector<std::string>{};
    EXPECT_EQ(visuals.made, expected) << c.type << " " << c.list;
  }
}

// With four possible values and 200 draws, a value left out would point to a wrong range and not
// to chance; the fixed seed makes the run repeatable. A list with one item has nothing to choose
// from and must give its value, 4.
TEST(GenericParameterTest, RandomiseFillsEveryMemberWithinTheRange) {
  platform::os::Srand(7);
  TestParameter list(PT_ENUM, "range 3,6", "3");
  std::unique_ptr<gp_array> lists = list.NewGpArray(200);
  lists->Randomise();
  std::vector<int> seen(10, 0);
  for (int i = 0; i < lists->GetCount(); ++i) {
    const int value = lists->GetIntValue(i);
    ASSERT_GE(value, 3);
    ASSERT_LE(value, 6);
    ++seen[static_cast<std::size_t>(value)];
  }
  for (int value = 3; value <= 6; ++value) EXPECT_GT(seen[static_cast<std::size_t>(value)], 0) << value;

  TestParameter volts(PT_DOUBLE, "", "0");
  std::unique_ptr<gp_array> doubles = volts.NewGpArray(50);
  doubles->Randomise();
  for (int i = 0; i < doubles->GetCount(); ++i) {
    EXPECT_GE(doubles->GetFloatValue(i), 0.0);
    EXPECT_LE(doubles->GetFloatValue(i), 10.0);
  }

  TestParameter single(PT_ENUM, "Only=4", "4");
  std::unique_ptr<gp_array> singles = single.NewGpArray(3);
  singles->Randomise();
  EXPECT_EQ(singles->GetIntValue(2), 4);
}

TEST(GenericParameterTest, RandomiseFollowsTheFifteenBitGenerator) {
  // Each element takes its own draw n: trunc(n / 32767 * (max - min) + min + 0.5).
  platform::os::Srand(3);
  std::vector<int> expected;
  for (int i = 0; i < 5; ++i) {
    // The factor is 1 / 32767 as a float, and the product is widened to double only afterwards.
    // Keeping this order of rounding matters, since the results are compared exactly. A draw of
    // 16384 gives about 50.0015, plus 0.5, cut to 50.
    const float r = static_cast<float>(platform::os::Rand()) * 3.0518509e-05f;
    expected.push_back(static_cast<int>(static_cast<double>(r * 100.0f) + 0.5));
  }
  // Starting again from the same seed makes Randomise meet the same draws; any other draw in
  // between would shift the sequence and break the comparison.
  platform::os::Srand(3);
  TestParameter parameter(PT_ENUM, "range 0,100", "0");
  gp_array values(&parameter, 5, PT_ENUM);
  values.Randomise();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(values.GetIntValue(i), expected[static_cast<std::size_t>(i)]) << i;
}

TEST(GenericParameterTest, ToldWhenDestroyed) {
  RecordingListener listener;
  auto parameter = std::make_unique<TestParameter>(PT_TEXT, "", "");
  parameter->AddListener(&listener);
  parameter->NotifyValueChanged();
  parameter->NotifyValueChangedByPatch();
  parameter->NotifyListChanged();
  parameter->NotifyEditableChanged();
  parameter.reset();
  ASSERT_EQ(listener.notices.size(), 5u);
  EXPECT_EQ(listener.notices.back().code, 8);
  // The notice of destruction, code 8, is checked by itself and taken off, leaving the four sent
  // by hand. A change by patch shares code 31 with an ordinary one and differs only in its extra,
  // 1 against 0.
  listener.notices.pop_back();
  std::vector<std::pair<int, void*>> told;
  for (const Notice& notice : listener.notices) told.emplace_back(notice.code, notice.extra);
  EXPECT_EQ(told, (std::vector<std::pair<int, void*>>{{31, NotifyValue(0)}, {31, NotifyValue(1)}, {37, nullptr}, {38, nullptr}}));
}

// Parameters given to it, walked in order.
class Holder : public HasParameters {
 public:
  std::unique_ptr<GenericIterator<generic_parameter>> NewParameterIterator() override {
    return std::make_unique<Walk>(parameters);
  }
  std::vector<generic_parameter*> parameters;

 private:
  struct Walk : GenericIterator<generic_parameter> {
    // Refers to the holder's list without copying it, so the holder must outlive the walk.
    // CurrentItem does not check the position, so IsDone has to be asked first.
    explicit Walk(const std::vector<generic_parameter*>& list) : list(list) {}
    void First() override { at = 0; }
    void Next() override { ++at; }
    bool IsDone() const override { return at >= list.size(); }
    generic_parameter* CurrentItem() override { return list[at]; }
    const std::vector<generic_parameter*>& list;
    std::size_t at = 0;
  };
};

// The name alone is not enough: with only the per-program "Program" present, a search for a shared
// one finds nothing. Once both are there, the search passes over the first and returns the second.
TEST(GenericParameterTest, FindParameterMatchesNameAndPerProgramFlag) {
  TestParameter perProgram(PT_ENUM, "", "1");
  perProgram.name = "Program";
  perProgram.perProgram = true;
  TestParameter shared(PT_ENUM, "", "2");
  shared.name = "Program";
  Holder holder;
  holder.parameters = {&perProgram};
  EXPECT_EQ(holder.FindParameter("Program", false), nullptr);
  EXPECT_EQ(holder.FindParameter("Program", true), &perProgram);
  holder.parameters.push_back(&shared);
  EXPECT_EQ(holder.FindParameter("Program", false), &shared);
  EXPECT_EQ(holder.FindParameter("program", false), nullptr);
}

}  // namespace
}  // namespace document_test
