// The host's transport and tempo record, laid out like the VST 2 time-info record (88 bytes)
// so that the plug-in layer can copy the host's record into it unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

struct HostTimeInfo {
  double samplePos = 0;
  double sampleRate = 0;
  double nanoSeconds = 0;
  double ppqPos = 0;
  double tempo = 0;
  double barStartPos = 0;
  double cycleStartPos = 0;
  double cycleEndPos = 0;
  std::int32_t timeSigNumerator = 0;
  std::int32_t timeSigDenominator = 0;
  std::int32_t smpteOffset = 0;
  std::int32_t smpteFrameRate = 0;
  std::int32_t samplesToNextClock = 0;
  std::int32_t flags = 0;
};
static_assert(sizeof(HostTimeInfo) == 88);
static_assert(offsetof(HostTimeInfo, tempo) == 32);
static_assert(offsetof(HostTimeInfo, timeSigNumerator) == 64);
static_assert(offsetof(HostTimeInfo, flags) == 84);

namespace time_info_flags {
inline constexpr std::int32_t kPpqPosValid = 0x200;
inline constexpr std::int32_t kBarsValid = 0x800;
}  // namespace time_info_flags

// Moves a time record taken at the host block start to a point offset samples later (negative:
// earlier), as the filter asks: sample position, and with kPpqPosValid the quarter-note position,
// bar start and samples to the next MIDI clock (24 per quarter note).
void MoveTimeInfo(HostTimeInfo& info, double offset, double sample_rate, std::int32_t filter);
