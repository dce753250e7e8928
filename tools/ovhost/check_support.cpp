/*
 * Shared tools for the checks: a driver that feeds a plug-in noise and notes and inspects each
 * output block, a text buffer that reveals writes past its end, and bounded counts for loops. The
 * driver expects the host to be configured and resumed already, and reports trouble by throwing
 * CheckFailure.
 */
#include <algorithm>
#include <cstring>

#include "ovhost/checks.h"

namespace ovhost {

namespace {

constexpr std::size_t kGuardBytes = 64;
constexpr char kGuardByte = '\xA5';
// Keeps loops short when a plug-in reports an enormous count; a negative one becomes 0.
constexpr VstInt32 kMaxLoopCount = 4096;

// Both buffer sets get the larger of the two counts, so a plug-in with 1 input and 2 outputs
// receives two valid pointers on each side.
VstInt32 channelCount(const Host& host) {
  return std::clamp(std::max(host.record().numInputs, host.record().numOutputs), 0, kMaxChannels);
}

}  // namespace

BlockDriver::BlockDriver(Host& host, VstInt32 blockSize)
    : host_(host),
      blockSize_(blockSize),
      inputs_(channelCount(host), blockSize),
      outputs_(channelCount(host), blockSize) {}

// A xorshift generator with a fixed seed, so every driver produces the same sequence. The state
// must not be zero, since it would stay zero. Results lie between -0.5 and 0.5.
float BlockDriver::nextNoise() {
  noiseState_ ^= noiseState_ << 13;
  noiseState_ ^= noiseState_ >> 17;
  noiseState_ ^= noiseState_ << 5;
  return static_cast<float>(noiseState_) / 4294967296.0f - 0.5f;
}

// frames must not exceed the driver's block size, which is the length of the buffers.
void BlockDriver::run(VstInt32 frames) {
  const VstInt32 ins = std::clamp(host_.record().numInputs, 0, kMaxChannels);
  for (VstInt32 channel = 0; channel < ins; ++channel) {
    float* samples = inputs_.channel(channel);
    for (VstInt32 i = 0; i < frames; ++i) {
      samples[i] = nextNoise();
    }
  }
  host_.processBlock(inputs_.pointers(), outputs_.pointers(), frames);
  const VstInt32 outs = std::clamp(host_.record().numOutputs, 0, kMaxChannels);
  if (auto problem = findUncleanSample(outputs_, outs, frames)) {
    throw CheckFailure(*problem);
  }
}

void BlockDriver::runFor(int64_t totalFrames) {
  const bool synth = host_.isSynth();
  // For 1000 frames in blocks of 256, the release at 500 falls in the block starting at 256, at
  // offset 244, and the last block has 232 frames.
  const int64_t release = totalFrames / 2;
  for (int64_t position = 0; position < totalFrames; position += blockSize_) {
    const auto frames =
        static_cast<VstInt32>(std::min<int64_t>(blockSize_, totalFrames - position));
    // Without this, events of an earlier block would be sent again.
    midi_.clear();
    if (synth && position == 0) {
      midi_.add(0, 0x90, 60, 100);
    }
    // The half-open range puts the note-off in exactly one block.
    if (synth && release >= position && release < position + frames) {
      midi_.add(static_cast<VstInt32>(release - position), 0x80, 60, 0);
    }
    if (!midi_.empty()) {
      host_.sendEvents(midi_.events());
    }
    run(frames);
  }
}

// The usable part starts as zeros, so terminated() also holds for a buffer that was never written.
// It fails only once every usable byte is non-zero.
GuardedBuffer::GuardedBuffer(std::size_t usable)
    : usable_(usable), bytes_(usable + kGuardBytes, kGuardByte) {
  std::fill_n(bytes_.begin(), usable, '\0');
}

// Notices a write only where it changes a guard byte, so it cannot see one that skips beyond the
// guard.
bool GuardedBuffer::overrun() const {
  return std::any_of(bytes_.begin() + static_cast<std::ptrdiff_t>(usable_), bytes_.end(),
                     [](char c) { return c != kGuardByte; });
}

bool GuardedBuffer::terminated() const {
  return std::find(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(usable_), '\0') !=
         bytes_.begin() + static_cast<std::ptrdiff_t>(usable_);
}

VstInt32 parameterCount(const Host& host) {
  return std::clamp(host.record().numParams, 0, kMaxLoopCount);
}

VstInt32 programCount(const Host& host) {
  return std::clamp(host.record().numPrograms, 0, kMaxLoopCount);
}

}  // namespace ovhost
