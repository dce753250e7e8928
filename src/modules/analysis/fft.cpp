#include "modules/analysis/fft.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace fft {
namespace {

// The twiddle factor w of a stage, stepped by w <- w + w (-2 sin^2(theta/2) + i sin theta): no
// sine or cosine per step, and the small real part keeps the rounding error low.
struct Twiddle {
  explicit Twiddle(double theta)
      : step_real(-2.0 * std::sin(0.5 * theta) * std::sin(0.5 * theta)), step_imaginary(std::sin(theta)) {}
  void Advance() {
    const double old = re;
    re = re * step_real - im * step_imaginary + re;
    im = im * step_real + old * step_imaginary + im;
  }

  double step_real;
  double step_imaginary;
  double re = 1.0;
  double im = 0.0;
};

void BitReverse(std::span<float> data) {
  const std::size_t n = data.size();
  const std::size_t half = n / 2;
  std::size_t j = 0;
  for (std::size_t i = 0; i < n; i += 2) {
    if (j > i) {
      std::swap(data[j], data[i]);
      std::swap(data[j + 1], data[i + 1]);
    }
    std::size_t m = half;
    while (m >= 2 && j >= m) {
      j -= m;
      m /= 2;
    }
    j += m;
  }
}

}  // namespace

void ComplexInPlace(std::span<float> data, int sign) {
  BitReverse(data);
  const std::size_t n = data.size();
  for (std::size_t span = 2; span < n; span *= 2) {
    const std::size_t step = 2 * span;
    Twiddle w(sign * (2.0 * std::numbers::pi / static_cast<double>(span)));
    for (std::size_t m = 0; m < span; m += 2) {
      for (std::size_t i = m; i < n; i += step) {
        const std::size_t j = i + span;
        const auto re = static_cast<float>(w.re * data[j] - w.im * data[j + 1]);
        const auto im = static_cast<float>(w.re * data[j + 1] + w.im * data[j]);
        data[j] = data[i] - re;
        data[j + 1] = data[i + 1] - im;
        data[i] += re;
        data[i + 1] += im;
      }
      w.Advance();
    }
  }
}

void RealInPlace(std::span<float> data, int sign) {
  const std::size_t n = data.size();
  const float c1 = 0.5f;
  const float c2 = sign == 1 ? -0.5f : 0.5f;
  const double theta = (sign == 1 ? 1.0 : -1.0) * std::numbers::pi / static_cast<double>(n / 2);
  if (sign == 1) ComplexInPlace(data, 1);
  // The split step: bins k and n/2 - k of the half-size transform give bins k and n/2 - k of
  // the real one; w starts one step in.
  Twiddle w(theta);
  w.Advance();
  for (std::size_t k = 1; k < n / 4; ++k) {
    const std::size_t i1 = 2 * k;
    const std::size_t i2 = i1 + 1;
    const std::size_t i3 = n - i1;
    const std::size_t i4 = i3 + 1;
    const float h1r = c1 * (data[i1] + data[i3]);
    const float h1i = c1 * (data[i2] - data[i4]);
    const float h2r = -c2 * (data[i2] + data[i4]);
    const float h2i = c2 * (data[i1] - data[i3]);
    data[i1] = static_cast<float>(h1r + w.re * h2r - w.im * h2i);
    data[i2] = static_cast<float>(h1i + w.re * h2i + w.im * h2r);
    data[i3] = static_cast<float>(h1r - w.re * h2r + w.im * h2i);
    data[i4] = static_cast<float>(-h1i + w.re * h2i + w.im * h2r);
    w.Advance();
  }
  const float first = data[0];
  if (sign == 1) {
    data[0] = first + data[1];
    data[1] = first - data[1];
  } else {
    data[0] = c1 * (first + data[1]);
    data[1] = c1 * (first - data[1]);
    ComplexInPlace(data, -1);
  }
}

}  // namespace fft
