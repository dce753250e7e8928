// "GenProg" as a patch holds it, on the real engine container: its engine half made by its
// panel in a bench document (where a stand-in module sits on "Clone"), its trigger and two
// stand-in instruments in the container's first voice, and probes on the trigger's outputs.
// The trigger feeds the instruments and they feed GenProg, so the three run in that order in
// every sub-block, as in a patch. Sub-blocks and host blocks of 64 samples.
#pragma once

#include <functional>
#include <memory>

#include "document/container.h"
#include "engine/midi_buffers.h"
#include "engine/ov_audio_master.h"
#include "engine/refresh_queue.h"
#include "engine/ug_container.h"
#include "modules/analysis/ctl_genprog.h"
#include "modules/analysis/ug_genprog.h"
#include "modules/analysis/ug_genprog_trigger.h"
#include "modules/ui/bench_document.h"
#include "support/bench_modules.h"
#include "support/fake_application.h"

namespace genprog_test {

inline constexpr int kBlock = 64;
inline constexpr sample_clock kRecording = 100 * 512;  // 100 frames, 512 samples apart
// The Original's note goes out as the engine opens; its last frame ends a sub-block, the
// trigger has run in it already, so the Clone's note goes out at the next.
inline constexpr sample_clock kCloneNote = kRecording + kBlock;
inline constexpr sample_clock kCloneDone = kCloneNote + kRecording;

// What an instrument sounds at time now, its last note on at on, held or not.
using Sound = std::function<float(sample_clock now, sample_clock on, bool held)>;

Sound Silence();
// amplitude x sin(2 pi frequency t / rate) at every time t.
Sound SteadySine(double frequency, double amplitude, double rate);
// A tone from each note on, silent once the note is off.
Sound NoteTone(double frequency, double amplitude, double rate);

// An instrument stand-in: MIDI in, its sound out, streaming from the start.
class TestInstrument : public ug_base {
 public:
  explicit TestInstrument(Sound sound = Silence());
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<TestInstrument>(sound_); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void SetSound(Sound sound) { sound_ = std::move(sound); }

 private:
  void Play(int offset, int count);

  Sound sound_;
  midi_input in_;
  float* out_ = nullptr;
  sample_clock on_ = 0;
  bool held_ = false;
};

// An application whose refresh queue the audio thread and the window thread may share.
class QueueApplication : public engine_test::FakeApplication {
 public:
  void QueueRefresh(Refreshable& item) override { queue.Add(item); }
  RefreshQueue queue;
};

// The times of the note ons the probe recorded.
std::vector<sample_clock> NoteOns(const engine_test::MidiProbe& probe);

struct RigOptions {
  const char* mode = "0";  // "Program"; "1" is "Compare"
  bool trigger = true;
  float sample_rate = 44100.0f;
  Sound original = Silence();
  Sound clone = Silence();
};

struct GenProgRig {
  explicit GenProgRig(RigOptions options = {});
  // The engine goes first: its modules give their spectra back to the panel.
  ~GenProgRig();
  GenProgRig(const GenProgRig&) = delete;
  GenProgRig& operator=(const GenProgRig&) = delete;

  // Host blocks of 64 (the engine starts at the first).
  void Run(sample_clock samples);
  // One host call of the length, in slices of the engine's sub-block size.
  void RunCall(int samples);
  // The refreshes the engine asked for, as the window thread runs them.
  void RunRefreshes() { application.queue.RunPending(); }

  QueueApplication application;
  OvAudioMaster master{application};
  panel_test::BenchDocument document{master};
  std::unique_ptr<CContainer> container;
  Ctl_GenProg* panel = nullptr;  // owned by the container
  std::unique_ptr<ug_container> root = std::make_unique<ug_container>();
  ug_genprog* genprog = nullptr;
  ug_genprog_trigger* trigger = nullptr;
  TestInstrument* original = nullptr;
  TestInstrument* clone = nullptr;
  engine_test::MidiProbe* original_notes = nullptr;
  engine_test::MidiProbe* clone_notes = nullptr;

 private:
  bool started_ = false;
};

}  // namespace genprog_test
