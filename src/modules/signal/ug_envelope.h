// Envelopes whose stages take their speed from rate inputs (a voltage, exponential law: higher is
// slower) and their targets from level inputs or fixed levels: "ADSR" and "8 Stage Env".
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "modules/signal/ug_envelope_base.h"

class ug_envelope : public ug_envelope_base {
 public:
  static constexpr int kMaxStages = 8;

  // Rate envelopes keep their settings through program changes.
  ug_envelope();

  void HandlePlugState(sample_clock time, connector& from, state_type state) override;
  void SetupStage() override;

  // The per-sample step of a ramp at a rate input sample (1.0 = 10 V): a full-scale sweep lasts
  // 2^(V - 20/3) seconds, about 9.8 ms at 0 V, 0.31 s at 5 V and 10.1 s at 10 V.
  static float RateIncrement(float rate, float sample_rate);

 protected:
  // The stage's plugs; the index is held to the stage slots. The level plug is null where the
  // stage goes to its fixed level; a stage without a rate plug ramps as at 0 V.
  UPlug* RatePlug(int stage) const { return rate_plugs_[SlotOf(stage)]; }
  UPlug* LevelPlug(int stage) const { return level_plugs_[SlotOf(stage)]; }

  std::array<float, kMaxStages> fixed_levels_{};
  std::array<UPlug*, kMaxStages> rate_plugs_{};
  std::array<UPlug*, kMaxStages> level_plugs_{};

 private:
  int SlotOf(int stage) const;
  void StartRamp();
  void RateRampStage(int offset, int count);
  void ChaseStage(int offset, int count);
  void FollowLevelStage(int offset, int count);
  // Moves the level toward the target at the rate input's speed, the target being fixed or the
  // level input's samples; stops at the sample that reaches it.
  template <bool kChasing>
  void Ramp(int offset, int count);

  bool ramp_rising_ = false;  // the streaming ramp's direction, taken as its stage starts
};

// "ADSR": attack to full level, decay to "Sustain" (held while the gate is high), release to 0.
class ug_adsr : public ug_envelope {
 public:
  enum Plug { kGate, kAttack, kDecay, kSustain, kRelease, kOverallLevel, kSignalOut };

  ug_adsr();
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_adsr>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
};

// "8 Stage Env": stages 0 to "End Seg" - 1 go to their levels at their rates, the "End Seg"
// stage to 0; "Sus Seg" holds while the gate is high.
class ug_8_stage : public ug_envelope {
 public:
  enum Plug { kGate, kFirstRate, kFirstLevel, kOverallLevel = 17, kSignalOut, kSusSeg, kEndSeg };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_8_stage>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
};
