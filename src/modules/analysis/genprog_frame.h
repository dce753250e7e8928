// One frame of a "GenProg" recording: 1024 samples under a Hann window, their complex FFT on
// split real and imaginary arrays, and the bins' powers gathered into 256 bands spread
// logarithmically from 40 Hz to half the sample rate, each as a level from 0 (-40 dB) up.
#pragma once

#include <array>
#include <span>

class GenProgFrame {
 public:
  static constexpr int kBits = 10;
  static constexpr int kSize = 1 << kBits;
  static constexpr int kBins = kSize / 2;
  static constexpr int kBands = 256;
  static constexpr int kNoBand = -1;

  // The bit-reversal table, the window and the twiddles; no bands until the rate is set.
  GenProgFrame();

  // The band of each bin at that sample rate.
  void SetSampleRate(float sample_rate);
  const std::array<int, kBins>& GetBandMap() const { return band_map_; }

  // The levels of the ring's samples, oldest first from start, into levels.
  void Analyse(std::span<const float, kSize> ring, int start, std::span<float, kBands> levels);

  // In place: the forward discrete Fourier transform of re + i im, scaled by 1/1024.
  void Transform(std::span<float, kSize> re, std::span<float, kSize> im) const;

 private:
  std::array<int, kSize> reversed_{};
  std::array<float, kSize> window_{};
  // The twiddle of block b of every stage; a stage of half size h has 512 / h blocks.
  std::array<float, kBins> twiddle_re_{};
  std::array<float, kBins> twiddle_im_{};
  std::array<int, kBins> band_map_{};
  std::array<float, kSize> re_{};
  std::array<float, kSize> im_{};
  std::array<float, kBins> power_{};
};

// The band of each FFT bin k (frequency k x rate / 1024): trunc((log2 f - log2 40) /
// log2(rate / 80) x 256), none below band 0 or at 0.5 Hz and lower, at most band 255; no bands
// at all at a rate of 80 Hz or less.
std::array<int, GenProgFrame::kBins> GenProgBandMap(float sample_rate);

// The bins' powers into the bands, the bins walked in order: a bin whose band lies past the
// last one filled spreads its power evenly over the bands up to its own, one in the same band
// adds to it. Bands no bin reaches are 0.
void GatherBandPowers(std::span<const float, GenProgFrame::kBins> power,
                      std::span<const int, GenProgFrame::kBins> band_map,
                      std::span<float, GenProgFrame::kBands> bands);

// max(0, (10 log10(16 max(sqrt P, 1e-11)) + 40) x 0.025); a power too large to hold reads as
// the largest one.
float BandLevel(float power);
