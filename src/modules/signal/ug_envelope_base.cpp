/*
 * Splits each block where the gate turns or a stage ends, so that envelope stages change at the
 * exact sample. A gate edge reaches ApplyGate, from GateScan while the gate streams or else from a
 * subclass's plug handler; NextStage then steps on and calls SetupStage, which installs a stage
 * routine. StageLoop calls that routine until the sample clock has covered the span. Open has to
 * come first, as the rest uses the pointers it fetches.
 */
#include "modules/signal/ug_envelope_base.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/engine_container.h"
#include "engine/voice.h"
#include "engine/voice_driving_source.h"

namespace {

UPlug& DeclaredPlug(ug_base& module, const char* name) {
  UPlug* plug = module.GetPlugByName(name);
  if (plug == nullptr) throw std::logic_error(std::string("an envelope declares no \"") + name + "\" plug");
  return *plug;
}

}  // namespace

ug_envelope_base::ug_envelope_base() { SetProcessRoutine(&ug_envelope_base::StageLoop); }

// With 8 slots a setting of 12 gives 7, and a negative one gives 0.
int ug_envelope_base::EndStage() const {
  return std::clamp<int>(end_stage_, 0, std::max(stage_slots_ - 1, 0));
}

void ug_envelope_base::Open() {
  ug_control::Open();
  RegisterWithNoteSource();
  // A hold at the end stage is the idle state: nothing ramps until a rising gate restarts the
  // stages.
  increment_ = 0.0f;
  holding_ = true;
  current_stage_ = static_cast<short>(EndStage());
  out_plug_ = &DeclaredPlug(*this, "Signal Out");
  gate_plug_ = &DeclaredPlug(*this, "Gate");
  overall_plug_ = &DeclaredPlug(*this, "Overall Level");
  out_ = out_plug_->GetSamplePtr();
  gate_ = gate_plug_->GetSamplePtr();
  overall_ = overall_plug_->GetSamplePtr();
  ResetSleepCounter();
  SetupStage();
}

void ug_envelope_base::RegisterWithNoteSource() {
  const EngineContainer* parent = GetParent();
  if (parent == nullptr || GetVoiceNumber() < 0 || GetVoiceNumber() >= parent->GetVoiceCount()) return;
  if (auto* source = dynamic_cast<VoiceDrivingSource*>(GetVoice().GetNoteSource())) {
    source->RegisterEnvelope(*this);
  }
}

void ug_envelope_base::HandleEvent(ug_event& event) {
  if (event.type == UET_NOTE_CUT) {
    NoteCut();
  } else {
    ug_control::HandleEvent(event);
  }
}

// cut_ is set before NextStage because it lets a sustain stage end while its gate is still high.
// An envelope already silent at its end stage has nothing to fade. With released_ set, the gate's
// later fall changes nothing and its next rise starts at stage 0.
void ug_envelope_base::NoteCut() {
  released_ = true;
  if (current_stage_ < EndStage() || level_ != 0.0f) {
    current_stage_ = static_cast<short>(EndStage() - 1);
    cut_ = true;
    NextStage();
  }
}

// A reused voice starts from silence.
void ug_envelope_base::Wake(sample_clock time) {
  ug_control::Wake(time);
  level_ = 0.0f;
  increment_ = 0.0f;
  holding_ = true;
  current_stage_ = static_cast<short>(EndStage());
  Resume();
  SetupStage();
}

// Acts on edges: a value on the same side as the last one returns at once, and exactly 0 counts as
// low.
void ug_envelope_base::ApplyGate(float gate) {
  const bool high = gate > 0.0f;
  if (high == gate_high_) return;
  gate_high_ = high;
  if (high) {
    if (!released_) return;
    cut_ = false;
    released_ = false;
    current_stage_ = -1;  // stage 0 starts from the present level
    NextStage();
  } else {
    if (released_) return;
    released_ = true;
    // From any stage but the sustain stage the end stage follows at once.
    if (current_stage_ != sustain_stage_ || sustain_stage_ >= EndStage()) {
      // One below the end, as NextStage adds one: 6 for an end stage of 7. A release from the
      // sustain stage skips this and plays the stages between.
      current_stage_ = static_cast<short>(EndStage() - 1);
    }
    NextStage();
  }
}

void ug_envelope_base::NextStage() {
  increment_ = 0.0f;
  holding_ = true;
  if (current_stage_ >= EndStage()) {
    cut_ = false;
  } else if (current_stage_ != sustain_stage_ || !(gate_[GetSamplePosition()] > 0.0f) || cut_) {
    ++current_stage_;
    increment_ = 1.0f;
    holding_ = false;
  }
  // A static hold may have left the sleep routine installed, so the loop is set again; a streaming
  // gate keeps its scan.
  if (!IsGateStreaming()) {
    SetProcessRoutine(&ug_envelope_base::StageLoop);
    gate_scanning_ = false;
  }
  SetupStage();
}

void ug_envelope_base::ChooseGateRoutine() {
  gate_scanning_ = IsGateStreaming();
  if (gate_scanning_) {
    SetProcessRoutine(&ug_envelope_base::GateScan);
  } else {
    SetProcessRoutine(&ug_envelope_base::StageLoop);
  }
}

void ug_envelope_base::StartLinearRamp() {
  increment_ = std::copysign(increment_, target_ - level_);
  const float steps = (target_ - level_) / increment_;
  // Truncated toward zero; at least one sample, also for a quotient that is not finite.
  constexpr float kMostSteps = static_cast<float>(std::numeric_limits<int>::max() / 2);
  countdown_ = std::isfinite(steps) ? static_cast<int>(std::min(steps, kMostSteps)) : 0;
  countdown_ = std::max(countdown_, 1);
  overall_level_ = CurrentOverall();
  scaled_increment_ = overall_level_ * increment_;
  scaled_level_ = overall_level_ * level_;
  if (IsOverallStreaming()) {
    SetStageRoutine(&ug_envelope_base::LinearRampMovingOverall);
  } else {
    SetStageRoutine(&ug_envelope_base::LinearRampConstantOverall);
  }
}

void ug_envelope_base::HoldStatic() {
  overall_level_ = CurrentOverall();
  level_ = target_;
  SetStageRoutine(&ug_envelope_base::StaticStage);
  ResetSleepCounter();
}

void ug_envelope_base::SetOutputState(state_type state) { out_plug_->SetState(GetSampleClock(), state); }

void ug_envelope_base::AdvanceClock(int samples) {
  SetSampleClock(GetSampleClock() + static_cast<sample_clock>(samples));
}

// Each stage routine advances the clock by the samples it handled; a stage change inside the span
// goes on with the next stage's routine.
void ug_envelope_base::StageLoop(int offset, int count) {
  const sample_clock start = GetSampleClock();
  const sample_clock end = start + static_cast<sample_clock>(count);
  // A 10-sample ramp in a span of 64 returns after 10; the next call finds the countdown at 0 and
  // just changes the stage, and the one after gets 54 samples.
  for (sample_clock now = start; now < end; now = GetSampleClock()) {
    const int done = static_cast<int>(now - start);
    (this->*stage_routine_)(offset + done, count - done);
  }
}

void ug_envelope_base::GateScan(int offset, int count) {
  int done = 0;
  for (int i = 0; i < count; ++i) {
    const float gate = gate_[offset + i];
    if ((gate > 0.0f) != gate_high_) {
      // The old stage handles the samples before the edge, which also brings the clock to it: a
      // rise at sample 20 of 64 gives runs of 20 and 44.
      StageLoop(offset + done, i - done);
      ApplyGate(gate);
      done = i;
    }
  }
  StageLoop(offset + done, count - done);
}

// The clock must move even though nothing is written, or StageLoop would not end.
void ug_envelope_base::IdleStage(int, int count) { AdvanceClock(count); }

void ug_envelope_base::ScaledHoldStage(int offset, int count) {
  for (int i = offset; i < offset + count; ++i) out_[i] = level_ * overall_[i];
  AdvanceClock(count);
}

void ug_envelope_base::LinearRampMovingOverall(int offset, int count) {
  if (countdown_ == 0) {
    NextStage();
    return;
  }
  const int n = std::min(count, countdown_);
  float level = level_;
  for (int i = offset; i < offset + n; ++i) {
    level += increment_;
    out_[i] = level * overall_[i];
  }
  level_ = level;
  countdown_ -= n;
  // Repeated additions drift, so the last sample is set to the exact target.
  if (countdown_ == 0) {
    level_ = target_;
    out_[offset + n - 1] = target_ * overall_[offset + n - 1];
  }
  AdvanceClock(n);
}

void ug_envelope_base::LinearRampConstantOverall(int offset, int count) {
  if (countdown_ == 0) {
    NextStage();
    return;
  }
  const int n = std::min(count, countdown_);
  float scaled = scaled_level_;
  // The level steps per sample too, so that a later stage starts from the same level however the
  // host's blocks cut the ramp.
  float level = level_;
  for (int i = offset; i < offset + n; ++i) {
    scaled += scaled_increment_;
    level += increment_;
    out_[i] = scaled;
  }
  scaled_level_ = scaled;
  level_ = level;
  countdown_ -= n;
  if (countdown_ == 0) {
    level_ = target_;
    out_[offset + n - 1] = target_ * overall_level_;
  }
  AdvanceClock(n);
}

void ug_envelope_base::StaticStage(int offset, int count) {
  std::fill_n(out_ + offset, count, overall_level_ * level_);
  AdvanceClock(count);
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ <= 0) {
    // A streaming gate must still be scanned for its next edge, so then just the writing stops.
    if (!IsGateStreaming()) SetProcessRoutine(&ug_base::SleepRoutine);
    SetStageRoutine(&ug_envelope_base::IdleStage);
  }
}
