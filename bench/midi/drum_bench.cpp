// Cost of a "Drum Trigger" per sample: 15 wired drums, each through an envelope of its own voice
// into one shared sink, played at 20 notes a second (each held 10 ms), and the same patch idle
// with every drum voice and the trigger asleep. Host blocks of 512 samples at 48 kHz.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "engine/ov_audio_master.h"
#include "engine/ug_container.h"
#include "engine/voice.h"
#include "modules/midi/ug_drum_trigger.h"
#include "modules/signal/ug_envelope.h"
#include "support/bench_modules.h"
#include "support/fake_application.h"
#include "support/real_container_setup.h"

namespace {

constexpr int kBlock = 512;
constexpr float kSampleRate = 48000.0f;
constexpr sample_clock kNoteSpacing = 2400;  // 20 notes a second
constexpr sample_clock kNoteLength = 480;
// One note for each drum: the drums' own notes, then the user notes' defaults.
constexpr std::array<int, ug_drum_trigger::kDrums> kNotes{35, 38, 42, 56, 45, 47, 50, 39, 49, 54, 51, 62, 64, 70, 37};
constexpr std::array<int, ug_drum_trigger::kDrums> kTriggerPlugs{5, 7, 9, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 36, 38};

// Shared by the drum voices, as a plug-in's output is.
class Sink : public ug_base {
 public:
  Sink() {
    SetFlags(ug_flags::kVoiceBarrier);
    SetProcessRoutine(&Sink::Read);
  }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<Sink>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(nullptr, "In", DR_IN, PT_AUDIO, "0", "", 0, "", &in_);
  }
  float GetPeak() const { return peak_; }

 private:
  void Read(int offset, int count) {
    for (int i = offset; i < offset + count; ++i) peak_ = std::max(peak_, in_[i]);
  }
  float* in_ = nullptr;
  float peak_ = 0.0f;
};

class DrumPatch {
 public:
  DrumPatch() {
    app_.sample_rate = kSampleRate;
    master_.SetSubBlockSize(kBlock);
    root_->SetAudioMaster(&master_);
    root_->BuildDeclaredPlugs();
    midi_ = &Add<engine_test::MidiFeed>();
    auto& drums = Add<ug_drum_trigger>();
    auto& sink = Add<Sink>();
    sink_ = &sink;
    ug_base::Connect(*midi_->GetPlug(0), *drums.GetPlug(0));
    engine_test::FixValues(drums);
    for (int plug : kTriggerPlugs) {
      auto& envelope = Add<ug_adsr>();
      ug_base::Connect(*drums.GetPlug(plug), *envelope.GetPlugByName("Gate"));
      ug_base::Connect(*drums.GetPlug(plug + 1), *envelope.GetPlugByName("Overall Level"));
      ug_base::Connect(*envelope.GetPlugByName("Signal Out"), *sink.GetPlugByName("In"));
      engine_test::FixValues(envelope, {{"Attack", "0"}, {"Decay", "2"}, {"Sustain", "0"}, {"Release", "1"}});
    }
    engine_test::StartContainer(*root_, master_);
  }
  ~DrumPatch() {
    master_.SetRunning(false);
    root_.reset();
  }

  // The notes that fall due in the next block are queued, then the block runs.
  void Play() {
    const sample_clock end = master_.GetEngineClock() + kBlock;
    for (; next_note_ < end; next_note_ += kNoteSpacing, ++played_) {
      const int note = kNotes[played_ % kNotes.size()];
      midi_->Send(next_note_, 0x90 | note << 8 | 100 << 16);
      midi_->Send(next_note_ + kNoteLength, 0x80 | note << 8);
    }
    master_.ProcessBlock(kBlock);
  }
  void Idle() { master_.ProcessBlock(kBlock); }
  bool AllAsleep() const {
    for (int v = 1; v < root_->GetVoiceCount(); ++v) {
      if (!root_->GetVoiceAt(v).IsAsleep()) return false;
    }
    return root_->GetVoiceCount() == ug_drum_trigger::kDrums + 1;
  }
  float Peak() const { return sink_->GetPeak(); }

 private:
  template <class Module>
  Module& Add() {
    return engine_test::AddToContainer<Module>(*root_, master_);
  }

  engine_test::FakeApplication app_;
  OvAudioMaster master_{app_};
  std::unique_ptr<ug_container> root_ = std::make_unique<ug_container>();
  engine_test::MidiFeed* midi_ = nullptr;
  Sink* sink_ = nullptr;
  sample_clock next_note_ = kBlock;
  std::size_t played_ = 0;
};

void CountSamples(benchmark::State& state) {
  state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DrumsPlaying(benchmark::State& state) {
  DrumPatch patch;
  for (int i = 0; i < 100; ++i) patch.Play();
  if (!(patch.Peak() > 0.0f)) {
    state.SkipWithError("the drums are silent");
    return;
  }
  for (auto _ : state) patch.Play();
  CountSamples(state);
}
BENCHMARK(BM_DrumsPlaying);

void BM_DrumsIdle(benchmark::State& state) {
  DrumPatch patch;
  for (int i = 0; i < 1000 && !patch.AllAsleep(); ++i) patch.Idle();
  if (!patch.AllAsleep()) {
    state.SkipWithError("the drum voices did not fall asleep");
    return;
  }
  for (auto _ : state) patch.Idle();
  CountSamples(state);
}
BENCHMARK(BM_DrumsIdle);

}  // namespace
