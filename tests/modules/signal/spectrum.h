// Power spectra of recorded signals for the oscillator checks: a radix-2 FFT under a 4-term
// Blackman-Harris window (side lobes near -92 dB, below the aliasing the checks look for).
#pragma once

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

namespace signal_test {

// In place; the size must be a power of two.
void Fft(std::vector<std::complex<double>>& data);

// |X[k]|^2 for bins 0 .. n/2 of the windowed samples (n a power of two). Bin k is at
// k * sample rate / n.
std::vector<double> PowerSpectrum(std::span<const float> samples);

// The mean of PowerSpectrum over consecutive segments of `length` samples (the rest is left out).
std::vector<double> AveragePowerSpectrum(std::span<const float> samples, std::size_t length);

double PowerDecibels(double power_ratio);

}  // namespace signal_test
