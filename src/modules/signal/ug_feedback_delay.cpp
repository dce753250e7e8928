/*
 * Carries audio from an input half to an output half through a buffer one sub-block long, with no
 * connector between them. The input half copies its samples into the partner's handover buffer,
 * and the output half publishes them from the same offsets. State changes travel separately, as
 * events due one sub-block later, so that they match the delayed audio. Both halves hold a plain
 * pointer to each other, which cloning and the voice walks have to carry across by hand.
 */
#include "modules/signal/ug_feedback_delay.h"

#include <algorithm>

#include "engine/ov_audio_master.h"
#include "engine/voice.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_feedback_delay);

namespace {

constexpr const char* kDelayTimeDescription =
    "The delay in milliseconds that this module adds to the signal (OUTPUT ONLY).";

// The clone of a half's partner in a voice being built; null when the partner is not cloned (it
// is shared by the voices, and stays linked to voice 0's half).
template <class Partner>
Partner* ClonedPartner(Partner* model_partner, CUGLookupList& clones) {
  if (model_partner == nullptr) return nullptr;
  auto* clone = dynamic_cast<Partner*>(clones.FindClone(*model_partner));
  // A lookup that yields the model itself counts as no clone: linking to it would take voice 0's
  // partner away from its own half.
  return clone != model_partner ? clone : nullptr;
}

}  // namespace

// --- The input half

void ug_feedback_delay::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Audio In", DR_IN, PT_AUDIO, "0", "", 0x200, "", &audio_in_);
  declarations.emplace_back(nullptr, "Audio Out", DR_OUT, PT_AUDIO, "5", "", 0, "", &audio_out_);
  declarations.emplace_back(nullptr, "Delay Time Out", DR_OUT, PT_AUDIO, "5", "", 0, kDelayTimeDescription,
                            &delay_time_out_);
}

void ug_feedback_delay::Open() {
  SetProcessRoutine(&ug_feedback_delay::Copy);
  ug_base::Open();
}

std::unique_ptr<ug_base> ug_feedback_delay::CreateCompanion() const { return std::make_unique<ug_feedback_delay_out>(); }

// Sets both directions at once, so either half may start the link and repeating it changes
// nothing. A companion of another class makes the cast throw.
void ug_feedback_delay::LinkCompanion(ug_base& companion) {
  partner_ = &dynamic_cast<ug_feedback_delay_out&>(companion);
  partner_->partner_ = this;
}

void ug_feedback_delay::Copy(int offset, int count) {
  // Without a partner the input is dropped. The offset is shared with the handover buffer, so
  // offset + count must stay within one sub-block.
  if (partner_ != nullptr) std::copy_n(audio_in_ + offset, count, partner_->Handover() + offset);
}

void ug_feedback_delay::CopyThenCountDown(int offset, int count) {
  Copy(offset, count);
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_base::SleepRoutine);
}

void ug_feedback_delay::HandlePlugState(sample_clock time, connector&, state_type state) {
  OvAudioMaster& master = *GetAudioMaster();
  if (partner_ != nullptr) {
    // With sub-blocks of 96 samples, a change at clock 1000 reaches the output half at 1096, along
    // with the audio it belongs to.
    const sample_clock due = time + static_cast<sample_clock>(master.GetSubBlockSize());
    partner_->AddEvent(master.NewEvent(due, UET_DELAYED_STATE, state), true);
  }
  if (state == ST_RUN) {
    SetProcessRoutine(&ug_feedback_delay::Copy);
  } else {
    // A stopped input still has its last value to hand over, so copying goes on until the sleep
    // counter runs out.
    ResetSleepCounter();
    SetProcessRoutine(&ug_feedback_delay::CopyThenCountDown);
  }
}

void ug_feedback_delay::CloneConnections(ug_base& model, CUGLookupList& clones) {
  ug_base::CloneConnections(model, clones);
  // The cast relies on the model being the input half that this one was cloned from.
  if (auto* twin = ClonedPartner(static_cast<ug_feedback_delay&>(model).partner_, clones)) LinkCompanion(*twin);
}

// The walk follows the partner pointer too; otherwise the modules behind the output half would not
// be reached from here.
void ug_feedback_delay::MarkVoiceDownstreamStep(std::vector<ug_base*>& next) {
  ug_base::MarkVoiceDownstreamStep(next);
  if (partner_ != nullptr) next.push_back(partner_);
}

void ug_feedback_delay::PropagateVoiceDownstreamStep(int voice, std::vector<ug_base*>& next) {
  ug_base::PropagateVoiceDownstreamStep(voice, next);
  if (partner_ != nullptr) next.push_back(partner_);
}

// --- The output half

ug_feedback_delay_out::ug_feedback_delay_out() { SetProcessRoutine(&ug_feedback_delay_out::Publish); }

void ug_feedback_delay_out::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&placeholder_, "", DR_IN, PT_ENUM, "0", "", 0, "");
  declarations.emplace_back(nullptr, "Audio Out", DR_OUT, PT_AUDIO, "5", "", 0, "", &audio_out_);
  declarations.emplace_back(nullptr, "Delay Time Out", DR_OUT, PT_AUDIO, "5", "", 0, "", &delay_time_out_);
}

// The buffer starts as silence, which is what goes out until the input half has handed something
// over.
void ug_feedback_delay_out::Open() {
  // Made here, on the window thread, so that running never allocates.
  handover_.assign(static_cast<std::size_t>(GetAudioMaster()->GetSubBlockSize()), 0.0f);
  ug_base::Open();
  SetPlugState(kDelayTimeOut, GetSampleClock(), ST_STATIC);
}

void ug_feedback_delay_out::Publish(int offset, int count) {
  const OvAudioMaster& master = *GetAudioMaster();
  std::copy_n(handover_.data() + offset, count, audio_out_ + offset);
  // 1 V per millisecond, in sample units (1.0 = 10 V).
  const float milliseconds = static_cast<float>(master.GetSubBlockSize()) / master.GetSampleRate() * 100.0f;
  // 96 samples at 48000 Hz give 0.002 s, so the plug carries 0.2, which is 2 V for 2 ms.
  std::fill_n(delay_time_out_ + offset, count, milliseconds);
  // While the input streams the sleep counter is left alone, so the module stays awake.
  if (input_streams_) return;
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_base::SleepRoutine);
}

void ug_feedback_delay_out::HandleEvent(ug_event& event) {
  if (event.type != UET_DELAYED_STATE) {
    ug_base::HandleEvent(event);
    return;
  }
  const auto state = static_cast<state_type>(event.param1);
  // The event's time already includes the sub-block of delay, so it is passed on as it is.
  SetPlugState(kAudioOut, event.time, state);
  // Once the input stops, what it handed over goes out for one more sub-block.
  input_streams_ = state == ST_RUN;
  ResetSleepCounter();
  // The sleep routine may have taken over since the last change, so publishing is set again.
  SetProcessRoutine(&ug_feedback_delay_out::Publish);
}

void ug_feedback_delay_out::CloneConnections(ug_base& model, CUGLookupList& clones) {
  ug_base::CloneConnections(model, clones);
  // The link is made through the input half's twin, as LinkCompanion belongs to that half.
  if (auto* twin = ClonedPartner(static_cast<ug_feedback_delay_out&>(model).partner_, clones)) twin->LinkCompanion(*this);
}

// The mirror of the input half's downstream steps: a walk upstream goes on from the output half to
// the input half.
void ug_feedback_delay_out::MarkVoiceUpstreamStep(std::vector<ug_base*>& next) {
  ug_base::MarkVoiceUpstreamStep(next);
  if (partner_ != nullptr) next.push_back(partner_);
}

void ug_feedback_delay_out::PropagateVoiceUpstreamStep(int voice, std::vector<ug_base*>& next) {
  ug_base::PropagateVoiceUpstreamStep(voice, next);
  if (partner_ != nullptr) next.push_back(partner_);
}
