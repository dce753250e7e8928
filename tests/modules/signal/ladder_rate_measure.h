// The ladder's sound at one rate against another: its ring and its small-signal response.
#pragma once

#include <string>
#include <vector>

#include "filter_patch.h"

namespace signal_test::ladder {

// The reference rate a rate is compared with: the nearer of 44.1 and 48 kHz in octaves.
float ReferenceOf(float rate);
// The 1 V per octave "Pitch" of a cutoff, in volts.
std::string OctavePitch(double cutoff);
// The ring of Resonance 10 V after a small impulse at that cutoff, in cents against the reference.
double RingCents(double cutoff, float rate);
// The output after an impulse of 1 mV, a quarter of a second long, divided by the impulse.
std::vector<float> ImpulseResponse(const Values& values, float rate);
// The gain of an impulse response at the frequency, in dB.
double GainDb(const std::vector<float>& response, double frequency, float rate);

}  // namespace signal_test::ladder
