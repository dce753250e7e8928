#include "engine/host_time_info.h"

#include <cmath>

namespace {

constexpr double kClocksPerQuarter = 24.0;
// A position that rounding puts a hair before a bar line still starts that bar.
constexpr double kOnTheLine = 1e-9;

// The host's bar in quarter notes; 0 when its record gives no usable signature.
double BarLength(const HostTimeInfo& info) {
  if ((info.flags & time_info_flags::kTimeSigValid) == 0) return 0.0;
  if (info.timeSigNumerator <= 0 || info.timeSigDenominator <= 0) return 0.0;
  return info.timeSigNumerator * 4.0 / info.timeSigDenominator;
}

}  // namespace

void MoveTimeInfo(HostTimeInfo& info, double offset, double sample_rate) {
  using namespace time_info_flags;
  const bool has_tempo = (info.flags & kTempoValid) != 0 && std::isfinite(info.tempo) && info.tempo > 0 &&
                         sample_rate > 0;
  const bool has_ppq = (info.flags & kPpqPosValid) != 0 && has_tempo;
  // A stopped transport stays where the host put it.
  if (offset != 0 && (info.flags & kTransportPlaying) != 0) {
    info.samplePos += offset;
    if (has_ppq) {
      info.ppqPos += offset * info.tempo / (60.0 * sample_rate);
      if (const double bar = BarLength(info); bar > 0) {
        info.barStartPos += std::floor((info.ppqPos - info.barStartPos) / bar + kOnTheLine) * bar;
      } else {
        info.flags &= ~kBarsValid;  // no signature to count whole bars by
      }
    } else {
      // Without a tempo to move them by, the positions in quarter notes are no longer the call's.
      info.flags &= ~(kPpqPosValid | kBarsValid | kClockValid);
    }
  }
  if (!has_ppq) return;
  const double clocks_per_sample = info.tempo * kClocksPerQuarter / (sample_rate * 60.0);
  const double clocks = info.ppqPos * kClocksPerQuarter;
  const double to_next = (std::floor(clocks) - clocks) / clocks_per_sample;
  info.samplesToNextClock = std::isfinite(to_next) && std::fabs(to_next) < 2147483647.0
                                ? static_cast<std::int32_t>(to_next)
                                : 0;
}
