/*
 * Each table's lambda gives the gain at point i, with point 512 at 10 V. The truncated exponential
 * has one helper behind both table and formula, but the decibel law is written twice, in decibels
 * for the table and in tens of decibels for DecibelGain, so a change to it must go into both.
 */
#include "modules/signal/level_curves.h"

#include <cmath>
#include <numbers>

#include "modules/signal/curve_table.h"

namespace {

// Both laws fall three times as fast below -40 dB, toward silence at 0 V.
double SteepenBelow40Db(double decibels_over_10) {
  return decibels_over_10 < -4.0 ? 3.0 * (decibels_over_10 + 4.0) - 4.0 : decibels_over_10;
}

// Dividing by 1 - e^-3 pins the ends to 0 and 1; past 1 the curve keeps rising, so 1.2 gives about
// 1.87.
double TruncatedExponential(double volume) {
  return 1.0 - (1.0 - std::exp(-3.0 * (1.0 - volume))) / (1.0 - std::exp(-3.0));
}

}  // namespace

const ULookup& GetDbCurve(ug_base& module) {
  return GetCurveTable(module, "db Curve", -1, [](int i) {
    // The formula alone would leave 1e-7 here, since -50 dB steepens to -70 dB.
    if (i == 0) return 0.0;
    float decibels = static_cast<float>(i) * 0.09765625f - 50.0f;
    if (decibels < -40.0f) decibels = 3.0f * (decibels + 40.0f) - 40.0f;
    return std::pow(10.0, 0.1 * static_cast<double>(decibels));
  });
}

const ULookup& GetTruncExpCurve(ug_base& module) {
  return GetCurveTable(module, "UVCA Trunc Exp Curve", -1, [](int i) { return TruncatedExponential(i / 512.0); });
}

const ULookup& GetSinEqualPowerCurve(ug_base& module) {
  return GetCurveTable(module, "Sin Equal Power Curve", -1,
                       [](int i) { return std::sin(i * std::numbers::pi / 1024.0); });
}

const ULookup& GetEqualPowerCurve(ug_base& module) {
  return GetCurveTable(module, "Equal Power Curve", -1, [](int i) { return std::sqrt(i / 512.0); });
}

float DecibelGain(float volume) {
  const double v = volume > 0.0f ? volume : 0.0;
  return static_cast<float>(std::pow(10.0, SteepenBelow40Db(5.0 * v - 5.0)));
}

float ExponentialGain(float volume) {
  return static_cast<float>(TruncatedExponential(volume > 0.0f ? volume : 0.0));
}
