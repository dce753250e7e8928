#include "engine/host_time_info.h"

#include <cmath>

void MoveTimeInfo(HostTimeInfo& info, double offset, double sample_rate, std::int32_t filter) {
  constexpr double kClocksPerQuarter = 24.0;
  info.samplePos += offset;
  if ((filter & time_info_flags::kPpqPosValid) == 0) return;

  const double clocks_per_sample =
      sample_rate > 0 ? info.tempo * kClocksPerQuarter / (sample_rate * 60.0) : 0.0;
  const double clocks = info.ppqPos * kClocksPerQuarter + offset * clocks_per_sample;
  info.ppqPos = clocks / kClocksPerQuarter;
  if ((filter & time_info_flags::kBarsValid) != 0) info.barStartPos = std::floor(info.ppqPos);
  // Without a tempo or a rate there is no next clock to count to; never divide by zero.
  const double to_next = clocks_per_sample > 0 ? (std::floor(clocks) - clocks) / clocks_per_sample : 0.0;
  info.samplesToNextClock = std::isfinite(to_next) && std::fabs(to_next) < 2147483647.0
                                ? static_cast<std::int32_t>(to_next)
                                : 0;
  info.flags |= time_info_flags::kPpqPosValid;
}
