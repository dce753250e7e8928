// The benchmark's voice hand-fused, without the engine: the same oscillators, envelopes, filter,
// gain and pan on the same tables and with the same routines' arithmetic, written as tightly as
// one voice loop can be, so that the engine's cost as a ratio to it is the cost of the modularity.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ulookup.h"

namespace voice_bench {

class PlainVoicePatch {
 public:
  PlainVoicePatch(int voices, int block_size);

  // Every voice's note held, from silence.
  void HoldNotes();
  // One block of the stereo sum of the voices.
  void Process();
  float Peak() const { return peak_; }

 private:
  enum Stage { kAttack, kDecay, kSustain, kRelease, kDone };
  struct Envelope {
    float level = 0.0f;
    int stage = kAttack;
    float attack = 0.0f;
    float decay = 0.0f;
    float sustain = 0.0f;
    float release = 0.0f;
    float Step();
  };
  struct Voice {
    float pitch = 0.0f;
    std::uint32_t saw_phase = 0;
    std::uint32_t pulse_phase = 0;
    std::uint32_t pulse_increment = 0;
    const float* pulse_table = nullptr;
    Envelope filter_env;
    Envelope amp_env;
    float low = 0.0f;
    float band = 0.0f;
    float left_gain = 0.0f;
    float right_gain = 0.0f;
  };

  static constexpr int kRun = 64;

  void ProcessVoice(Voice& voice);

  int block_size_;
  std::vector<Voice> voices_;
  ULookup_Integer pitch_table_;
  std::vector<float> cutoff_;
  std::vector<float> gain_curve_;
  float limit_ = 0.0f;
  float damping_ = 0.0f;
  std::uint32_t vibrato_phase_ = 0;
  std::uint32_t vibrato_increment_ = 0;
  std::vector<float> vibrato_;
  std::vector<float> left_;
  std::vector<float> right_;
  float peak_ = 0.0f;
};

}  // namespace voice_bench
