#include "modules/signal/oscillator_wavetables.h"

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

// Partials 0..highest summed at every point in extended precision, so that the rounding of the
// 256-term sums of the rich tables stays far below what a float entry can hold.
void FillTable(Uwavetable& table, const Partials& partials, std::size_t highest, bool smooth) {
  constexpr long double pi = std::numbers::pi_v<long double>;
  std::vector<long double> weight(highest + 1);
  for (std::size_t k = 0; k <= highest; ++k) {
    weight[k] = partials.amplitude[k];
    if (smooth) {
      weight[k] *= 0.54L + 0.46L * std::cos((partials.harmonic[k] - 1) * pi /
                                            static_cast<long double>(highest + 1));
    }
  }
  for (int j = 0; j < kWavetablePoints; ++j) {
    const long double x = j * 2 * pi / 512;
    long double sum = 0;
    for (std::size_t k = highest + 1; k-- > 0;) {
      const long double angle = x * partials.harmonic[k];
      sum += weight[k] * (partials.cosine ? std::cos(angle) : std::sin(angle));
    }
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
    FillTable(table, partials, highest, smooth);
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
