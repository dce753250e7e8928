/*
 * Turns pitch into phase increments, through a table for 1 V per octave and directly for 1 V per
 * kHz. BuildPitchTable asks for the table under the truncated engine rate and fills it only when
 * it is not ready; OctavePitchToIncrement reads the data it returns. Both paths add 0.5 before
 * SaturatedIncrement truncates, which rounds to nearest.
 */
#include "modules/signal/oscillator_pitch.h"

#include <climits>
#include <cmath>

#include "engine/ov_audio_master.h"
#include "engine/ug_base.h"
#include "engine/ulookup.h"

namespace {

constexpr double kCycle = 4294967296.0;  // 2^32
constexpr int kPitchTablePoints = 514;

// A non-negative double as an increment, saturating instead of overflowing.
std::uint32_t SaturatedIncrement(double value) {
  if (!(value > 0.0)) return 0;
  if (value >= kCycle) return UINT32_MAX;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

int TruncatedSampleRate(float sample_rate) {
  if (!(sample_rate >= 1.0f)) return 0;
  // As a float, INT_MAX rounds up to 2^31, so >= keeps that value from overflowing the cast.
  if (sample_rate >= static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int>(sample_rate);
}

void FillPitchTable(ULookup_Integer& table, int sample_rate) {
  table.SetSize(kPitchTablePoints);
  for (int i = 0; i < kPitchTablePoints; ++i) {
    // The octave exponent is worked in single precision, as the table always has been.
    const float exponent = (static_cast<float>(i) * (1.0f / 5120.0f) + 0.8f) * 10.0f - 5.0f;
    const double frequency = 440.0 * std::exp2(static_cast<double>(exponent));
    // Without a rate every increment saturates: the oscillators fall silent.
    const std::uint32_t increment =
        sample_rate > 0 ? SaturatedIncrement(frequency * kCycle / sample_rate + 0.5) : UINT32_MAX;
    table.SetValue(i, static_cast<std::int32_t>(increment));
  }
}

const std::int32_t* BuildPitchTable(ug_base& module) {
  const int sample_rate = TruncatedSampleRate(module.GetAudioMaster()->GetSampleRate());
  ULookup_Integer& table = module.GetLookupTableInteger(kPitchTableName, sample_rate);
  if (!table.IsReady()) {
    FillPitchTable(table, sample_rate);
    table.SetReady(true);
  }
  return table.GetData();
}

std::uint32_t KilohertzPitchToIncrement(float pitch, float sample_rate) {
  if (!(sample_rate > 0.0f)) return 0;
  double frequency = static_cast<double>(pitch) * 10000.0;
  if (!(frequency > 0.0)) frequency = 0.0;  // NaN too
  frequency = std::fmin(frequency, static_cast<double>(sample_rate) * 0.5);
  // The cap at half the rate keeps this at 2^31 or below; 5 V at 40 kHz is an eighth of a cycle,
  // 2^29.
  return SaturatedIncrement(frequency * kCycle / sample_rate + 0.5);
}
