/*
 * Checks the interpolation weights that a module fetches through its audio master, reading them
 * one row of taps per phase. The fixture sets the master before a test asks for the table, and the
 * table itself lives in the application's lookup tables. Expected values come from a separate
 * double-precision kernel, divided by its row sum because the stored rows add up to one.
 */
#include "engine/sinc_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/ov_audio_master.h"
#include "engine/ug_base.h"
#include "engine/ulookup.h"
#include "support/fake_application.h"

namespace engine_test {
namespace {

class SincUser : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<SincUser>(); }
};

class SincTableTest : public ::testing::Test {
 protected:
  SincTableTest() { module.SetAudioMaster(&master); }
  const float* Row(int phase) { return module.GetSincTable() + kSincTaps * phase; }

  // Declared in order of need: the master is built on the application and the module uses the
  // master, so destruction runs the other way round.
  FakeApplication app;
  OvAudioMaster master{app};
  SincUser module;
};

// The un-normalised kernel: sinc(x) under cos^2(pi x / 8), x = 3 - j + p / 32.
double Kernel(int phase, int tap) {
  const double x = 3.0 - tap + phase / 32.0;
  // Avoids 0/0 at the peak. Every p / 32 is exact in binary, so the comparison hits: phase 0 at
  // tap 3 and phase 32 at tap 4 both give x = 0.
  if (x == 0.0) return 1.0;
  const double window = std::cos(std::numbers::pi * x / 8.0);
  return window * window * std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

TEST_F(SincTableTest, IsMadeOnceAndShared) {
  const float* data = module.GetSincTable();
  ULookup& table = app.GetLookupTables().GetFloatTable(kSincTableName, -1);
  EXPECT_TRUE(table.IsReady());
  EXPECT_EQ(table.GetSize(), kSincTableSize);
  EXPECT_EQ(table.GetData(), data);
  EXPECT_EQ(module.GetSincTable(), data);
}

TEST_F(SincTableTest, EveryEntryIsAFiniteNormalNumber) {
  const float* data = module.GetSincTable();
  for (int i = 0; i < kSincTableSize; ++i) {
    EXPECT_TRUE(std::isfinite(data[i])) << i;
    // Exact zeros pass, as they classify as FP_ZERO.
    EXPECT_NE(std::fpclassify(data[i]), FP_SUBNORMAL) << i;
  }
}

TEST_F(SincTableTest, EveryPhaseSumsToOne) {
  for (int p = 0; p < kSincPhases; ++p) {
    double sum = 0.0;
    for (int j = 0; j < kSincTaps; ++j) sum += Row(p)[j];
    EXPECT_NEAR(sum, 1.0, 1e-6) << "phase " << p;
  }
}

TEST_F(SincTableTest, WeightsFollowTheWindowedKernel) {
  for (int p = 0; p < 32; ++p) {
    double sum = 0.0;
    for (int j = 0; j < kSincTaps; ++j) sum += Kernel(p, j);
    for (int j = 0; j < kSincTaps; ++j) {
      EXPECT_NEAR(Row(p)[j], Kernel(p, j) / sum, 2e-6) << "phase " << p << " tap " << j;
    }
  }
}

TEST_F(SincTableTest, PhaseZeroPeaksAtItsCentre) {
  double raw_sum = 0.0;
  for (int j = 0; j < kSincTaps; ++j) raw_sum += Kernel(0, j);
  EXPECT_NEAR(Row(0)[3], 1.0 / raw_sum, 1e-6);
  for (int j = 0; j < kSincTaps; ++j) EXPECT_LE(std::fabs(Row(0)[j]), Row(0)[3]);
}

TEST_F(SincTableTest, PhaseThirtyTwoIsPhaseZeroOneTapLater) {
  // Here x = 3 - 0 + 32/32 = 4, where the window is cos^2(pi / 2) = 0. The entry must be exactly
  // zero, without rounding residue.
  EXPECT_EQ(Row(32)[0], 0.0f);
  for (int j = 0; j < 7; ++j) EXPECT_NEAR(Row(32)[j + 1], Row(0)[j], 1e-6) << j;
}

TEST_F(SincTableTest, TheHalfwayPhaseIsSymmetric) {
  // Tap j lies at x = 3.5 - j and tap 7 - j at its negative, for example 0.5 and -0.5 for taps 3
  // and 4, and the kernel is even.
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(Row(16)[j], Row(16)[7 - j], 1e-6) << j;
}

}  // namespace
}  // namespace engine_test
