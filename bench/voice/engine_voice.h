// The benchmark's polyphonic voice patch built on the engine, as a project would hold it:
// "Midi to CV" plays a voice of two oscillators (a saw whose pitch streams a vibrato, and a
// pulse) into "SV Filter", whose pitch comes from one "ADSR", then "VCA" from a second "ADSR"
// and "Pan" (its volume from the velocity); the voices' outputs are summed into a shared stereo
// sink. Every voice of the container is a real voice, cloned from voice 0.
#pragma once

#include <memory>

#include "engine/ov_audio_master.h"
#include "engine/ug_container.h"
#include "support/bench_modules.h"
#include "support/fake_application.h"

namespace voice_bench {

inline constexpr float kSampleRate = 44100.0f;

class StereoSink;

class EngineVoicePatch {
 public:
  EngineVoicePatch(int voices, int host_block_size);
  ~EngineVoicePatch();

  // A message at that frame of the next host block.
  void SendAt(int offset, int status, int data1, int data2);
  // A note for every voice, held.
  void HoldNotes();
  // Releases every note and plays on until every voice is asleep; false when some voice is not.
  bool ReleaseUntilAsleep();
  void ProcessHostBlock();
  int GetVoiceCount() const { return voices_; }
  int CountAsleep() const;
  // The largest sum of the two channels that reached the output so far.
  float Peak() const;

 private:
  void Send(int status, int data1, int data2) { SendAt(0, status, data1, data2); }

  int voices_;
  int host_block_size_;
  engine_test::FakeApplication app_;
  OvAudioMaster master_{app_};
  std::unique_ptr<ug_container> root_;
  engine_test::MidiFeed* midi_ = nullptr;
  const StereoSink* sink_ = nullptr;
};

// The first note of the patches; voice v plays this plus 2 v (so 32 voices span 64 semitones).
inline constexpr int kFirstNote = 36;
inline constexpr int kVelocity = 100;

}  // namespace voice_bench
