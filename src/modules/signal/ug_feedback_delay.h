// "Feedback Delay": a delay of exactly one sub-block that lets a patch feed a signal back to an
// earlier point without a loop in the sort. Two engine objects that no connection joins: the
// input half, a sink, takes "Audio In"; the output half, a source, gives "Audio Out" and "Delay
// Time Out" (the delay in milliseconds, 1 V per ms). The input half hands each sample to the
// output half, which puts it out at the same position of the next sub-block, before anything it
// feeds runs. State changes cross one sub-block late too.
#pragma once

#include <memory>
#include <vector>

#include "engine/module_pair.h"
#include "modules/midi/ug_midi_device.h"

class ug_feedback_delay_out;

// The input half. Of its MIDI base it keeps only the block handling: no plug is bound to its
// MIDI reader, so it reads no MIDI.
class ug_feedback_delay : public ug_midi_device, public ModulePair {
 public:
  enum Plug { kAudioIn, kAudioOut, kDelayTimeOut };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_feedback_delay>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;
  // The clone links itself with the clone of its partner.
  void CloneConnections(ug_base& model, CUGLookupList& clones) override;
  // Marks walking downstream go on through the output half.
  void MarkVoiceDownstreamStep(std::vector<ug_base*>& next) override;
  void PropagateVoiceDownstreamStep(int voice, std::vector<ug_base*>& next) override;

  // ModulePair: the companion is a ug_feedback_delay_out.
  std::unique_ptr<ug_base> CreateCompanion() const override;
  void LinkCompanion(ug_base& companion) override;

  ug_feedback_delay_out* GetPartner() const { return partner_; }

 private:
  friend class ug_feedback_delay_out;

  void Copy(int offset, int count);
  void CopyThenCountDown(int offset, int count);

  ug_feedback_delay_out* partner_ = nullptr;
  float* audio_in_ = nullptr;
  float* audio_out_ = nullptr;
  float* delay_time_out_ = nullptr;
};

// The output half: made only by the document module's engine build, never from the catalogue.
class ug_feedback_delay_out : public ug_base {
 public:
  enum Plug { kPlaceholder, kAudioOut, kDelayTimeOut };

  ug_feedback_delay_out();
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_feedback_delay_out>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  // UET_DELAYED_STATE: "Audio Out" takes that state at the event's time.
  void HandleEvent(ug_event& event) override;
  void CloneConnections(ug_base& model, CUGLookupList& clones) override;
  // Marks walking upstream go on through the input half.
  void MarkVoiceUpstreamStep(std::vector<ug_base*>& next) override;
  void PropagateVoiceUpstreamStep(int voice, std::vector<ug_base*>& next) override;

  ug_feedback_delay* GetPartner() const { return partner_; }

 private:
  friend class ug_feedback_delay;

  // Puts out what the input half handed over one sub-block ago, and the delay time.
  void Publish(int offset, int count);
  float* Handover() { return handover_.data(); }

  float* audio_out_ = nullptr;
  float* delay_time_out_ = nullptr;
  ug_feedback_delay* partner_ = nullptr;
  short placeholder_ = 0;  // keeps the outputs at the document's plug indexes
  // The input half's samples of the last sub-block, by position. The input half may run before
  // some of the modules that read "Audio Out" (a sink beside it, say); writing straight into the
  // output would hand them this sub-block's samples.
  std::vector<float> handover_;
  bool input_streams_ = false;
};
