/*
 * Turns recorded samples into power per frequency bin. A block is windowed, transformed in place
 * by an iterative FFT and reduced to squared magnitudes; longer recordings are cut into blocks
 * whose powers are averaged. The powers are not normalised for block length or window, so they are
 * meaningful as ratios within spectra of one length, which the decibel helper converts.
 */
#include "spectrum.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace signal_test {

void Fft(std::vector<std::complex<double>>& data) {
  const std::size_t n = data.size();
  if (n == 0 || (n & (n - 1)) != 0) throw std::invalid_argument("FFT size must be a power of two");
  // Puts the data in bit-reversed order, which the in-place butterflies below need. j counts with
  // its bits mirrored: for n = 8 it runs 4, 2, 6 while i runs 1, 2, 3. Swapping only when i < j
  // exchanges each pair once; a second swap would undo it.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(data[i], data[j]);
  }
  // Each pass joins neighbouring transforms of half the length into one of the full length, so the
  // passes must go from 2 up to n.
  for (std::size_t length = 2; length <= n; length <<= 1) {
    const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
    for (std::size_t start = 0; start < n; start += length) {
      for (std::size_t k = 0; k < length / 2; ++k) {
        // Twiddles computed directly, not by recurrence, to keep the noise floor low.
        const std::complex<double> w = std::polar(1.0, angle * static_cast<double>(k));
        const std::complex<double> odd = w * data[start + k + length / 2];
        // The upper half is written first because it needs the old data[start + k], which the next
        // line overwrites.
        data[start + k + length / 2] = data[start + k] - odd;
        data[start + k] += odd;
      }
    }
  }
}

std::vector<double> PowerSpectrum(std::span<const float> samples) {
  const std::size_t n = samples.size();
  std::vector<std::complex<double>> data(n);
  const double step = 2.0 * std::numbers::pi / static_cast<double>(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double x = step * static_cast<double>(i);
    // The window rises from 0.00006 at the first sample to 1 in the middle, where the four
    // coefficients add up. This fades out the block's edges, whose jump would otherwise leak
    // across the bins.
    const double window = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) -
                          0.01168 * std::cos(3 * x);
    data[i] = window * static_cast<double>(samples[i]);
  }
  Fft(data);
  // For real input the upper bins mirror the lower ones, so n / 2 + 1 values hold everything: 513
  // for a block of 1024.
  std::vector<double> power(n / 2 + 1);
  for (std::size_t k = 0; k < power.size(); ++k) power[k] = std::norm(data[k]);
  return power;
}

std::vector<double> AveragePowerSpectrum(std::span<const float> samples, std::size_t length) {
  std::vector<double> sum(length / 2 + 1, 0.0);
  std::size_t segments = 0;
  // Only whole segments count: 2500 samples with a length of 1024 give segments at 0 and 1024, and
  // the last 452 are dropped.
  for (std::size_t start = 0; start + length <= samples.size(); start += length, ++segments) {
    const std::vector<double> power = PowerSpectrum(samples.subspan(start, length));
    for (std::size_t k = 0; k < sum.size(); ++k) sum[k] += power[k];
  }
  // Must come before the division, which would turn the sums into NaN when there are no segments.
  if (segments == 0) throw std::invalid_argument("fewer samples than one segment");
  for (double& value : sum) value /= static_cast<double>(segments);
  return sum;
}

// The factor is 10, not 20, because the argument is already a power: 0.01 gives -20 dB, and a
// ratio of 0 gives minus infinity.
double PowerDecibels(double power_ratio) { return 10.0 * std::log10(power_ratio); }

}  // namespace signal_test
