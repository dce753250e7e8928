// "GenProg": records the sound of an Original and a Clone instrument as 100 frames of 256
// logarithmic band levels, each recording started by a test note through the "GenProg Trigger"
// of the same container. The Original is recorded once after Open, the Clone after it and then
// again whenever its panel has applied new settings (notice 3) and the Clone has been silent
// for 100 samples. The panel scores each Clone recording against the Original ("Program");
// "Compare" records the pair and asks the engine to stop.
//
// While the panel works on the next settings the silence routine waits for it on the audio
// thread, in 10 ms pauses of at most 100 ms a call; the pauses end early once the engine is
// asked to stop or a panel notice waits, since the notice can only be taken after the call.
// While no idle calls come (no editor, a host that does not idle) nothing can answer: the
// routine does not wait, and the search rests until they come.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ug_base.h"
#include "modules/analysis/genprog_frame.h"
#include "modules/analysis/genprog_spectra.h"

class ug_genprog_trigger;

class ug_genprog : public ug_base {
 public:
  enum Plug { kOriginal, kClone, kMode };
  static constexpr short kProgramMode = 0;
  static constexpr short kCompareMode = 1;
  // The panel's notice once it has applied the next settings.
  static constexpr int kSettingsApplied = 3;
  static constexpr int kTestNote = 38;
  static constexpr int kTestVelocity = 100;
  static constexpr int kTestNoteLength = 10000;  // samples
  static constexpr int kSilenceLength = 100;     // samples
  static constexpr int kPausesPerCall = 10;      // of 10 ms each

  ug_genprog();

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_genprog>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandleUiNotify(int code, int value) override;

  // Window thread, engine not running: the panel's spectra, or null to take them back (the
  // module then records into spectra of its own that nobody reads).
  void SetSpectra(GenProgSpectra* spectra) { spectra_ = spectra != nullptr ? spectra : &own_spectra_; }
  // The 10 ms pauses taken while waiting for the panel.
  long GetPauseCount() const { return pauses_; }

 private:
  ug_genprog_trigger* FindTrigger() const;
  void StartRecording(int which);
  void Capture(int offset, int count);
  void Silence(int offset, int count);
  void WaitForPanel();
  void Frame();
  void FinishRecording();

  GenProgFrame analysis_;
  std::array<float, GenProgFrame::kSize> ring_{};
  int ring_index_ = 0;
  float* original_ = nullptr;
  float* clone_ = nullptr;
  const float* source_ = nullptr;
  GenProgSpectra* spectra_;
  int frame_count_ = 0;
  const double overlap_ = 2.0;
  int frame_interval_ = 0;
  bool first_pass_ = false;
  bool waiting_ = false;
  int silence_countdown_ = 0;
  short mode_ = kProgramMode;
  ug_genprog_trigger* trigger_ = nullptr;
  long pauses_ = 0;
  std::uint64_t host_call_at_wait_ = 0;  // the blocks begun when the last wait began
  GenProgSpectra own_spectra_;
};
