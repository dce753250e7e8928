// The machinery every gate-driven envelope shares: gate edges, the advance through the stages
// with a sustain stage, the quick fade of a cut voice, and stage routines that move the level
// toward a target and write level x overall level. Subclasses say what each stage's target and
// speed are (SetupStage).
#pragma once

#include "engine/ug_control.h"

class ug_envelope_base : public ug_control {
 public:
  // The fade of a cut voice: the level falls by this share of itself per sample, to 0 in about
  // 15 samples.
  static constexpr float kCutFadeRate = 0.06666667f;

  ug_envelope_base();

  void HandleEvent(ug_event& event) override;
  void Wake(sample_clock time) override;
  void Open() override;

  // Prepares the current stage: target, stage routine, output state.
  virtual void SetupStage() = 0;
  // Moves on when the stage allows it, then SetupStage.
  virtual void NextStage();

  // The cut of a stolen voice (UET_NOTE_CUT): fades out at once and ends at the end stage.
  void NoteCut();

  int GetCurrentStage() const { return current_stage_; }
  float GetLevel() const { return level_; }

 protected:
  using StageRoutine = void (ug_envelope_base::*)(int offset, int count);

  template <class Envelope>
  void SetStageRoutine(void (Envelope::*routine)(int, int)) {
    stage_routine_ = static_cast<StageRoutine>(routine);
  }
  // The end stage held to the stage slots: the value comes from a plug of the project.
  int EndStage() const;
  bool IsGateScanning() const { return gate_scanning_; }
  bool IsGateStreaming() const { return gate_plug_->GetState() == ST_RUN; }
  bool IsOverallStreaming() const { return overall_plug_->GetState() == ST_RUN; }
  float CurrentOverall() const { return overall_[GetSamplePosition()]; }
  // The per-sample routine for the gate's state: the gate scan while it streams.
  void ChooseGateRoutine();
  // Applies a gate value: a rising edge restarts at stage 0, a falling one releases.
  void ApplyGate(float gate);
  // The linear ramp toward the target from the present level, at increment_'s speed; the
  // routine by whether "Overall Level" streams.
  void StartLinearRamp();
  // Holds the level at the target: the static routine, toward sleep.
  void HoldStatic();
  void SetOutputState(state_type state);
  void AdvanceClock(int samples);

  // Stage routines: each handles samples from offset on and advances the clock by what it
  // handled; it may stop early after NextStage, and the stage loop goes on with the next stage.
  void IdleStage(int offset, int count);
  void ScaledHoldStage(int offset, int count);
  void LinearRampMovingOverall(int offset, int count);
  void LinearRampConstantOverall(int offset, int count);
  void StaticStage(int offset, int count);

  UPlug& GatePlug() const { return *gate_plug_; }
  UPlug& OverallPlug() const { return *overall_plug_; }

  short sustain_stage_ = -1;
  short end_stage_ = 7;
  short current_stage_ = 7;  // -1 just before stage 0 begins
  short stage_slots_ = 8;
  int countdown_ = 0;
  // 0 while holding; 1.0 when a stage begins, then the linear ramps' per-sample step.
  float increment_ = 0.0f;
  // The current stage holds rather than runs a segment. Kept apart from increment_: a segment's
  // step may be 0 (a rate-0 segment, which still runs for its one sample), and a stage that is set
  // up again within it must not take that for a hold.
  bool holding_ = true;
  float level_ = 0.0f;
  float scaled_increment_ = 0.0f;
  float scaled_level_ = 0.0f;
  float overall_level_ = 0.0f;  // "Overall Level" at the last stage set-up
  float target_ = 0.0f;
  bool gate_high_ = false;
  bool released_ = true;
  bool cut_ = false;
  float* out_ = nullptr;
  float* overall_ = nullptr;
  float* gate_ = nullptr;

 private:
  void StageLoop(int offset, int count);
  void GateScan(int offset, int count);
  void RegisterWithNoteSource();

  StageRoutine stage_routine_ = &ug_envelope_base::IdleStage;
  UPlug* out_plug_ = nullptr;
  UPlug* gate_plug_ = nullptr;
  UPlug* overall_plug_ = nullptr;
  bool gate_scanning_ = false;
};
