/*
 * Turns 1024 ring samples into 256 band levels. The constructor builds the tables that Analyse and
 * Transform read, and SetSampleRate fills the bin-to-band map; until then every level comes out 0.
 * Analyse windows the samples into member arrays, transforms them in place, squares them into bin
 * powers, gathers those into bands and converts each to a level, so one object serves one call at
 * a time.
 */
#include "modules/analysis/genprog_frame.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <utility>

GenProgFrame::GenProgFrame() {
  for (int i = 0; i < kSize; ++i) {
    int reversed = 0;
    for (int bit = 0; bit < kBits; ++bit) reversed |= ((i >> bit) & 1) << (kBits - 1 - bit);
    reversed_[static_cast<std::size_t>(i)] = reversed;
    const double s = std::sin(i * std::numbers::pi / kSize);
    window_[static_cast<std::size_t>(i)] = static_cast<float>(s * s);
  }
  // After the bit reversal, block b of each stage turns by half the angle of its reversed
  // number: with the whole angle the stages would give no Fourier transform.
  for (int b = 0; b < kBins; ++b) {
    // Block 1 has the reversed number 512, hence a quarter turn: its twiddle is -i.
    const double angle = reversed_[static_cast<std::size_t>(b)] * std::numbers::pi / kSize;
    twiddle_re_[static_cast<std::size_t>(b)] = static_cast<float>(std::cos(angle));
    twiddle_im_[static_cast<std::size_t>(b)] = static_cast<float>(-std::sin(angle));
  }
  band_map_.fill(kNoBand);
}

void GenProgFrame::SetSampleRate(float sample_rate) { band_map_ = GenProgBandMap(sample_rate); }

void GenProgFrame::Analyse(std::span<const float, kSize> ring, int start, std::span<float, kBands> levels) {
  for (int i = 0; i < kSize; ++i) {
    const auto k = static_cast<std::size_t>(i);
    re_[k] = ring[static_cast<std::size_t>((start + i) & (kSize - 1))] * window_[k];
    im_[k] = 0.0f;
  }
  Transform(re_, im_);
  // Only the lower 512 bins count: for real input the upper half mirrors them.
  for (std::size_t k = 0; k < power_.size(); ++k) power_[k] = re_[k] * re_[k] + im_[k] * im_[k];
  GatherBandPowers(power_, band_map_, levels);
  for (float& level : levels) level = BandLevel(level);
}

void GenProgFrame::Transform(std::span<float, kSize> re, std::span<float, kSize> im) const {
  for (std::size_t i = 0; i < re.size(); ++i) {
    const auto j = static_cast<std::size_t>(reversed_[i]);
    // Each pair is swapped once, from its lower index; a second swap would undo the first.
    if (i < j) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
  for (int half = 1; half < kSize; half *= 2) {
    const int blocks = kSize / (2 * half);
    for (int b = 0; b < blocks; ++b) {
      const float wr = twiddle_re_[static_cast<std::size_t>(b)];
      const float wi = twiddle_im_[static_cast<std::size_t>(b)];
      const int first = b * 2 * half;
      for (int k = first; k < first + half; ++k) {
        const auto p = static_cast<std::size_t>(k);
        const auto q = static_cast<std::size_t>(k + half);
        // Both differences are taken before the sums overwrite re[p] and im[p].
        const float dr = re[p] - re[q];
        const float di = im[p] - im[q];
        re[p] += re[q];
        im[p] += im[q];
        re[q] = dr * wr - di * wi;
        im[q] = dr * wi + di * wr;
      }
    }
  }
  constexpr float kScale = 1.0f / kSize;
  for (float& value : re) value *= kScale;
  for (float& value : im) value *= kScale;
}

std::array<int, GenProgFrame::kBins> GenProgBandMap(float sample_rate) {
  std::array<int, GenProgFrame::kBins> map{};
  map.fill(GenProgFrame::kNoBand);
  const double octaves = std::log2(static_cast<double>(sample_rate) / 80.0);
  // Written negated so that NaN, as from a negative rate, also leaves every bin without a band.
  if (!(octaves > 0.0)) return map;
  for (int k = 0; k < GenProgFrame::kBins; ++k) {
    const double frequency = k * static_cast<double>(sample_rate) / GenProgFrame::kSize;
    if (!(frequency > 0.5)) continue;
    // At 44100 Hz bin 1 (43.07 Hz) gives 2.996, so band 2, and bin 2 (86.13 Hz) gives 31.1, so
    // band 31.
    const double band = std::trunc((std::log2(frequency) - std::log2(40.0)) / octaves * GenProgFrame::kBands);
    if (!(band >= 0.0)) continue;  // also what a rate that is no number gives
    map[static_cast<std::size_t>(k)] = static_cast<int>(std::min(band, GenProgFrame::kBands - 1.0));
  }
  return map;
}

void GatherBandPowers(std::span<const float, GenProgFrame::kBins> power,
                      std::span<const int, GenProgFrame::kBins> band_map,
                      std::span<float, GenProgFrame::kBands> bands) {
  std::fill(bands.begin(), bands.end(), 0.0f);
  int current = GenProgFrame::kNoBand;
  for (std::size_t k = 0; k < power.size(); ++k) {
    const int band = band_map[k];
    if (band < 0) continue;
    if (band > current) {
      // At 44100 Hz bin 1 puts a third of its power in each of bands 0 to 2, and bin 2 a 29th in
      // each of bands 3 to 31.
      const float share = power[k] / static_cast<float>(band - current);
      for (int b = current + 1; b <= band; ++b) bands[static_cast<std::size_t>(b)] = share;
      current = band;
    } else if (band == current) {
      bands[static_cast<std::size_t>(band)] += power[k];
    }
  }
}

float BandLevel(float power) {
  const float held = power <= FLT_MAX ? power : FLT_MAX;  // also NaN
  // A square root of 1/16 gives 0 dB and so level 1; the 1e-11 keeps log10 away from zero.
  const float level = (10.0f * std::log10(16.0f * std::max(std::sqrt(held), 1e-11f)) + 40.0f) * 0.025f;
  return std::max(0.0f, level);
}
