/*
 * Owns the sample memory handed to a plug-in, one vector per channel with a parallel array of raw
 * pointers, and measures what comes back. Peak and RMS build up over successive blocks, while the
 * search for bad samples looks at one block and stops at the first hit.
 */
#include "ovhost/audio_buffers.h"

#include <algorithm>
#include <cmath>

namespace ovhost {

// Storage has at least one channel of one sample, whatever counts are asked for, while channels()
// and frames() still answer the requested ones. The vectors are not resized later, which keeps the
// collected pointers valid.
AudioBuffers::AudioBuffers(int channels, VstInt32 frames)
    : channels_(channels),
      frames_(frames),
      storage_(std::max(channels, 1), std::vector<float>(std::max(frames, 1), 0.0f)) {
  for (auto& samples : storage_) {
    pointers_.push_back(samples.data());
  }
}

void AudioBuffers::clear() {
  for (auto& samples : storage_) {
    std::fill(samples.begin(), samples.end(), 0.0f);
  }
}

void ChannelStats::add(const float* samples, VstInt32 frames) {
  for (VstInt32 i = 0; i < frames; ++i) {
    const double sample = samples[i];
    // With this argument order a NaN sample leaves peak as it was, but it does turn sumOfSquares
    // into NaN.
    peak = std::max(peak, std::fabs(sample));
    sumOfSquares += sample * sample;
  }
  // A negative frame count adds nothing here, just as the loop above does not run, instead of
  // wrapping to a huge unsigned number.
  count += static_cast<uint64_t>(std::max(frames, 0));
}

double ChannelStats::rms() const { return count == 0 ? 0.0 : std::sqrt(sumOfSquares / count); }

// Scans channel by channel, so the hit is the first in the lowest channel, not necessarily the
// earliest in time. The text counts outputs from 1 but frames from 0.
std::optional<std::string> findUncleanSample(const AudioBuffers& buffers, int channels,
                                             VstInt32 frames) {
  for (int channel = 0; channel < channels; ++channel) {
    const float* samples = buffers.channel(channel);
    for (VstInt32 frame = 0; frame < frames; ++frame) {
      const char* kind = std::isnan(samples[frame])                        ? "NaN"
                         : std::isinf(samples[frame])                      ? "an infinity"
                         : std::fpclassify(samples[frame]) == FP_SUBNORMAL ? "subnormal"
                                                                           : nullptr;
      if (kind != nullptr) {
        return "output " + std::to_string(channel + 1) + " frame " + std::to_string(frame) +
               " is " + kind;
      }
    }
  }
  return std::nullopt;
}

}  // namespace ovhost
