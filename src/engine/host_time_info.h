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
inline constexpr std::int32_t kTransportPlaying = 0x2;
inline constexpr std::int32_t kPpqPosValid = 0x200;
inline constexpr std::int32_t kTempoValid = 0x400;
inline constexpr std::int32_t kBarsValid = 0x800;
inline constexpr std::int32_t kTimeSigValid = 0x2000;
inline constexpr std::int32_t kClockValid = 0x8000;
}  // namespace time_info_flags

// Moves a time record taken at the host block start to a point offset samples later (negative:
// earlier), by what the host's flags say it holds: while the transport plays, the sample
// position, and with a quarter-note position and a tempo that position, the bar start by whole
// bars of the host's signature. A field that cannot be moved loses its flag; none is added. The
// samples to the nearest MIDI clock (24 per quarter note; 0 or negative: back to the last one)
// are worked out wherever there is a quarter-note position and a tempo.
void MoveTimeInfo(HostTimeInfo& info, double offset, double sample_rate);
