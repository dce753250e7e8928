// The genetic search of "GenProg" in "Program" mode: 100 candidate settings of the Clone's
// per-program parameters on a 10 x 10 torus, one gp_array per parameter. Each finished Clone
// recording scores the member under test against the Original; a 3 x 3 window then moves over
// the grid, its worst member is bred from its best and a partner near the window, and the next
// member is put on trial. Every draw is the process's 15-bit generator.
//
// A parameter that goes away (code 8 or 16) leaves the search; when the Clone goes, every one
// of its parameters leaves with it.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "document/geometry.h"
#include "document/gp_array.h"
#include "document/notifier.h"

class CUG;
class generic_parameter;
struct GenProgSpectra;

class GenProgSearch : private Notifiable {
 public:
  static constexpr int kPopulation = 100;
  static constexpr int kColumns = 10;
  static constexpr int kRows = kPopulation / kColumns;
  static constexpr float kUntested = -10000.0f;

  // Takes every per-program parameter of the Clone that gives an array (a hosted plug-in's
  // values give none), fills the arrays at random and applies member 0.
  explicit GenProgSearch(CUG& clone);
  ~GenProgSearch() override;
  GenProgSearch(const GenProgSearch&) = delete;
  GenProgSearch& operator=(const GenProgSearch&) = delete;

  struct Pick {
    int worst;
    int best;
  };
  // Over the 3 x 3 cells from the corner (columns in the outer loop, both wrapping round): the
  // lowest fitness below 1 and the highest above -20000, the first of equal ones in scan order.
  static Pick PickWorstAndBest(std::span<const float> fitness, Point corner);

  // The member under test's fitness: minus the mean absolute difference of the two recordings
  // (0 is a perfect match).
  void Score(const GenProgSpectra& spectra);
  // Moves the window, breeds its worst member and picks the next member under test.
  void Step();
  // The member under test's values to the parameters.
  void ApplyMemberUnderTest();

  int GetMemberUnderTest() const { return under_test_; }
  float GetFitness(int member) const { return fitness_[static_cast<std::size_t>(member)]; }
  std::span<const float> GetFitness() const { return fitness_; }
  Point GetScanCorner() const { return corner_; }
  int GetParameterCount() const { return static_cast<int>(arrays_.size()); }
  const gp_array& GetArray(int index) const { return *arrays_[static_cast<std::size_t>(index)]; }

 private:
  void OnNotify(Notifier* source, int code, void* extra) override;
  void Forget(Notifier* source);
  void ForgetClone();

  Notifier* clone_;
  std::vector<generic_parameter*> parameters_;
  std::vector<std::unique_ptr<gp_array>> arrays_;
  std::vector<float> fitness_;
  int under_test_ = 0;
  Point corner_{0, 0};
};
