/*
 * Makes a tone by reading a cosine table at a phase bent, or under a window shaped, by
 * breakpoints. BuildBreakpoints lays the chosen shapes end to end in one array. For each sample
 * DistortRoutine turns the running phase into a position, ShapeSample finds the segment around it
 * and reads the cosine, and a slow average is subtracted. A phase wrap calls NextWave. The
 * breakpoints must be built before rendering, because the segment search relies on them to stop.
 */
#include "modules/signal/ug_oscillator_pd.h"

#include <algorithm>
#include <cmath>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "modules/signal/oscillator_pitch.h"
#include "modules/signal/oscillator_wavetables.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_oscillator_pd);

namespace {

// Each record is x, y, z as in Breakpoint. The first x is 0 and the last is 1, and without a
// window their z is 0, so depth never moves the ends.
struct ShapeRecords {
  int count;
  bool window_mode;
  float records[6][3];
};

// In every shape but "Dbl Sine" the distorted phase equals the position.
constexpr ShapeRecords kShapes[] = {
    {3, false, {{0, 0, 0}, {0.5f, 0.5f, -0.5f}, {1, 1, 0}}},                                // Saw
    {6, false, {{0, 0, 0}, {0, 0, 0.25f}, {0.5f, 0.5f, -0.25f}, {0.5f, 0.5f, 0.25f},
                {1, 1, -0.25f}, {1, 1, 0}}},                                               // Square
    {4, false, {{0, 0, 0}, {0, 0, 0.5f}, {1, 1, -0.5f}, {1, 1, 0}}},                        // Pulse
    {3, false, {{0, 0, 0}, {0.5f, 1, -0.5f}, {1, 2, 0}}},                                   // Dbl Sine
    {4, false, {{0, 0, 0}, {0.5f, 0.5f, 0}, {1, 1, -0.5f}, {1, 1, 0}}},                     // Saw-Pulse
    {2, true, {{0, 0, 1}, {1, 1, 0}}},                                                      // Reso1
    {3, true, {{0, 0, 0}, {0.5f, 0.5f, 1}, {1, 1, 0}}},                                     // Reso2
    {3, true, {{0, 0, 1}, {0.5f, 0.5f, 1}, {1, 1, 0}}},                                     // Reso3
};
constexpr float kMostDepth = 0.97f;
constexpr double kCycle = 4294967296.0;  // 2^32: one cycle of phase

// The low 32 bits of a phase in cycles; "Dbl Sine" and the window shapes reach beyond one cycle.
std::uint32_t ToPhase(float cycles) {
  // The 64-bit step is needed because converting a double of 2^32 or more straight to 32 bits is
  // undefined. 1.25 cycles becomes 0x140000000, then 0x40000000, a quarter cycle.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<double>(cycles) * kCycle));
}

}  // namespace

void ug_oscillator_pd::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Pitch", DR_IN, PT_AUDIO, "5", "100, 0, 10, 0", 1,
                            "1 Volt per Octave, 5V = Middle A", &pitch_);
  declarations.emplace_back(nullptr, "Modulation Depth", DR_IN, PT_AUDIO, "5", "", 1,
                            "Controls Waveshape distortion. 0 to 10 Volts = 0 to 100%", &depth_);
  declarations.emplace_back(nullptr, "Audio Out", DR_OUT, PT_AUDIO, "0", "", 0, "", &out_);
  declarations.emplace_back(&wave1_, "Wave1", DR_IN, PT_ENUM, "0",
                            "Saw,Square,Pulse,Dbl Sine,Saw-Pulse,Reso1,Reso2,Reso3", 1,
                            "Selects different wave shapes");
  declarations.emplace_back(&wave2_, "Wave2", DR_IN, PT_ENUM, "0",
                            "None=-1,Saw,Square,Pulse,Dbl Sine,Saw-Pulse,Reso1,Reso2,Reso3", 1,
                            "Selects different wave shapes");
  declarations.emplace_back(&freq_scale_, "Freq Scale", DR_PARAMETER, PT_ENUM, "0",
                            "1 Volt/Octave, 1 Volt/kHz ", 0,
                            "Switches between 1 Volt per Octave or 1 Volt per kHz response.");
}

void ug_oscillator_pd::Open() {
  pitch_table_ = BuildPitchTable(*this);
  const Uwavetable& cosine = GetCosineWavetables().front();
  ug_base::Open();
  increment_ = 0;
  cosine_ = cosine.GetData();
  cosine_high_increment_ = cosine.highIncrement;
  BuildBreakpoints();
  sample_rate_ = GetAudioMaster()->GetSampleRate();
  // At 44100 Hz this is about 0.001, so the tracker closes a thousandth of its distance per
  // sample; it shrinks at higher rates to keep the time about the same.
  dc_coefficient_ = 2.0f * std::sin(21.99115f / sample_rate_);
  SetPlugState(kAudioOut, GetSampleClock(), ST_RUN);  // for good: the module never sleeps
  ChooseRoutine();
}

void ug_oscillator_pd::HandlePlugState(sample_clock, connector& from, state_type state) {
  const UPlug& plug = from.GetDestination();
  if ((&plug == GetPlug(kPitch) || &plug == GetPlug(kFreqScale)) && state != ST_RUN) {
    increment_ = PitchToIncrement(pitch_[GetSamplePosition()]);
  }
  if (&plug == GetPlug(kWave1) || &plug == GetPlug(kWave2)) BuildBreakpoints();
  ChooseRoutine();
}

// Crossing the table's limit also swaps the process routine, so a call can matter even when its
// result is dropped. A loop already running still finishes its samples.
std::uint32_t ug_oscillator_pd::PitchToIncrement(float pitch) {
  const std::uint32_t increment = freq_scale_ == 1 ? KilohertzPitchToIncrement(pitch, sample_rate_)
                                                   : OctavePitchToIncrement(pitch, pitch_table_);
  const bool too_high = cosine_high_increment_ < increment;
  if (too_high != too_high_) {
    too_high_ = too_high;
    ChooseRoutine();
  }
  return increment;
}

void ug_oscillator_pd::ChooseRoutine() {
  const bool pitch_streams = GetPlugState(kPitch) == ST_RUN;
  if (too_high_) {
    if (pitch_streams) {
      // A streaming pitch has to be watched during silence, or the tone would not come back when
      // it falls.
      SetProcessRoutine(&ug_oscillator_pd::SilentTrackingRoutine);
    } else {
      SetProcessRoutine(&ug_oscillator_pd::SilentRoutine);
    }
  } else if (pitch_streams) {
    SetProcessRoutine(&ug_oscillator_pd::DistortRoutine<true>);
  } else {
    SetProcessRoutine(&ug_oscillator_pd::DistortRoutine<false>);
  }
}

// The phase is left alone, so a new shape may begin mid-cycle. Square then Reso1 gives starts 0,
// 6, 0; a start of 0 after the first wave means there is none.
void ug_oscillator_pd::BuildBreakpoints() {
  wave_ = 0;
  segment_ = 0;
  wave_start_.fill(0);
  // A list value outside the list (a damaged project) is held to the list.
  const int shapes[kWaves] = {std::clamp<int>(wave1_, kSaw, kReso3), std::clamp<int>(wave2_, kNone, kReso3)};
  int next = 0;
  for (int wave = 0; wave < kWaves; ++wave) {
    if (shapes[wave] == kNone) break;
    const ShapeRecords& shape = kShapes[shapes[wave]];
    wave_start_[static_cast<std::size_t>(wave)] = next;
    window_mode_[static_cast<std::size_t>(wave)] = shape.window_mode;
    for (int r = 0; r < shape.count; ++r) {
      breakpoints_[static_cast<std::size_t>(next++)] = {shape.records[r][0], shape.records[r][1], shape.records[r][2]};
    }
  }
}

// Returns the output sample for w in 0 <= w < 1. For Saw at d = 0.5 the middle breakpoint sits at
// 0.25, so w = 0.125 is halfway along and reads the cosine at 0.25 cycles.
float ug_oscillator_pd::ShapeSample(float w, float d) {
  const bool window = window_mode_[static_cast<std::size_t>(wave_)];
  const auto x = [&](int k) {
    const Breakpoint& b = breakpoints_[static_cast<std::size_t>(k)];
    return window ? b.x : b.x + d * b.z;
  };
  // The last record of a wave sits at 1 and the first at 0, so the search stays in the wave;
  // segments of no width are passed over.
  int k = segment_;
  while (w >= x(k + 1)) ++k;
  while (w < x(k)) --k;
  // Kept as the next search's starting point; that search runs both ways because depth can move
  // the breakpoints past w.
  segment_ = k;
  const Breakpoint& a = breakpoints_[static_cast<std::size_t>(k)];
  const Breakpoint& b = breakpoints_[static_cast<std::size_t>(k + 1)];
  const float xa = x(k);
  // The search leaves xa <= w < x(k + 1), so the divisor is above 0.
  const float along = (w - xa) / (x(k + 1) - xa);
  if (!window) return ReadWavetable(cosine_, ToPhase(a.y + (b.y - a.y) * along));
  const float t = a.z + (b.z - a.z) * along;
  const float c = ReadWavetable(cosine_, ToPhase(w * (10.0f * d + 1.0f)));
  // At d = 0.25 the cosine runs 3.5 cycles and is cut off at the wrap. The window amplitude t
  // falls to 0 there, which holds the result near 0.5 whatever c is.
  return (0.5f - 0.5f * t) + t * c;
}

void ug_oscillator_pd::NextWave() {
  ++wave_;
  if (wave_ >= kWaves || wave_start_[static_cast<std::size_t>(wave_)] == 0) wave_ = 0;
  // The search must start inside the new wave's records, or it could settle in the other wave's.
  segment_ = wave_start_[static_cast<std::size_t>(wave_)];
}

template <bool kPitchStreams>
void ug_oscillator_pd::DistortRoutine(int offset, int count) {
  for (int i = offset; i < offset + count; ++i) {
    float d = depth_[i];
    if (!(d > 0.0f)) d = 0.0f;  // NaN too
    if (d > kMostDepth) d = kMostDepth;
    // The top 23 bits of the phase as a fraction of the cycle.
    const float w = static_cast<float>(phase_ >> 9) * (1.0f / 8388608.0f);
    const float value = ShapeSample(w, d);
    out_[i] = value - dc_;
    // Follows the raw value, not the corrected output, and after the subtraction, so each sample
    // uses the average of those before it.
    dc_ -= (dc_ - value) * dc_coefficient_;
    const std::uint32_t increment = kPitchStreams ? PitchToIncrement(pitch_[i]) : increment_;
    const std::uint32_t before = phase_;
    phase_ += increment;
    // The increment is below 2^32, so the sum is smaller than before exactly when it wrapped.
    if (phase_ < before) NextWave();
  }
}

// Phase, wave and DC average stand still, so the tone resumes where it stopped.
void ug_oscillator_pd::SilentRoutine(int offset, int count) { std::fill_n(out_ + offset, count, 0.0f); }

void ug_oscillator_pd::SilentTrackingRoutine(int offset, int count) {
  // Called for its effect on too_high_. Only the first pitch of the call is looked at, and this
  // call stays silent even if the pitch is back in range.
  PitchToIncrement(pitch_[offset]);
  SilentRoutine(offset, count);
}
