// "Peak Follower": follows the level of its input, rising at the "Attack" rate and falling at
// the "Decay" rate (1 ms per volt). It never sleeps.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_base.h"

class ug_peak_det : public ug_base {
 public:
  enum Plug { kSignalIn, kAttack, kDecay, kSignalOut };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_peak_det>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  // exp(-100 / (rate x time)), the time in sample units held to at least 0.001 (0.01 ms).
  static float Coefficient(float time, float sample_rate);

 private:
  template <bool kRatesStream>
  void FollowRoutine(int offset, int count);

  float* in_ = nullptr;
  float* attack_ = nullptr;
  float* decay_ = nullptr;
  float* out_ = nullptr;
  float level_ = 0.0f;
  float attack_coefficient_ = 0.0f;
  float decay_coefficient_ = 0.0f;
  float sample_rate_ = 44100.0f;
};
