#include "modules/signal/ug_envelope.h"

#include <algorithm>
#include <cmath>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"

ug_envelope::ug_envelope() { IgnoreProgramChangeVariable() = true; }

float ug_envelope::RateIncrement(float rate, float sample_rate) {
  const double cents = static_cast<double>(rate) * 10.0 * 12000.0 * 0.1 - 8000.0;
  return static_cast<float>(1.0 / (std::exp2(cents * 0.0008333333333333334) * sample_rate));
}

int ug_envelope::SlotOf(int stage) const { return std::clamp(stage, 0, std::max(stage_slots_ - 1, 0)); }

void ug_envelope::SetupStage() {
  const int stage = current_stage_;
  UPlug* level_plug = stage >= EndStage() ? nullptr : LevelPlug(stage);
  if (stage >= EndStage()) {
    target_ = 0.0f;
  } else {
    target_ = level_plug != nullptr ? level_plug->GetCurrentSample() : fixed_levels_[SlotOf(stage)];
  }
  const bool level_streams = level_plug != nullptr && level_plug->GetState() == ST_RUN;
  ChooseGateRoutine();
  state_type state = ST_RUN;
  if (holding_) {
    if (level_streams) {
      SetStageRoutine(&ug_envelope::FollowLevelStage);
    } else if (IsOverallStreaming() && stage == sustain_stage_) {
      SetStageRoutine(&ug_envelope::ScaledHoldStage);
    } else {
      HoldStatic();
      state = ST_STATIC;
    }
  } else if (level_streams) {
    StartRamp();
    SetStageRoutine(&ug_envelope::ChaseStage);
  } else {
    const UPlug* rate = RatePlug(stage);
    if (cut_) {
      target_ = 0.0f;
      increment_ = level_ * kCutFadeRate;
      StartLinearRamp();
    } else if (rate != nullptr && rate->GetState() == ST_RUN) {
      StartRamp();
      SetStageRoutine(&ug_envelope::RateRampStage);
    } else {
      increment_ = RateIncrement(rate != nullptr ? rate->GetCurrentSample() : 0.0f, GetAudioMaster()->GetSampleRate());
      StartLinearRamp();
    }
  }
  SetOutputState(state);
}

void ug_envelope::HandlePlugState(sample_clock, connector& from, state_type state) {
  const UPlug& plug = from.GetDestination();
  if (&plug == &GatePlug()) {
    if (state == ST_RUN) {
      ChooseGateRoutine();
      return;
    }
    ApplyGate(gate_[GetSamplePosition()]);
    // The scan stopped without an edge: the stage loop takes over.
    if (IsGateScanning()) SetupStage();
    return;
  }
  if (holding_ && current_stage_ >= EndStage()) return;
  if (&plug == &OverallPlug() || &plug == RatePlug(current_stage_) || &plug == LevelPlug(current_stage_)) {
    SetupStage();
  }
}

// The direction is the stage's, taken once as it starts: taken at each call, a chased level
// that crosses the ramp just at a block's start would turn it instead of ending it, and the
// sound would depend on where the host's blocks fall.
void ug_envelope::StartRamp() {
  // A level that is not finite (a level input's NaN followed before) starts from silence.
  if (!std::isfinite(level_)) level_ = 0.0f;
  ramp_rising_ = target_ - level_ > 0.0f;
}

void ug_envelope::RateRampStage(int offset, int count) { Ramp<false>(offset, count); }

void ug_envelope::ChaseStage(int offset, int count) { Ramp<true>(offset, count); }

template <bool kChasing>
void ug_envelope::Ramp(int offset, int count) {
  const float sample_rate = GetAudioMaster()->GetSampleRate();
  const float* rate = RatePlug(current_stage_)->GetSamplePtr();  // streams, so it is there
  const float* level_input = kChasing ? LevelPlug(current_stage_)->GetSamplePtr() : nullptr;
  float target = kChasing ? level_input[offset] : target_;
  const bool rising = ramp_rising_;
  float level = level_;
  for (int i = offset; i < offset + count; ++i) {
    if constexpr (kChasing) target = level_input[i];
    // A rate that is not a number holds the level for its sample, as the slowest rate would.
    const float increment = RateIncrement(rate[i], sample_rate);
    const float step = std::isnan(increment) ? 0.0f : increment;
    level = rising ? level + step : level - step;
    if (rising ? level >= target : level <= target) {
      // The next stage starts at this sample and writes it again.
      level_ = target_ = target;
      out_[i] = target * overall_[i];
      AdvanceClock(i - offset);
      NextStage();
      return;
    }
    out_[i] = level * overall_[i];
  }
  level_ = level;
  AdvanceClock(count);
}

void ug_envelope::FollowLevelStage(int offset, int count) {
  const float* level_input = LevelPlug(current_stage_)->GetSamplePtr();
  for (int i = offset; i < offset + count; ++i) out_[i] = level_input[i] * overall_[i];
  level_ = level_input[offset + count - 1];
  AdvanceClock(count);
}
