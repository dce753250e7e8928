// Modules for patches with voices on the real engine container: a voice-driving note source
// whose gate is high in every voice and which passes a cut on to the envelopes registered with
// it, and a sink that the voices share, as the sound output is.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/ov_audio_master.h"
#include "engine/ug_base.h"
#include "engine/voice_driving_source.h"

namespace engine_test {

class GateNoteSource : public ug_base, public VoiceDrivingSource {
 public:
  GateNoteSource() {
    SetFlags(ug_flags::kPerVoice | ug_flags::kNoteSource | ug_flags::kRunsAhead);
    SetProcessRoutine(&GateNoteSource::Fill);
  }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<GateNoteSource>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(nullptr, "Gate", DR_OUT, PT_AUDIO, "0", "", 0, "", &out_);
  }
  void Open() override {
    ug_base::Open();
    GetPlug(0)->SetState(GetSampleClock(), ST_STATIC);
  }
  void HandleEvent(ug_event& event) override {
    if (event.type != UET_NOTE_CUT) return ug_base::HandleEvent(event);
    for (ug_base* envelope : envelopes) {
      envelope->AddEvent(GetAudioMaster()->NewEvent(event.time, UET_NOTE_CUT, event.param1, event.param2), true);
    }
  }
  bool HasVoicePool() const override { return true; }
  void RegisterEnvelope(ug_base& envelope) override { envelopes.push_back(&envelope); }

  std::vector<ug_base*> envelopes;

 private:
  void Fill(int offset, int count) { std::fill_n(out_ + offset, count, 1.0f); }
  float* out_ = nullptr;
};

class VoiceSink : public ug_base {
 public:
  VoiceSink() { SetFlags(ug_flags::kVoiceBarrier); }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<VoiceSink>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(nullptr, "In", DR_IN, PT_AUDIO, "0", "", 0, "");
  }
};

}  // namespace engine_test
