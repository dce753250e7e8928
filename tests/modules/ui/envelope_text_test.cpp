// The envelope text of "Multistage Env": parsing (good and damaged texts), writing, and the
// segment table made from the points.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modules/ui/envelope_points.h"

namespace {

// One expected row of the segment table: the level to reach, how fast to get there, and what to do
// on arrival.
struct Entry {
  float level;
  // The level change divided by the time since the previous point, without a sign; the start is
  // level 0 at time 0. In the first case the second row is |0.8 - 1.0| / (0.4 - 0.1) = 2/3.
  float rate;
  // 0 goes on to the next row, 1 marks the "S" point, 2 marks the end. On a last point 2 wins over
  // 1, as "S(0.2,0.4)" shows.
  int flag;
};

struct TableCase {
  const char* text;
  std::vector<Entry> table;  // the terminator included
};

TEST(EnvelopeTextTest, SegmentTables) {
  const TableCase cases[] = {
      {"(0.1,1.0)S(0.4,0.8)(1.0,0.0)", {{1.0f, 10.0f, 0}, {0.8f, 2.0f / 3.0f, 1}, {0.0f, 4.0f / 3.0f, 2}, {0, 10, 2}}},
      {"(0.05,0.5)(0.25,1.0)S(0.5,0.2)(2.0,0.0)",
       {{0.5f, 10.0f, 0}, {1.0f, 2.5f, 0}, {0.2f, 3.2f, 1}, {0.0f, 0.133333f, 2}, {0, 10, 2}}},
      {"(0.1,0.5)(0.1,1.0)", {{0.5f, 5.0f, 0}, {1.0f, 5000.0f, 2}, {0, 10, 2}}},  // the same time
      {"S(0.2,0.4)", {{0.4f, 2.0f, 2}, {0, 10, 2}}},                               // the last is the end
      {"(0.1,1.0) S(0.4,0.8)", {{1.0f, 10.0f, 0}, {0.8f, 2.0f / 3.0f, 2}, {0, 10, 2}}},  // "S" after a blank
      {"", {{0, 10, 2}}},
      {")(0.1,0.5)", {{0, 10, 2}}},                                    // a ")" first ends the text
      {"0.1,0.5)", {{0.5f, 5.0f, 2}, {0, 10, 2}}},                     // no "(": from the start
      {"(0.1)(0.2,0.3)", {{0.0f, 0.0f, 0}, {0.3f, 1.5f, 2}, {0, 10, 2}}},  // "," after ")": missing
      {"(0.1,0.5)junk(0.3,0.7)", {{0.5f, 5.0f, 0}, {0.7f, 1.0f, 2}, {0, 10, 2}}},
      {"(1e39,0.5)(0.1,2e39)", {{0.5f, 5000.0f, 0}, {0.0f, 5.0f, 2}, {0, 10, 2}}},  // beyond float: 0
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.text);
    const SegmentTable table = BuildSegmentTable(ParseEnvelopeText(c.text));
    // Stops the test before the loop could index past the shorter table.
    ASSERT_EQ(table.size(), c.table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
      SCOPED_TRACE("entry " + std::to_string(i));
      EXPECT_FLOAT_EQ(table[i].level, c.table[i].level);
      // The tolerance is absolute up to a rate of 1 and relative above it, so 5000 may be off by
      // 0.05.
      EXPECT_NEAR(table[i].rate, c.table[i].rate, 1e-5f * std::max(1.0f, c.table[i].rate));
      EXPECT_EQ(table[i].flag, c.table[i].flag);
    }
  }
}

TEST(EnvelopeTextTest, ParsedPointsAndSustain) {
  const EnvelopePoints envelope = ParseEnvelopeText("(0.1,1.0)S(0.4,0.8)(1.0,0.0)");
  ASSERT_EQ(envelope.points.size(), 3u);
  // Counted from 0: the "S" stands before the second point.
  EXPECT_EQ(envelope.sustain, 1);
  EXPECT_FLOAT_EQ(envelope.points[1].time, 0.4f);
  EXPECT_FLOAT_EQ(envelope.points[1].level, 0.8f);
  EXPECT_EQ(WriteEnvelopeText(envelope), "(0.100000,1.000000)S(0.400000,0.800000)(1.000000,0.000000)");
  EXPECT_EQ(WriteEnvelopeText(ParseEnvelopeText(WriteEnvelopeText(envelope))), WriteEnvelopeText(envelope));
}

TEST(EnvelopeTextTest, AtMost32000Points) {
  std::string text;
  // Five points over the limit; the surplus is dropped and the rest is kept.
  for (int i = 0; i < 32005; ++i) text += "(0.1,0.5)";
  EXPECT_EQ(ParseEnvelopeText(text).points.size(), 32000u);
}

}  // namespace
