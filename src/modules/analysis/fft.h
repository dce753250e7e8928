#pragma once
// The analyser's in-place transforms: a radix-2 complex FFT over interleaved real and imaginary
// values and the real FFT built on it, whose half spectrum is packed into the input's room.

#include <span>

namespace fft {

// data holds n complex values (2n floats, n a power of two). sign 1: sum of x[j] e^(+2 pi i jk/n),
// -1: the inverse direction, unscaled.
void ComplexInPlace(std::span<float> data, int sign);

// data holds n real values (n a power of two, at least 4). Forward (sign 1): element 0 the DC term,
// element 1 the real value at n/2, elements 2k and 2k+1 the real and imaginary part of bin k
// (1 <= k < n/2), in the e^(+...) direction (the complex conjugate of the usual forward one).
// The inverse (sign -1) takes that packing back to n/2 times the input.
void RealInPlace(std::span<float> data, int sign);

}  // namespace fft
