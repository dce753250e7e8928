/*
 * Breeds settings for the Clone's parameters. The constructor fills one array per parameter and
 * applies member 0; after that a caller scores the member under test, calls Step to breed and pick
 * the next one, and calls ApplyMemberUnderTest to put its values in force. Score must come before
 * Step, because Step changes under_test_. parameters_ and arrays_ match index by index, and
 * notifications shrink both together.
 */
#include "modules/analysis/genprog_search.h"

#include <algorithm>
#include <cmath>

#include "document/cug.h"
#include "modules/analysis/genprog_spectra.h"
#include "platform/os/random.h"

namespace {

constexpr int kStride = 3;   // the window's move, and its side
constexpr int kPartnerReach = 5;
constexpr int kBestRetestMask = 0x1F;  // a draw whose low five bits are clear: 1 in 32
constexpr double kMeanScale = 0.0000390625;  // 1 / 25600

}  // namespace

GenProgSearch::GenProgSearch(CUG& clone) : clone_(static_cast<CDocOb*>(&clone)) {
  clone_->AddListener(this);
  const auto parameters = clone.NewParameterIterator();
  for (parameters->First(); !parameters->IsDone(); parameters->Next()) {
    generic_parameter* parameter = parameters->CurrentItem();
    if (parameter == nullptr || !parameter->IsPerProgram()) continue;
    std::unique_ptr<gp_array> values = parameter->NewGpArray(kPopulation);
    if (values == nullptr) continue;
    parameter->AddListener(this);
    parameters_.push_back(parameter);
    arrays_.push_back(std::move(values));
  }
  fitness_.assign(kPopulation, kUntested);
  for (const auto& values : arrays_) values->Randomise();
  ApplyMemberUnderTest();
}

GenProgSearch::~GenProgSearch() { ForgetClone(); }

void GenProgSearch::Score(const GenProgSpectra& spectra) {
  double difference = 0.0;
  for (int frame = 0; frame < GenProgSpectra::kFrames; ++frame) {
    for (int band = 0; band < GenProgSpectra::kBands; ++band) {
      difference += std::fabs(static_cast<double>(spectra.Test(frame, band)) - spectra.Original(frame, band));
    }
  }
  // A summed difference of 1280 gives 1280 / 25600, a fitness of -0.05.
  fitness_[static_cast<std::size_t>(under_test_)] = static_cast<float>(0.0 - difference * kMeanScale);
}

void GenProgSearch::Step() {
  corner_.x += kStride;
  // The corner takes 0, 3, 6 and 9 on each axis, so 16 steps make a full round.
  if (corner_.x > kRows) {
    corner_.x = 0;
    corner_.y += kStride;
    if (corner_.y > kColumns) corner_.y = 0;
  }
  const auto [worst, best] = PickWorstAndBest(fitness_, corner_);
  under_test_ = worst;
  // Two draws are dropped but still advance the shared generator, so removing them would shift the
  // later ones.
  platform::os::Rand();
  platform::os::Rand();
  // The partner lies in the 5 x 5 cells from the corner, wrapping round (9 + 3 is column 2), and
  // may be the worst or best itself.
  const int column = (corner_.x + platform::os::Rand() % kPartnerReach) % kColumns;
  const int row = (corner_.y + platform::os::Rand() % kPartnerReach) % kRows;
  const int partner = column + kColumns * row;
  if ((platform::os::Rand() & kBestRetestMask) == 0) under_test_ = best;
  // Every array gets the same three members, and the worst is bred even when the best is retested.
  for (const auto& values : arrays_) values->Crossover(worst, best, partner);
}

GenProgSearch::Pick GenProgSearch::PickWorstAndBest(std::span<const float> fitness, Point corner) {
  // The corner cell stands in when nothing passes the limits, as with NaN, which fails both
  // comparisons.
  Pick pick{corner.x % kColumns + kColumns * (corner.y % kRows), 0};
  pick.best = pick.worst;
  float lowest = 1.0f;
  float highest = -20000.0f;
  for (int dx = 0; dx < kStride; ++dx) {
    for (int dy = 0; dy < kStride; ++dy) {
      const int cell = (corner.x + dx) % kColumns + kColumns * ((corner.y + dy) % kRows);
      const float value = fitness[static_cast<std::size_t>(cell)];
      if (value < lowest) {
        lowest = value;
        pick.worst = cell;
      }
      if (value > highest) {
        highest = value;
        pick.best = cell;
      }
    }
  }
  return pick;
}

void GenProgSearch::ApplyMemberUnderTest() {
  // By index: a parameter that goes away meanwhile leaves the lists.
  for (std::size_t i = 0; i < arrays_.size(); ++i) arrays_[i]->ApplyToParameter(under_test_);
}

void GenProgSearch::OnNotify(Notifier* source, int code, void*) {
  if (code != notify_code::kGoingAway && code != notify_code::kRemoved) return;
  if (source == clone_) {
    ForgetClone();
  } else {
    Forget(source);
  }
}

void GenProgSearch::Forget(Notifier* source) {
  for (std::size_t i = 0; i < parameters_.size(); ++i) {
    if (static_cast<Notifier*>(parameters_[i]) != source) continue;
    source->RemoveListener(this);
    parameters_.erase(parameters_.begin() + static_cast<std::ptrdiff_t>(i));
    arrays_.erase(arrays_.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

// A second call, as from the destructor after the Clone has gone, finds a null clone_ and empty
// lists and does nothing.
void GenProgSearch::ForgetClone() {
  if (clone_ != nullptr) clone_->RemoveListener(this);
  clone_ = nullptr;
  for (generic_parameter* parameter : parameters_) parameter->RemoveListener(this);
  parameters_.clear();
  arrays_.clear();
}
