// "VoiceMonitor": made by the engine in every voice, fed by each audio output through which the
// voice's sound leaves it. At the first point of the master's voice sleep grid by which all of
// them have been static for a grid step (and a full sub-block) and the note was released more
// than kReleaseMargin samples ago, it tells the voice's note source, which puts the voice to
// sleep. A held note is never reported.
#pragma once

#include <memory>

#include "engine/ug_adder.h"

class Voice;

class ug_voice_monitor : public ug_adder {
 public:
  static constexpr sample_clock kReleaseMargin = 30;
  static constexpr int kFirstCheckDelay = 4;

  ug_voice_monitor();
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_voice_monitor>(); }
  // The clone watches the voice being built: the last voice of its container.
  std::unique_ptr<ug_base> Clone() override;
  void Open() override;
  void HandleEvent(ug_event& event) override;
  void RunBlock(int sample_count) override;

  Voice* GetMonitoredVoice() const { return voice_; }
  void SetMonitoredVoice(Voice* voice) { voice_ = voice; }

 private:
  enum Activity { kAllStatic = 0, kStreaming = 2 };

  void Check();
  bool ReleasedLongEnough() const;

  sample_clock quiet_since_ = 0;  // when the inputs were last found all static
  Voice* voice_ = nullptr;
  int input_activity_ = kStreaming;
};
