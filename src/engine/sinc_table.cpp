#include "engine/sinc_table.h"

#include <cmath>

#include "base/utility.h"
#include "engine/ulookup.h"

namespace {

// The kernel is sinc(x) under the window cos^2(pi x / 8), computed with pi rounded to float as
// the curve has always been, so that every build gives the same weights.
constexpr double kPi = 3.1415927410125732;

}  // namespace

void FillSincTable(ULookup& table) {
  table.SetSize(kSincTableSize);
  float* w = table.GetData();
  for (int p = 0; p < 32; ++p) {
    for (int k = 0; k < kSincTaps; ++k) {
      const int b = p - 128 + 32 * k;
      if (b == 0) continue;  // phase 0's centre, set below
      const double x = b / 32.0;
      const double window = std::cos(b * kPi / 256.0);
      w[8 * p + (7 - k)] = static_cast<float>(window * window * std::sin(kPi * x) / (kPi * x));
    }
  }
  w[3] = 1.0f;
  const int last = 8 * 32;
  w[last] = 0.0f;
  for (int j = 0; j < 7; ++j) w[last + 1 + j] = w[j];
  w[last + 8] = w[7];
  for (int g = 0; g < kSincPhases; ++g) {
    float* group = w + 8 * g;
    float sum = 0.0f;
    for (int j = 0; j < kSincTaps; ++j) sum += group[j];
    const float scale = 1.0f / sum;
    for (int j = 0; j < kSincTaps; ++j) {
      const float scaled = group[j] * scale;
      group[j] = IsDenormal(scaled) ? 0.0f : scaled;
    }
  }
}
