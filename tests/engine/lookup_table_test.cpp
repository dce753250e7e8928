/*
 * Checks the tables of precomputed values that modules share. One group fills tables directly and
 * tests interpolation, flushing of tiny values and resizing. The other asks for tables by name
 * through modules attached to an engine, whose application keeps the registry; a caller that finds
 * a table not ready sizes and fills it, then marks it ready for the next.
 */
#include "engine/ulookup.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "engine/ov_audio_master.h"
#include "engine/ug_base.h"
#include "support/fake_application.h"

namespace engine_test {
namespace {

// The shape of the 514-point tables: entry j is j / 512.
ULookup MakeRampTable() {
  ULookup table;
  // The entry after 1.0 (index 512) gives it a right-hand neighbour, so x = 1.0 still has a pair
  // to interpolate.
  table.SetSize(514);
  for (int j = 0; j < 514; ++j) table.SetValue(j, static_cast<float>(j) / 512.0f);
  return table;
}

struct InterpolateCase {
  // Becomes part of the test's name, so it must be unique and free of spaces and punctuation.
  const char* name;
  float x;
  float expected;
};

class InterpolateTest : public ::testing::TestWithParam<InterpolateCase> {};

TEST_P(InterpolateTest, ReadsBetweenNeighbours) {
  const ULookup table = MakeRampTable();
  EXPECT_FLOAT_EQ(table.Interpolate(GetParam().x), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterpolateTest,
    ::testing::Values(InterpolateCase{"Middle", 0.5f, 0.5f},
                      InterpolateCase{"BetweenEntries", 100.5f / 512.0f, 100.5f / 512.0f},
                      InterpolateCase{"Negative", -0.25f, 0.0f},
                      InterpolateCase{"NegativeZero", -0.0f, 0.0f},
                      InterpolateCase{"One", 1.0f, 1.0f},
                      InterpolateCase{"LastPair", 512.5f / 512.0f, 512.5f / 512.0f},
                      InterpolateCase{"LastEntry", 513.0f / 512.0f, 513.0f / 512.0f},
                      // Out of the callers' range: held at the ends instead of read past them.
                      InterpolateCase{"PastTheEnd", 4.0f, 513.0f / 512.0f},
                      InterpolateCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LookupTableTest, InterpolateLeavesTheRoundingModeAlone) {
  const ULookup table = MakeRampTable();
  const int saved = std::fegetround();
  std::fesetround(FE_UPWARD);
  // Index 384.3: rounding upward would turn it into 385. Volatile keeps the compiler from working
  // with x as a known constant.
  volatile float x = 0.75f + 0.3f / 512.0f;
  const float value = table.Interpolate(x);
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  // Restored before the comparison, so neither it nor later tests run in the upward mode.
  std::fesetround(saved);
  EXPECT_NEAR(value, 0.75f + 0.3f / 512.0f, 1e-6f);
}

// The cut-off lies between 1e-25 and 1e-19. Both are ordinary floats, far above the denormal
// range, so the flush is done by SetValue itself.
TEST(LookupTableTest, SetValueFlushesTinyValues) {
  const struct {
    float value;
    float stored;
  } cases[] = {{1e-25f, 0.0f}, {-1e-25f, 0.0f}, {0.0f, 0.0f}, {1e-19f, 1e-19f}, {-1e-19f, -1e-19f},
               {0.5f, 0.5f}};
  ULookup table;
  table.SetSize(1);
  for (const auto& c : cases) {
    table.SetValue(0, c.value);
    EXPECT_EQ(table.GetValue(0), c.stored) << c.value;
  }
}

TEST(LookupTableTest, SetSizeMakesZeroedEntriesAndKeepsReady) {
  ULookup floats;
  ULookup_Integer integers;
  floats.SetReady(true);
  floats.SetSize(3);
  floats.SetValue(2, 7.0f);
  // Resizing drops the old contents: the 7 at index 2 reads as 0 below.
  floats.SetSize(5);
  integers.SetSize(4);
  EXPECT_TRUE(floats.IsReady());
  EXPECT_FALSE(integers.IsReady());
  EXPECT_EQ(floats.GetSize(), 5);
  EXPECT_EQ(integers.GetSize(), 4);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(floats.GetValue(i), 0.0f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(integers.GetValue(i), 0);
  EXPECT_THROW(floats.SetSize(-1), std::invalid_argument);
}

// A module that asks for tables, as module types do while they open.
class TableUser : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<TableUser>(); }
};

class TableRegistryTest : public ::testing::Test {
 protected:
  TableRegistryTest() {
    first.SetAudioMaster(&master);
    second.SetAudioMaster(&master);
  }

  // Declared before the engine that refers to it, and so destroyed after it; the modules go first.
  FakeApplication app;
  OvAudioMaster master{app};
  TableUser first;
  TableUser second;
};

TEST_F(TableRegistryTest, OneNameGivesOneTable) {
  ULookup& table = first.GetLookupTable("curve", 44100);
  EXPECT_EQ(table.GetSize(), 0);
  EXPECT_FALSE(table.IsReady());
  table.SetSize(514);
  table.SetReady(true);
  ULookup& again = second.GetLookupTable("curve", 44100);
  EXPECT_EQ(&again, &table);
  EXPECT_TRUE(again.IsReady());
  EXPECT_EQ(app.GetLookupTables().GetTableCount(), 1);
}

// The table has one rate, that of the latest request. Asking at another rate returns the same
// table but clears ready, so going back to 44100 needs a refill too.
TEST_F(TableRegistryTest, AnotherRateAsksForARefill) {
  ULookup& table = first.GetLookupTable("curve", 44100);
  table.SetReady(true);
  EXPECT_EQ(&second.GetLookupTable("curve", 48000), &table);
  EXPECT_FALSE(table.IsReady());
  table.SetReady(true);
  EXPECT_TRUE(first.GetLookupTable("curve", 48000).IsReady());
  EXPECT_FALSE(first.GetLookupTable("curve", 44100).IsReady());
}

TEST_F(TableRegistryTest, NamesAreExactAndKindsAreKeptApart) {
  ULookup& lower = first.GetLookupTable("curve", -1);
  EXPECT_NE(&first.GetLookupTable("Curve", -1), &lower);
  // A name asked with both kinds must not hand out one table as the other type.
  ULookup_Integer& integer = first.GetLookupTableInteger("curve", -1);
  EXPECT_NE(static_cast<LookupTable*>(&integer), static_cast<LookupTable*>(&lower));
  EXPECT_EQ(&first.GetLookupTableInteger("curve", -1), &integer);
}

TEST_F(TableRegistryTest, EachApplicationHasItsOwnTables) {
  FakeApplication other_app;
  OvAudioMaster other_master{other_app};
  TableUser other;
  other.SetAudioMaster(&other_master);
  EXPECT_NE(&other.GetLookupTable("curve", -1), &first.GetLookupTable("curve", -1));
}

// The registry is reached through the engine, and this module was never given one.
TEST(TableAccessTest, AModuleWithoutAnEngineHasNoTables) {
  TableUser loose;
  EXPECT_THROW(loose.GetLookupTable("curve", -1), std::logic_error);
}

}  // namespace
}  // namespace engine_test
