// Planar sample buffers as the VST processing calls take them, and what is measured on them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/vst/aeffect.h"

namespace ovhost {

// The most channels of a kind that ovhost hands a plug-in buffers for.
inline constexpr VstInt32 kMaxChannels = 256;

class AudioBuffers {
 public:
  AudioBuffers(int channels, VstInt32 frames);

  // Always a valid array, even for no channels: some plug-ins read entry 0 regardless.
  float** pointers() { return pointers_.data(); }
  float* channel(int index) { return pointers_[index]; }
  const float* channel(int index) const { return pointers_[index]; }
  int channels() const { return channels_; }
  VstInt32 frames() const { return frames_; }
  void clear();

 private:
  int channels_;
  VstInt32 frames_;
  std::vector<std::vector<float>> storage_;
  std::vector<float*> pointers_;
};

struct ChannelStats {
  double peak = 0.0;
  double sumOfSquares = 0.0;
  uint64_t count = 0;

  void add(const float* samples, VstInt32 frames);
  double rms() const;
};

// Where the first channels of a block hold a NaN, an infinity or a subnormal number, as text;
// empty when they are clean.
std::optional<std::string> findUncleanSample(const AudioBuffers& buffers, int channels,
                                             VstInt32 frames);

}  // namespace ovhost
