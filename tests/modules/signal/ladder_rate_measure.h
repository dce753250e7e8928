// The ladder's sound at one rate against its reference rate: its ring and its small-signal
// response.
#pragma once

#include <string>
#include <vector>

#include "filter_patch.h"

namespace signal_test::ladder {

// The reference rate a rate is compared with: the nearer of 44.1 and 48 kHz in octaves.
float ReferenceOf(float rate);
// The 1 V per octave "Pitch" of a cutoff, in volts.
std::string OctavePitch(double cutoff);
// The ring of the patch (Resonance 10 V) after a small impulse, in cents against the reference.
double RingCents(const Values& values, float rate);
// The most difference of the small-signal gain against the reference, in dB, at the shares
// 0.25 to 2 of the cutoff up to `most_share`, where the lower of the rates has them below 0.42 of
// itself (where the rate changes are flat) and the reference is above -40 dB.
double MostGainDifference(const Values& values, float rate, double cutoff, double most_share);

}  // namespace signal_test::ladder
