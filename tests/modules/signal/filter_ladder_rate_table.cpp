// By hand: the ladder at every rate a host offers against its reference rate (the nearer of 44.1
// and 48 kHz in octaves), printed as a table. The ring of Resonance 10 V in cents, and the most
// difference of the small-signal response at Resonance 0 and 5 V around each cutoff, in dB (up
// to the cutoff / up to twice it). Run with --gtest_also_run_disabled_tests
// --gtest_filter='*RateTable*'.
#include <gtest/gtest.h>

#include <cstdio>

#include "ladder_rate_measure.h"

namespace {

using signal_test::ladder::MostGainDifference;
using signal_test::ladder::OctavePitch;
using signal_test::ladder::RingCents;

constexpr float kRates[] = {22050.0f, 24000.0f, 32000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f};

void PrintRates(int width) {
  std::printf("%8s", "cutoff");
  for (const float rate : kRates) std::printf(" %*.0f", width, rate);
  std::printf("\n");
}

TEST(LadderFilterRateTable, DISABLED_PrintsTheRateTable) {
  std::printf("ring at Resonance 10 V, cents against the reference\n");
  PrintRates(8);
  for (const double cutoff : {250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0}) {
    std::printf("%8.0f", cutoff);
    for (const float rate : kRates) std::printf(" %+8.2f", RingCents({{"Pitch", OctavePitch(cutoff)}, {"Resonance", "10"}}, rate));
    std::printf("\n");
  }
  for (const char* resonance : {"0", "5"}) {
    std::printf("response at Resonance %s V, most |dB| against the reference, to fc / to 2 fc\n", resonance);
    PrintRates(11);
    for (const double cutoff : {250.0, 500.0, 1000.0, 2000.0, 4000.0, 6000.0, 8000.0, 10000.0}) {
      std::printf("%8.0f", cutoff);
      const signal_test::Values values = {{"Pitch", OctavePitch(cutoff)}, {"Resonance", resonance}};
      for (const float rate : kRates) {
        std::printf(" %5.2f/%5.2f", MostGainDifference(values, rate, cutoff, 1.0),
                    MostGainDifference(values, rate, cutoff, 2.0));
      }
      std::printf("\n");
    }
  }
}

}  // namespace
