// The genetic search of "GenProg": which parameters it takes, how it scores, how its window moves
// and picks, the draws of a step, and parameters or the Clone going away while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/cug.h"
#include "document/parameter_iterators.h"
#include "modules/analysis/genprog_search.h"
#include "modules/analysis/genprog_spectra.h"
#include "platform/os/numbers.h"
#include "platform/os/random.h"
#include "support/test_parameter.h"

namespace genprog_test {
namespace {

using test_support::TestParameter;

// A hosted plug-in's value: no array for the search.
class HostedValue : public TestParameter {
 public:
  // perProgram is set so that the null array is the only thing that can keep this parameter out of
  // the search.
  HostedValue() : TestParameter(PT_DOUBLE, "", "0") { perProgram = true; }
  std::unique_ptr<gp_array> NewGpArray(int) override { return nullptr; }
};

// A Clone whose parameters the test makes and destroys.
class ParameterSynth : public CUG {
 public:
  // Iterates over the vector itself, so the search sees the parameters in the order they were
  // added.
  std::unique_ptr<GenericIterator<generic_parameter>> NewParameterIterator() override {
    return std::make_unique<it_parameter_list>(parameters);
  }
  TestParameter& Add(int type, const char* list, bool perProgram = true) {
    auto parameter = std::make_unique<TestParameter>(type, list, "0");
    parameter->perProgram = perProgram;
    return Keep(std::move(parameter));
  }
  // The reference outlives later additions: the vector may move its pointers, but the parameter
  // stays where it is until a test erases it.
  TestParameter& Keep(std::unique_ptr<TestParameter> parameter) {
    TestParameter& kept = *parameter;
    parameters.push_back(std::move(parameter));
    return kept;
  }
  std::vector<std::unique_ptr<generic_parameter>> parameters;
};

// Tells in advance what the generator will give after this seed. It uses up those draws, so the
// caller must seed again before running the code under test.
std::vector<int> Draws(unsigned seed, int count) {
  platform::os::Srand(seed);
  std::vector<int> draws;
  for (int i = 0; i < count; ++i) draws.push_back(platform::os::Rand());
  return draws;
}

// Of five parameters three get arrays: one isn't per program and one gives no array. The
// constructor alone must already have put member 0's values into the Clone, as no step runs here.
TEST(GenProgSearch, TakesThePerProgramParametersThatGiveArraysAndAppliesMemberZero) {
  ParameterSynth synth;
  TestParameter& list = synth.Add(PT_ENUM, "range 0,50");
  TestParameter& volts = synth.Add(PT_DOUBLE, "");
  TestParameter& fixed = synth.Add(PT_DOUBLE, "", false);
  synth.Keep(std::make_unique<HostedValue>());
  TestParameter& text = synth.Add(PT_TEXT, "");
  platform::os::Srand(5);
  const GenProgSearch search(synth);
  ASSERT_EQ(search.GetParameterCount(), 3);
  EXPECT_EQ(search.GetArray(0).GetParameter(), &list);
  EXPECT_EQ(search.GetArray(1).GetParameter(), &volts);
  EXPECT_EQ(search.GetArray(2).GetParameter(), &text);
  for (const float fitness : search.GetFitness()) EXPECT_EQ(fitness, GenProgSearch::kUntested);
  EXPECT_EQ(search.GetFitness().size(), 100u);
  EXPECT_EQ(search.GetMemberUnderTest(), 0);
  EXPECT_EQ(list.value, std::to_string(search.GetArray(0).GetIntValue(0)));
  EXPECT_EQ(volts.value, platform::os::FormatFixed(search.GetArray(1).GetFloatValue(0), 6));
  EXPECT_EQ(fixed.sets, 0);
  // The text has an array and is counted, yet its value is left alone.
  EXPECT_EQ(text.sets, 0) << "texts take no part";
}

// New spectra hold equal recordings, so the score starts at 0. Then the frames differ by +0.5 and
// -0.5 in turn: a signed mean would cancel out, the absolute one gives 0.5.
TEST(GenProgSearch, ScoresMinusTheMeanAbsoluteDifference) {
  ParameterSynth synth;
  GenProgSearch search(synth);
  auto spectra = std::make_unique<GenProgSpectra>();
  search.Score(*spectra);
  EXPECT_EQ(search.GetFitness(0), 0.0f) << "identical recordings";
  for (int frame = 0; frame < GenProgSpectra::kFrames; ++frame) {
    for (int band = 0; band < GenProgSpectra::kBands; ++band) spectra->SetTest(frame, band, frame % 2 ? 0.5f : -0.5f);
  }
  search.Score(*spectra);
  EXPECT_FLOAT_EQ(search.GetFitness(0), -0.5f);
}

// The corner moves 3 columns a step, and 3 rows once the column passes 9. It starts at (0, 0) and
// moves before it is used, so the first step works at (3, 0) and the sixteenth is back at the
// start.
TEST(GenProgSearch, ItsWindowVisitsSixteenCornersAndReturns) {
  ParameterSynth synth;
  GenProgSearch search(synth);
  const Point corners[] = {{3, 0}, {6, 0}, {9, 0}, {0, 3}, {3, 3}, {6, 3}, {9, 3}, {0, 6},
                           {3, 6}, {6, 6}, {9, 6}, {0, 9}, {3, 9}, {6, 9}, {9, 9}, {0, 0}};
  for (const Point corner : corners) {
    search.Step();
    EXPECT_EQ(search.GetScanCorner(), corner);
  }
}

// A member's index is column + 10 x row, so corner (3, 0) is member 3 and its window of three by
// three holds 3 to 5, 13 to 15 and 23 to 25.
TEST(GenProgSearch, PicksTheWorstAndBestOfItsWindowTheFirstOfEqualOnes) {
  std::vector<float> fitness(100, -1.0f);
  const auto pick = [&](Point corner) { return GenProgSearch::PickWorstAndBest(fitness, corner); };
  // All equal: the corner itself.
  EXPECT_EQ(pick({3, 0}).worst, 3);
  EXPECT_EQ(pick({3, 0}).best, 3);
  // Columns come first: (4, 0) before (3, 1).
  fitness[4] = fitness[13] = -5.0f;
  fitness[5] = fitness[23] = 0.0f;
  // Member 13 is at (3, 1) and member 4 at (4, 0). Both hold -5, and 13 wins because column 3 is
  // searched to its bottom before column 4. In the same way 23 at (3, 2) beats 5 at (5, 0).
  EXPECT_EQ(pick({3, 0}).worst, 13);
  EXPECT_EQ(pick({3, 0}).best, 23);
  // The window wraps round both ways: from (9, 9) it holds columns 9, 0, 1 of rows 9, 0, 1.
  fitness[0] = -7.0f;
  fitness[91] = -0.5f;
  EXPECT_EQ(pick({9, 9}).worst, 0);
  // Member 91 is column 1 of row 9, in the window only because the columns wrap.
  EXPECT_EQ(pick({9, 9}).best, 91);
  // Nothing below 1 or above -20000: the corner stands for both.
  std::fill(fitness.begin(), fitness.end(), -30000.0f);
  // Corner (6, 3) is member 6 + 10 x 3 = 36.
  EXPECT_EQ(pick({6, 3}).best, 36);
  std::fill(fitness.begin(), fitness.end(), 2.0f);
  EXPECT_EQ(pick({6, 3}).worst, 36);
}

// The order of draws is part of the behaviour: 0 and 1 go unused, 2 and 3 choose the partner, 4
// the retest, 5 the parent and 6 the change to the value. Draw 7 is kept to show where the step
// stopped.
TEST(GenProgSearch, AStepDrawsTwiceForNothingThenThePartnerTheRetestAndEachCrossover) {
  ParameterSynth synth;
  synth.Add(PT_DOUBLE, "");
  platform::os::Srand(11);
  GenProgSearch search(synth);
  const gp_array& values = search.GetArray(0);
  // A copy from before the step, which overwrites the child's value in place.
  std::vector<double> before;
  for (int m = 0; m < 100; ++m) before.push_back(values.GetFloatValue(m));
  // Every fitness equal: the corner (3, 0) is both worst and best, so the child keeps its own
  // value or takes the partner's.
  const unsigned seed = 77;
  const std::vector<int> draw = Draws(seed, 8);
  // Seeded again, because Draws has already used up the sequence.
  platform::os::Srand(seed);
  search.Step();
  // The partner lies up to 4 columns and 4 rows from the corner, with the column wrapping at 10.
  // Draws of 14 and 8 give column 7 and row 3, member 37.
  const int partner = (3 + draw[2] % 5) % 10 + 10 * (draw[3] % 5);
  // True when the low five bits are all 0, as for a draw of 64.
  const bool retest = (draw[4] & 31) == 0;
  EXPECT_EQ(search.GetMemberUnderTest(), 3) << (retest ? "the best" : "the worst");
  // Above one half the child keeps the best member's value, here its own; otherwise it takes the
  // partner's.
  const double parent = draw[5] / 32767.0 > 0.5 ? before[3] : before[static_cast<std::size_t>(partner)];
  // The change is at most 0.0025 either way: a draw of 32767 adds 0.5 x 0.005.
  EXPECT_DOUBLE_EQ(values.GetFloatValue(3), parent + (draw[6] / 32767.0 - 0.5) * 0.005);
  for (int m = 0; m < 100; ++m) {
    if (m != 3) {
      EXPECT_EQ(values.GetFloatValue(m), before[static_cast<std::size_t>(m)]) << m;
    }
  }
  EXPECT_EQ(platform::os::Rand(), draw[7]) << "no draw more";
}

// Erasing destroys the parameter, and its array must go with it. The one left moves down to index
// 0, and a step with one apply sets it exactly once more.
TEST(GenProgSearch, AParameterThatGoesAwayLeavesTheSearch) {
  ParameterSynth synth;
  synth.Add(PT_DOUBLE, "");
  TestParameter& kept = synth.Add(PT_ENUM, "range 0,9");
  GenProgSearch search(synth);
  ASSERT_EQ(search.GetParameterCount(), 2);
  synth.parameters.erase(synth.parameters.begin());
  ASSERT_EQ(search.GetParameterCount(), 1);
  EXPECT_EQ(search.GetArray(0).GetParameter(), &kept);
  const int sets = kept.sets;
  search.Step();
  search.ApplyMemberUnderTest();
  EXPECT_EQ(kept.sets, sets + 1);
}

// Two ways to lose the Clone. In the first its parameters still exist, so the count of sets can
// show that none is touched; in the second they are destroyed with it, and stepping and applying
// must work with no arrays at all.
TEST(GenProgSearch, TheCloneGoingAwayTakesEveryParameterOut) {
  ParameterSynth removed;
  TestParameter& volts = removed.Add(PT_DOUBLE, "");
  GenProgSearch search(removed);
  static_cast<CDocOb&>(removed).Notify(notify_code::kRemoved);  // taken out of its container
  EXPECT_EQ(search.GetParameterCount(), 0);
  const int sets = volts.sets;
  search.Step();
  search.ApplyMemberUnderTest();
  EXPECT_EQ(volts.sets, sets) << "never used again";

  auto destroyed = std::make_unique<ParameterSynth>();
  destroyed->Add(PT_ENUM, "range 0,3");
  auto outlived = std::make_unique<GenProgSearch>(*destroyed);
  destroyed.reset();
  EXPECT_EQ(outlived->GetParameterCount(), 0);
  outlived->Step();
  outlived->ApplyMemberUnderTest();
}

}  // namespace
}  // namespace genprog_test
