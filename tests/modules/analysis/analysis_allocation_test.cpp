// On a warm engine the analyser's capture, analysis and wait for its panel, and the two test
// fixtures, allocate nothing. A program of its own: support/allocation_counter.cpp replaces the
// global allocation functions.
#include <gtest/gtest.h>

#include <vector>

#include "analyser_patch.h"
#include "modules/analysis/ufreq_resp.h"
#include "modules/analysis/uthrasher.h"
#include "support/allocation_counter.h"

namespace analysis_test {
namespace {

TEST(AnalysisAllocation, SteadyStateProcessingAllocatesNothing) {
  AnalyserPatch patch;
  engine_test::EngineBench& bench = patch.bench;
  bench.FeedSine(patch.analyser, "Signal in", 1000.0, 0.5);
  auto& test = bench.Add<UFreqResp>();
  engine_test::ConstantFeed& toggled = bench.FeedConstant(test, "Signal in", 0.0f);
  bench.FeedSine(bench.Add<UThrasher>(), "Signal in", 300.0, 0.5);

  // The window thread takes every other refresh late, so the analyser also waits for it.
  std::vector<Refreshable*>& refreshes = bench.GetApplication().refreshes;
  refreshes.reserve(1 << 16);
  int block = 0;
  std::size_t refreshed = 0;
  bench.before_block = [&](int) {
    if (++block % 2 == 0) {
      refreshed += refreshes.size();
      patch.RunRefreshes();
    }
    toggled.SetAt(bench.Now() + 7, static_cast<float>(block % 2));
  };
  bench.Run(100 * 128);  // warm up
  refreshed = 0;
  EXPECT_EQ(engine_test::CountAllocations([&] { bench.Run(3000 * 128); }), 0);
  EXPECT_GT(refreshed, 300u) << "an analysis about every ten blocks";
}

}  // namespace
}  // namespace analysis_test
