// The conformance checks of ovhost check, and what they share. A check throws CheckFailure (or
// any std::exception) to fail and CheckSkipped when it does not apply to the plug-in.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ovhost/audio_buffers.h"
#include "ovhost/host.h"
#include "ovhost/midi_events.h"

namespace ovhost {

class CheckFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CheckSkipped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The block size the checks process in, unless a check is about block sizes.
inline constexpr VstInt32 kBlock = 512;

struct CheckContext {
  std::string plugin;
  bool quick = false;
};

struct Check {
  std::string name;
  std::function<void(const CheckContext&)> run;
};

std::vector<Check> lifecycleChecks();
std::vector<Check> processingChecks(bool quick);
std::vector<Check> stateChecks();
std::vector<Check> indexChecks();
std::vector<Check> stressChecks();

// Drives a configured, resumed plug-in with noise on its inputs and fails on the first output
// sample that is NaN, infinite or subnormal.
class BlockDriver {
 public:
  BlockDriver(Host& host, VstInt32 blockSize);

  void run(VstInt32 frames);
  // totalFrames in blocks; a synth gets a note held over the first half.
  void runFor(int64_t totalFrames);

 private:
  float nextNoise();

  Host& host_;
  VstInt32 blockSize_;
  AudioBuffers inputs_;
  AudioBuffers outputs_;
  MidiEventList midi_;
  uint32_t noiseState_ = 0x2545F491u;
};

// A text buffer of usable bytes followed by a guard pattern that an overrun would change.
class GuardedBuffer {
 public:
  explicit GuardedBuffer(std::size_t usable);
  char* data() { return bytes_.data(); }
  bool overrun() const;
  bool terminated() const;

 private:
  std::size_t usable_;
  std::vector<char> bytes_;
};

// The plug-in's parameter and program counts, bounded for loops over them.
VstInt32 parameterCount(const Host& host);
VstInt32 programCount(const Host& host);

}  // namespace ovhost
