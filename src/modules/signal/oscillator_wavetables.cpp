#include "modules/signal/oscillator_wavetables.h"

#include <array>
#include <cmath>
#include <numbers>

#include "platform/os/clock.h"
#include "platform/os/random.h"

namespace {

// The additive recipe of a waveform: harmonic numbers and amplitudes (scale already applied).
struct Partials {
  std::vector<long double> harmonic;
  std::vector<long double> amplitude;
  bool cosine = false;
};

Partials PartialsOf(WavetableKind kind) {
  Partials partials;
  auto add = [&partials](long double harmonic, long double amplitude, long double scale) {
    partials.harmonic.push_back(harmonic);
    partials.amplitude.push_back(amplitude * scale / 2);
  };
  switch (kind) {
    case WavetableKind::kSine:
    case WavetableKind::kCosine:
      add(1, 1, 1.0L);
      partials.cosine = kind == WavetableKind::kCosine;
      break;
    case WavetableKind::kSaw:  // rises through the cycle, falls back at phase 0
      for (int k = 0; k < 256; ++k) add(k + 1, -1.0L / (k + 1), 0.64L);
      break;
    case WavetableKind::kTriangle:  // odd harmonics, alternating signs, starts at 0 rising
      for (int k = 0; k < 128; ++k) {
        const long double harmonic = 2 * k + 1;
        add(harmonic, (k % 2 == 0 ? 1 : -1) / (harmonic * harmonic), 0.81L);
      }
      break;
  }
  return partials;
}

// Where the next, richer table starts: the first partial at least half an octave above the
// highest one of this table; the last partial closes the set.
std::size_t NextStart(const std::vector<long double>& harmonic, std::size_t i) {
  const std::size_t last = harmonic.size() - 1;
  if (i >= last) return harmonic.size();
  const long double limit = std::numbers::sqrt2_v<long double> * harmonic[i];
  for (std::size_t c = i + 1; c < last; ++c) {
    if (harmonic[c] >= limit) return c;
  }
  return last;
}

constexpr long double kPi = std::numbers::pi_v<long double>;

// angle - n pi / 256 for an angle near it, exact well below the angle's own rounding: the
// long double nearest pi is split after 24 bits, so that its products with n (up to 2^18) are
// exact, and kPiLow is what it lacks of pi.
long double OffsetFromMultiple(long double angle, long double n) {
  static constexpr long double kPiHigh = static_cast<float>(kPi);
  static constexpr long double kPiRest = kPi - kPiHigh;
  static constexpr long double kPiLow = -5.0165576126683320235573e-20L;
  return ((angle - n * kPiHigh / 256) - n * kPiRest / 256) - n * kPiLow / 256;
}

// The sine and cosine of m pi / 256 for m = 0 .. 511, to the last bit of a long double.
struct Circle {
  std::array<long double, 512> sin;
  std::array<long double, 512> cos;
};

Circle MakeCircle() {
  Circle circle{};
  for (int m = 0; m < 512; ++m) {
    const long double angle = m * 2 * kPi / 512;
    const long double offset = OffsetFromMultiple(angle, m);
    const long double sine = std::sin(angle);
    const long double cosine = std::cos(angle);
    circle.sin[static_cast<std::size_t>(m)] = sine - cosine * offset;
    circle.cos[static_cast<std::size_t>(m)] = cosine + sine * offset;
  }
  return circle;
}

// Every partial's wave at every point, point-major: the sine (or cosine) of the angle
// j 2 pi / 512 x harmonic as it rounds in long double. The angle lies a tiny offset from
// a multiple of pi / 256, so the circle's values there and one step of the offset give what
// the sine of the large angle gives, at a small part of the cost; every table of the set
// reads them.
std::vector<long double> PartialWaves(const Partials& partials) {
  static const Circle circle = MakeCircle();
  const std::size_t count = partials.harmonic.size();
  std::vector<long double> waves(count * kWavetablePoints);
  for (std::size_t k = 0; k < count; ++k) {
    const long double harmonic = partials.harmonic[k];
    for (int j = 0; j < kWavetablePoints; ++j) {
      const long double x = j * 2 * kPi / 512;
      const long double n = j * harmonic;
      const long double offset = OffsetFromMultiple(x * harmonic, n);
      const auto m = static_cast<std::size_t>(static_cast<unsigned>(n) % 512);
      waves[static_cast<std::size_t>(j) * count + k] = partials.cosine ? circle.cos[m] - circle.sin[m] * offset
                                                                       : circle.sin[m] + circle.cos[m] * offset;
    }
  }
  return waves;
}

// Partials 0..highest summed at every point in extended precision, so that the rounding of the
// 256-term sums of the rich tables stays far below what a float entry can hold.
void FillTable(Uwavetable& table, const Partials& partials, const std::vector<long double>& waves,
               std::size_t highest, bool smooth) {
  std::vector<long double> weight(highest + 1);
  for (std::size_t k = 0; k <= highest; ++k) {
    weight[k] = partials.amplitude[k];
    if (smooth) {
      weight[k] *= 0.54L + 0.46L * std::cos((partials.harmonic[k] - 1) * kPi /
                                            static_cast<long double>(highest + 1));
    }
  }
  const std::size_t count = partials.harmonic.size();
  for (int j = 0; j < kWavetablePoints; ++j) {
    const long double* wave = waves.data() + static_cast<std::size_t>(j) * count;
    long double sum = 0;
    for (std::size_t k = highest + 1; k-- > 0;) sum += weight[k] * wave[k];
    table.SetValue(j, static_cast<float>(sum));
  }
  table.SetReady(true);
}

// The largest increment at which a table whose highest partial is `harmonic` stays 1/6 octave
// below half the sample rate.
double HighIncrementFor(long double harmonic) {
  return 2147483648.0 / static_cast<double>(harmonic) * std::exp2(-1.0 / 6.0);
}

void SeedRandomWithTime() { platform::os::Srand(static_cast<unsigned>(platform::os::SecondsClock())); }

OscillatorWavetableSets MakeOscillatorWavetables() {
  SeedRandomWithTime();
  OscillatorWavetableSets sets;
  BuildWavetableSet(sets.SineWavetables, WavetableKind::kSine, true);
  BuildWavetableSet(sets.SmoothSawWavetables, WavetableKind::kSaw, true);
  BuildWavetableSet(sets.SawWavetables, WavetableKind::kSaw, false);
  BuildWavetableSet(sets.TriangleWavetables, WavetableKind::kTriangle, false);
  Uwavetable& silent = sets.SilentWavetable;
  silent.SetSize(kWavetablePoints);  // all zeros
  silent.SetReady(true);
  silent.lowIncrement = sets.SineWavetables.front().highIncrement;
  silent.richerHighIncrement = silent.lowIncrement;
  silent.highIncrement = UINT32_MAX;
  return sets;
}

WavetableSet MakeCosineWavetables() {
  SeedRandomWithTime();
  WavetableSet set;
  BuildWavetableSet(set, WavetableKind::kCosine, true);
  return set;
}

}  // namespace

void BuildWavetableSet(WavetableSet& set, WavetableKind kind, bool smooth) {
  const Partials partials = PartialsOf(kind);
  const std::vector<long double> waves = PartialWaves(partials);
  set.clear();
  std::size_t highest = 0;
  while (highest < partials.harmonic.size()) {
    const std::size_t next = NextStart(partials.harmonic, highest);
    Uwavetable& table = *set.emplace(set.begin());
    table.SetSize(kWavetablePoints);
    const double high = HighIncrementFor(partials.harmonic[highest]);
    table.highIncrement = static_cast<std::uint32_t>(high);
    if (set.size() > 1) {
      Uwavetable& poorer = set[1];
      poorer.richerHighIncrement = table.highIncrement;
      poorer.lowIncrement = static_cast<std::uint32_t>(high * std::exp2(-1.0 / 12.0));
    }
    FillTable(table, partials, waves, highest, smooth);
    highest = next;
  }
  set.front().richerHighIncrement = 0;
  set.front().lowIncrement = 0;
}

const OscillatorWavetableSets& GetOscillatorWavetables() {
  static const OscillatorWavetableSets sets = MakeOscillatorWavetables();
  return sets;
}

const WavetableSet& GetCosineWavetables() {
  static const WavetableSet set = MakeCosineWavetables();
  return set;
}

const Uwavetable& ChooseWavetable(const WavetableSet& set, const Uwavetable& silent,
                                  std::uint32_t increment) {
  std::size_t index = set.size() - 1;
  if (set[index].highIncrement < increment) return silent;
  while (index > 0 && set[index].richerHighIncrement > increment) --index;
  return set[index];
}
