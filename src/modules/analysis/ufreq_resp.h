#pragma once
// "Freq Response Test": the plugs of a frequency-response measurement, and no measurement. Its
// open joins nothing, so it never runs: its outputs stay silent and at rest, and what its sources
// send it is dropped rather than kept.

#include <array>
#include <memory>
#include <vector>

#include "engine/ug_base.h"

class UFreqResp : public ug_base {
 public:
  static constexpr int kPoints = 100;
  static constexpr int kCurves = 10;
  // One point of every curve, and room the measurement never used.
  using ResultRow = std::array<int, 12>;
  using Results = std::array<ResultRow, kPoints>;

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<UFreqResp>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override {}

  // Window thread, engine not running: the panel's results, or null.
  void SetResults(Results* results) { results_ = results; }
  const Results* GetResults() const { return results_; }

 private:
  Results* results_ = nullptr;
};
