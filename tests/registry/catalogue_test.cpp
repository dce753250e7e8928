// The catalogue as the registry holds it after construction, row by row.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "registry/module_registry.h"

namespace {

// One expected row, compared field by field with the record of the same name. The name is the key
// for the lookup, so it must be unique in the table; the order of the rows plays no part in the
// comparison.
struct ExpectedType {
  std::string_view name;
  // The value -1 marks a type without a legacy number. Several rows share it, so tests on numbers
  // must leave it out; 0 is a real number, held by "Oscillator".
  int legacy_type_id;
  int flags;
  // The record keeps the group as this identifier alone: GetGroupName is expected to be empty even
  // where the identifier is not 0, as for "ADSR" with 32820.
  int group_string_id;
};

// Legacy rows 1 to 46, then the static registrations, in the order of their tables.
constexpr std::array<ExpectedType, 135> kExpectedTypes{{
      {"Audio Out", 1, 0x108, 0},
      {"ADSR", 2, 0x100, 32820},
      {"Container", 3, 0x103, 0},
      {"IO Mod", 4, 0x106, 0},
      {"Slider", 5, 0x180, 0},
      {"Text Entry", 6, 0x180, 0},
      {"List Entry", 7, 0x180, 0},
      {"MIDI Player", 8, 0x100, 0},
      {"Midi to CV", 9, 0x160, 0},
      {"", 10, 0x0, 0},
      {"Level Adj", 11, 0x100, 0},
      {"SV Filter", 12, 0x100, 0},
      {"VCA", 13, 0x100, 0},
      {"Drum Trigger", 14, 0x160, 0},
      {"Patch Select", 15, 0x100, 0},
      {"MIDI In", 16, 0x100, 0},
      {"Delay", 17, 0x100, 0},
      {"MIDI Adder(obsolete)", 18, 0x8, 0},
      {"Clipper", 19, 0x100, 0},
      {"Monitor", 20, 0x180, 0},
      {"Filter2 obsolete", 21, 0x100, 0},
      {"Thrasher", 22, 0x100, 0},
      {"Switch", 23, 0x108, 0},
      {"Switch2", 24, 0x108, 0},
      {"Filter obs", 25, 0x108, 0},
      {"Inverter", 26, 0x100, 0},
      {"Sample Player obsolete", 27, 0x168, 0},
      {"Notesource", 28, 0x8, 0},
      {"Audio In", 29, 0x108, 0},
      {"MIDI Out", 30, 0x100, 0},
      {"Controllers", 31, 0x100, 0},
      {"VoiceMonitor", 32, 0x108, 0},
      {"Button", 33, 0x188, 0},
      {"Z-Filter obsolete", 34, 0x100, 0},
      {"Panel Group", 35, 0x80, 0},
      {"X-Mix", 36, 0x100, 0},
      {"Pan", 37, 0x100, 0},
      {"Switch (1->Many)", 38, 0x100, 0},
      {"Switch (Many->1)", 39, 0x100, 0},
      {"VST Plugin", 40, 0x108, 0},
      {"Peak Follower", 41, 0x100, 0},
      {"Line", 42, 0x108, 0},
      {"Group", 43, 0x88, 0},
      {"Step Sequencer", 44, 0x180, 0},
      {"obs1", 45, 0x8, 0},
      {"Drum Sequencer", 46, 0x180, 0},
      {"Control Group", 120, 0x88, 32829},
      {"Image", -1, 0x180, 131},
      {"Joystick Image", -1, 0x180, 131},
      {"Tinted Image", -1, 0x180, 131},
      {"List Entry2", -1, 0x180, 131},
      {"Text Entry2", -1, 0x180, 131},
      {"Sub Panel", 102, 0x80, 32828},
      {"Paged Group", -1, 0x180, 32829},
      {"Freq Response Test", 59, 0x100, 32829},
      {"8 Stage Env", 50, 0x100, 32829},
      {"Float Adder", 71, 0x8, 32829},
      {"MIDI Adder2", 74, 0x8, 32829},
      {"Comparator", 98, 0x100, 303},
      {"Control Plugs", 121, 0x100, 32829},
      {"Trigger to MIDI", 126, 0x100, 292},
      {"Delay2", 117, 0x100, 317},
      {"Denormal Detector", 105, 0x100, 324},
      {"Denormal Cleaner", 104, 0x100, 324},
      {"Multistage Env", 96, 0x180, 32829},
      {"Feedback Delay", 124, 0x100, 324},
      {"1 Pole HP", 101, 0x100, 301},
      {"1 Pole LP", 58, 0x100, 301},
      {"All Pass", 67, 0x100, 301},
      {"Moog Filter", 48, 0x100, 301},
      {"Parametric EQ", 109, 0x100, 32829},
      {"Fixed Values", 62, 0x100, 32828},
      {"Freq Analyser", 68, 0x180, 32828},
      {"GenProg", 78, 0x100, 32829},
      {"GenProg Trigger", 79, 0x100, 32829},
      {"Peak Meter", 60, 0x180, 32828},
      {"LED Indicator", 49, 0x180, 32828},
      {"Binary Counter", 82, 0x100, 325},
      {"Step Counter2", 125, 0x100, 325},
      {"Step Counter", 93, 0x100, 32829},
      {"Decade Counter", 83, 0x100, 32829},
      {"NOR Gate", 57, 0x100, 325},
      {"NAND Gate", 55, 0x100, 325},
      {"XOR Gate", 54, 0x100, 325},
      {"OR Gate", 53, 0x100, 325},
      {"AND Gate", 52, 0x100, 325},
      {"NOT Gate", 56, 0x100, 325},
      {"Shift Register", 85, 0x100, 325},
      {"Ceil", 112, 0x100, 312},
      {"Divide", 107, 0x100, 312},
      {"Floor", 111, 0x100, 312},
      {"Multiply", 106, 0x100, 312},
      {"Subtract", 108, 0x100, 312},
      {"MIDI Automator", 90, 0x140, 292},
      {"MIDI Automator Output", 91, 0x8, 32829},
      {"MIDI Filter", 92, 0x100, 292},
      {"KeyBoard", 64, 0x180, 32828},
      {"MIDI Monitor", 77, 0x180, 292},
      {"MIDI Recorder", 81, 0x100, 32829},
      {"Monostable", 89, 0x100, 325},
      {"Ring Modulator", 61, 0x100, 317},
      {"Soundfont Oscillator", 114, 0x180, 32820},
      {"Oscillator", 0, 0x100, 32820},
      {"Phase Dist Osc", 87, 0x100, 32820},
      {"Plugin", 113, 0x100, 32829},
      {"Quantiser", 103, 0x100, 303},
      {"Rectifier", 51, 0x100, 303},
      {"Sample and Hold", 65, 0x100, 303},
      {"Soundfont Player", 86, 0x1e0, 292},
      {"Scope", 63, 0x180, 32828},
      {"Sound In", 116, 0x100, 323},
      {"Sound Out", 115, 0x100, 323},
      {"OS Command", 110, 0x100, 324},
      {"1 KHz Tone", 80, 0x100, 32829},
      {"Voice Combiner", 118, 0x100, 324},
      {"Volt Meter", 100, 0x180, 32828},
      {"Voltage To List", 99, 0x100, 299},
      {"VST Input", 94, 0x8, 32829},
      {"VST Output", 95, 0x8, 32829},
      {"Wave Player", 122, 0x100, 323},
      {"Wave Recorder", 123, 0x100, 323},
      {"WaveShaper2", 76, 0x180, 303},
      {"WaveShaper", 47, 0x180, 303},
      {"Image to Frame", -1, 0x100, 131},
      {"List To Bools", -1, 0x100, 131},
      {"Float To Bool", -1, 0x100, 131},
      {"Increment", -1, 0x100, 32829},
      {"Increment2", -1, 0x100, 131},
      {"Int to List", -1, 0x100, 131},
      {"Patch Parameter - List", -1, 0x100, 32829},
      {"Patch Parameter - Voltage", -1, 0x100, 32829},
      {"Patch Parameter - Level Out", -1, 0x100, 32829},
      {"Scaler", -1, 0x100, 32829},
      {"Spring", -1, 0x100, 131},
      {"System Command2", -1, 0x100, 131},}};

// The transparent comparator lets find take a string_view without building a string. The map holds
// plain pointers to the registry's records, so it must not be used after the registry is gone.
std::map<std::string, const Module_Info*, std::less<>> RecordsByName(
    const ModuleRegistry& registry) {
  std::map<std::string, const Module_Info*, std::less<>> by_name;
  // If two records had one name, the later would replace the earlier without notice and the map
  // would be smaller than the registry. The separate check of GetTypeCount guards against that.
  for (const Module_Info* record : registry.Records()) by_name[record->GetUniqueName()] = record;
  return by_name;
}

// The count and the lookups work together. The registry holds as many types as the table has rows,
// and each row is found by name; as the table's names are distinct, which the next test checks,
// the registry can hold no type the table lacks.
TEST(ModuleCatalogue, EveryTypeHasItsLegacyNumberFlagsAndGroup) {
  const ModuleRegistry registry;
  EXPECT_EQ(registry.GetTypeCount(), kExpectedTypes.size());
  const auto by_name = RecordsByName(registry);
  for (const ExpectedType& expected : kExpectedTypes) {
    // The trace adds the row's name to any failure below, since the compared numbers alone would
    // not tell which of the 135 rows is wrong.
    SCOPED_TRACE(std::string(expected.name));
    const auto found = by_name.find(expected.name);
    // This must be an ASSERT: the next lines dereference the iterator, which is not allowed for
    // end().
    ASSERT_NE(found, by_name.end());
    const Module_Info& record = *found->second;
    EXPECT_EQ(record.GetLegacyTypeId(), expected.legacy_type_id);
    EXPECT_EQ(record.GetFlags(), expected.flags);
    EXPECT_EQ(record.GetGroupStringId(), expected.group_string_id);
    EXPECT_EQ(record.GetGroupName(), "");
    EXPECT_EQ(record.GetSecondName(), "");
  }
}

// No registry is built here: the test checks the expected table itself, on whose distinct names
// and numbers the other tests rely.
TEST(ModuleCatalogue, NoNameOrLegacyNumberIsHeldTwice) {
  std::set<std::string_view> names;
  std::set<int> numbers;
  for (const ExpectedType& expected : kExpectedTypes) {
    // insert returns false in second when the value is already there, so a name that comes twice
    // fails at its second row. The empty name counts like any other and may stand once.
    EXPECT_TRUE(names.insert(expected.name).second) << expected.name;
    if (expected.legacy_type_id != -1) {
      EXPECT_TRUE(numbers.insert(expected.legacy_type_id).second) << expected.legacy_type_id;
    }
  }
  // In use: 0 to 126 but ten numbers.
  const std::set<int> unused{66, 69, 70, 72, 73, 75, 84, 88, 97, 119};
  for (int number = 0; number <= 126; ++number) {
    // Each count is 0 or 1, so being unequal means that a number is in exactly one of the two
    // sets. For 66 the counts are 0 and 1, for 67 they are 1 and 0; a number in both sets or in
    // neither fails.
    EXPECT_NE(numbers.count(number), unused.count(number)) << number;
  }
  // From 0 to 126 there are 127 numbers, and without the ten unused ones 117 remain. The loop does
  // not look beyond 126, so this size is what would reveal a number outside the range. The other
  // 18 of the 135 rows hold -1.
  EXPECT_EQ(numbers.size(), 117u);
}

TEST(ModuleCatalogue, EveryLegacyNumberFindsItsType) {
  const ModuleRegistry registry;
  for (const ExpectedType& expected : kExpectedTypes) {
    // Rows with -1 are skipped because they share that value, and a lookup can answer with only
    // one name.
    if (expected.legacy_type_id == -1) continue;
    // Number 10 belongs to the type with the empty name, so its right answer looks the same as the
    // answer for a number that no type holds.
    EXPECT_EQ(registry.FindIdByLegacyNumber(expected.legacy_type_id), expected.name);
  }
  // An unheld number gives an empty name, not an error. Both kinds are tried: 66 is a gap inside
  // the range, and 127 is the first number past its end.
  EXPECT_EQ(registry.FindIdByLegacyNumber(66), "");
  EXPECT_EQ(registry.FindIdByLegacyNumber(127), "");
  // Every type registered without a number holds -1; the first in byte order answers.
  EXPECT_EQ(registry.FindIdByLegacyNumber(-1), "Float To Bool");
}

// The cases cover three outcomes: a type with string identifier 0 shows its unique name, one whose
// identifier has text shows that text, and one whose identifier has no text shows an empty name,
// with no fallback to the unique name.
TEST(ModuleCatalogue, DisplayNamesComeFromTheStringTable) {
  const ModuleRegistry registry;
  // A map runs in the order of its keys, so failures appear sorted by name and not in the order
  // written here.
  const std::map<std::string_view, std::string_view> cases{
      {"VCA", "VCA"},                  // id 0: the unique name
      {"Oscillator", "Oscillator"},    // 32819
      {"ADSR", "ADSR"},                // 32821
      {"Phase Dist Osc", "Phase Dist Osc"},
      {"VST Input", "VST Input"},      // 494
      {"VST Output", "VST Output"},
      {"Comparator", ""},              // 498: the table holds no text
      {"Control Group", ""},
  };
  const auto by_name = RecordsByName(registry);
  for (const auto& [name, display] : cases) {
    // The result of find is used without a check, so a name added to the cases must be one the
    // catalogue holds. For a wrong display name, the message ends with the type's unique name.
    EXPECT_EQ(by_name.find(name)->second->GetDisplayName(), display) << name;
  }
}

}  // namespace
