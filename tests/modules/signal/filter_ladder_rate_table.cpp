// By hand: the ladder at every rate a host offers against its reference rate (the nearer of 44.1
// and 48 kHz in octaves), printed as a table. The ring of Resonance 10 V in cents, and the most
// difference of the small-signal magnitude response at Resonance 0 and 5 V around each cutoff, in
// dB. Run with --gtest_also_run_disabled_tests --gtest_filter='*RateTable*'.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "filter_patch.h"
#include "ladder_rate_measure.h"
#include "modules/signal/ug_filter_biquad.h"

namespace {

using signal_test::ladder::GainDb;
using signal_test::ladder::ImpulseResponse;
using signal_test::ladder::OctavePitch;
using signal_test::ladder::ReferenceOf;
using signal_test::ladder::RingCents;

TEST(LadderFilterRateTable, DISABLED_PrintsTheRateTable) {
  const float rates[] = {22050.0f, 24000.0f, 32000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f};
  const double ring_cutoffs[] = {250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0};
  const double response_cutoffs[] = {250.0, 500.0, 1000.0, 2000.0, 4000.0, 6000.0, 8000.0, 10000.0};
  std::printf("ring at Resonance 10 V, cents against the reference\n%8s", "cutoff");
  for (const float rate : rates) std::printf(" %8.0f", rate);
  std::printf("\n");
  for (const double cutoff : ring_cutoffs) {
    std::printf("%8.0f", cutoff);
    for (const float rate : rates) std::printf(" %+8.2f", RingCents(cutoff, rate));
    std::printf("\n");
  }
  for (const char* resonance : {"0", "5"}) {
    std::printf("response at Resonance %s V, most |dB| against the reference (probes to fc / to 2 fc, below 0.45 fs and "
                "above -40 dB)\n%8s",
                resonance, "cutoff");
    for (const float rate : rates) std::printf(" %11.0f", rate);
    std::printf("\n");
    for (const double cutoff : response_cutoffs) {
      std::printf("%8.0f", cutoff);
      for (const float rate : rates) {
        const float reference = ReferenceOf(rate);
        const signal_test::Values values = {{"Pitch", OctavePitch(cutoff)}, {"Resonance", resonance}};
        const std::vector<float> here = ImpulseResponse(values, rate);
        const std::vector<float> there = ImpulseResponse(values, reference);
        double most = 0.0;
        double most_below = 0.0;
        for (const double share : {0.25, 0.5, 0.71, 1.0, 1.41, 2.0}) {
          const double frequency = share * cutoff;
          if (frequency > 0.45 * std::min(rate, reference)) continue;
          const double expected = GainDb(there, frequency, reference);
          if (expected < -40.0) continue;
          most = std::max(most, std::fabs(GainDb(here, frequency, rate) - expected));
          if (share <= 1.0) most_below = most;
        }
        std::printf(" %5.2f/%5.2f", most_below, most);
      }
      std::printf("\n");
    }
  }
}

}  // namespace
