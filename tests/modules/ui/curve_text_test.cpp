// The curve of "WaveShaper": its text read into points (to the pixel, damaged texts included),
// written back, and the table filled from the points.
#include <gtest/gtest.h>

#include <string>

#include "engine/ulookup.h"
#include "modules/ui/curve_points.h"
#include "platform/os/numbers.h"
#include "stepped_curve.h"

namespace {

// Curve texts are parsed over an existing set of eleven points, and a 514-entry table is filled
// from the lines between them. A volt is 10 pixels, with 0 V at pixel 50 and y running downwards;
// the table holds volts divided by 10 and spreads the panel's width over entries 0 to 512. Each
// case starts from the identity points, because ParseCurveText leaves points without a pair as
// they were.
ULookup FilledTable(const CurvePoints& points) {
  ULookup table;
  table.SetSize(514);
  FillCurveTable(points, table);
  return table;
}

TEST(CurveTextTest, EveryOneDecimalVoltReadsToItsPixel) {
  // For "-4.9", tenths is -49, giving x = 1 and y = 99. Written back, the first pair takes 2 * 4 +
  // 3 = 11 characters.
  for (int tenths = -50; tenths <= 50; ++tenths) {
    const std::string volts = platform::os::FormatFixed(tenths * 0.1, 1, 3);
    SCOPED_TRACE(volts);
    CurvePoints points = IdentityCurvePoints();
    ParseCurveText("(" + volts + "," + volts + ")", points);
    EXPECT_EQ(points[0].x, tenths + 50);
    EXPECT_EQ(points[0].y, 50 - tenths);
    EXPECT_EQ(WriteCurveText(points).substr(0, volts.size() * 2 + 3), "(" + volts + "," + volts + ")");
  }
}

TEST(CurveTextTest, DamagedAndShortTexts) {
  CurvePoints points = IdentityCurvePoints();
  ParseCurveText("(-5.0,1.0)(-4.0,9.5)", points);  // two pairs: the rest keep theirs
  EXPECT_EQ(points[0], (CurvePoint{0, 40}));
  // 9.5 V would be pixel 50 - 95 = -45, so y stops at 0.
  EXPECT_EQ(points[1], (CurvePoint{10, 0})) << "held inside the panel";
  EXPECT_EQ(points[2], IdentityCurvePoints()[2]);

  std::string twelve = kSteppedCurve;
  twelve += "(9.0,9.0)";
  points = IdentityCurvePoints();
  ParseCurveText(twelve, points);
  EXPECT_EQ(WriteCurveText(points), kSteppedCurve) << "pairs past the eleventh are ignored";

  points = IdentityCurvePoints();
  ParseCurveText("(1e300,-1e300)(nan,inf)", points);
  EXPECT_EQ(points[0], (CurvePoint{50, 50})) << "numbers beyond float range read 0";
  EXPECT_EQ(points[1], (CurvePoint{50, 50}));
}

TEST(CurveTextTest, TableOfTheIdentityAndOfASteppedCurve) {
  const ULookup identity = FilledTable(IdentityCurvePoints());
  EXPECT_FLOAT_EQ(identity.GetValue(0), -0.5f);
  EXPECT_NEAR(identity.GetValue(511), 0.4981f, 1e-4f);
  EXPECT_FLOAT_EQ(identity.GetValue(512), 0.5f) << "continues the last step";
  EXPECT_EQ(identity.GetValue(513), 0.0f) << "not written";

  CurvePoints points = IdentityCurvePoints();
  ParseCurveText(kSteppedCurve, points);
  const ULookup stepped = FilledTable(points);
  const float expected[] = {-0.2f, -0.174806f, 0.0f, 0.175194f, 0.2f};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(stepped.GetValue(i * 128), expected[i], 1e-6f) << i * 128;
  EXPECT_EQ(stepped.GetValue(513), 0.0f);

  // The middle point up by 1 V changes the entries of the two lines beside it.
  points = IdentityCurvePoints();
  points[5].y = 40;
  const ULookup raised = FilledTable(points);
  EXPECT_FLOAT_EQ(raised.GetValue(256), 0.1f);
  for (int i = 0; i < 514; ++i) {
    // The lines beside point 5 run from x = 40 to 60, which is entry 204.8 to 307.2, so 205 to 307
    // may change. The others must match exactly.
    if (i < 205 || i > 307) {
      EXPECT_EQ(raised.GetValue(i), identity.GetValue(i)) << i;
    }
  }
}

}  // namespace
