#include "modules/signal/ug_oscillator2.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_oscillator2);

namespace {

// The state of the noise generator, shared by every noise oscillator in the process. Instances
// on different threads interleave its sequence; atomic so that doing so is defined.
std::atomic<std::uint32_t> NoiseSeed{0};

float NextWhiteNoise(std::uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  // A float in 1..2 whose mantissa is the seed's low 23 bits.
  const std::uint32_t bits = 0x3F800000u | (seed & 0x7FFFFFu);
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value - 1.5f;
}

// The old wave's weight at each sample of a crossfade, by the fade's counter before the sample:
// a fresh fade's weights (from 1, less `step` a sample), so that a fade carried over into the
// next call goes on with the weights it would have had in one call.
template <int kLength>
constexpr std::array<float, kLength + 1> FadeWeights(float step) {
  std::array<float, kLength + 1> weights{};
  float x = 1.0f;
  for (int counter = kLength; counter > 0; --counter) weights[static_cast<std::size_t>(counter)] = x -= step;
  return weights;
}

constexpr auto kTableFadeWeights = FadeWeights<ug_oscillator2::kTableCrossfadeSamples>(0.047619049f);  // 1/21
constexpr auto kSyncFadeWeights = FadeWeights<ug_oscillator2::kSyncCrossfadeSamples>(0.2f);

// Phase modulation as a phase: modulation x depth cycles (2^32 each), truncated through a 64-bit
// integer (a 32-bit one would overflow at half a cycle) and kept to its low 32 bits. A float
// beyond 2^63 is a whole number of cycles, whose low bits are 0; NaN and infinities move nothing.
std::uint32_t PhaseModOffset(float phase_mod, float depth) {
  const float product = phase_mod * depth * 4294967296.0f;
  if (!(std::fabs(product) < 0x1p63f)) return 0;
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(product));
}

// Where a pulse of width w (-0.99 .. 0.99, by volts / 10) falls: it is high for the first
// (1 - w) / 2 of the cycle.
std::uint32_t PulseOffset(float width) {
  if (width >= 0.99f) {
    width = 0.99f;
  } else if (!(width > -0.99f)) {  // NaN too
    width = -0.99f;
  }
  return static_cast<std::uint32_t>((1.0f - width) * 2147483648.0f);
}

}  // namespace

std::unique_ptr<ug_base> ug_oscillator2::CreateObject() const {
  return std::make_unique<ug_oscillator2>();
}

void ug_oscillator2::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Pitch", DR_IN, PT_AUDIO, "5", "100, 0, 10, 0", 1,
                            "1 Volt per Octave, 5V = Middle A", &pitch_);
  declarations.emplace_back(nullptr, "Pulse Width", DR_IN, PT_AUDIO, "5", "", 1,
                            "Width of rectangular pulse. -10 to 10 Volts = 0 to 100%", &pulse_width_);
  declarations.emplace_back(&waveform_, "Waveform", DR_IN, PT_ENUM, "1",
                            "Sine, Saw, Ramp, Triangle, Pulse,White Noise,Pink Noise", 1,
                            "Selects different wave shapes");
  declarations.emplace_back(nullptr, "Audio Out", DR_OUT, PT_AUDIO, "0", "", 0, "", &out_);
  declarations.emplace_back(nullptr, "Sync", DR_IN, PT_AUDIO, "0", "100, 0, 5, -5", 1,
                            "Syncs this Oscillator to an external signal, usually another "
                            "oscillator to produce a gnarly sound.",
                            &sync_);
  declarations.emplace_back(nullptr, "Phase Mod", DR_IN, PT_AUDIO, "0", "100, 0, 10, 0", 1,
                            "Varies the phase (-5 to +5 Volts), used for yamaha style frequency "
                            "modulation.  Don't work on Pulse waveform.",
                            &phase_mod_);
  declarations.emplace_back(&freq_scale_, "Freq Scale", DR_PARAMETER, PT_ENUM, "0",
                            "1 Volt/Octave, 1 Volt/kHz ", 0,
                            "Switches between 1 Volt per Octave or 1 Volt per kHz response.");
  declarations.emplace_back(nullptr, "PM Depth", DR_IN, PT_AUDIO, "5", "100, 0, 10, 0", 1,
                            "Varies the phase modulation depth (0 to 10 Volts)", &pm_depth_);
  declarations.emplace_back(&smooth_peaks_, "Smooth Peaks (Gibbs Effect)", DR_PARAMETER, PT_BOOL,
                            "1", "", 0,
                            "Improves the Wave Appearance by rolling off upper harmonics, reduces "
                            "wave 'brightness' though.");
  declarations.emplace_back(&sync_crossfade_on_, "Sync X-Fade (Anti Alias)", DR_PARAMETER, PT_BOOL,
                            "1", "", 0,
                            "Reduces Alias noise when Syncing at Audio rates. Can be disabled to "
                            "provide precise note-on phase sync (usefull for phase modulation "
                            "patches)");
}

void ug_oscillator2::Open() {
  pitch_table_ = BuildPitchTable(*this);
  sets_ = &GetOscillatorWavetables();
  ug_base::Open();
  sample_rate_ = GetAudioMaster()->GetSampleRate();
  ChooseTableSet();
  SetPlugState(kAudioOut, GetSampleClock(), ST_RUN);  // for good: the module never sleeps
  ScheduleCall(GetSampleClock(), &ug_oscillator2::StartPhase);
}

ug_oscillator2::Waveform ug_oscillator2::CurrentWaveform() const {
  // A list value outside the list (a damaged project) plays a sine.
  return waveform_ >= kSine && waveform_ <= kPinkNoise ? static_cast<Waveform>(waveform_) : kSine;
}

void ug_oscillator2::HandlePlugState(sample_clock, connector& from, state_type state) {
  const UPlug& plug = from.GetDestination();
  const bool holds = state != ST_RUN;
  if (holds && &plug == GetPlug(kPhaseMod)) UpdatePhaseModOffset();
  if (holds && &plug == GetPlug(kSync)) {
    last_sync_sample_ = Current(sync_);  // the sample before the next crossing, once it streams again
    const bool low = last_sync_sample_ <= 0.0f;
    if (low != sync_low_) {
      sync_low_ = low;
      if (!low) ResetPhase(0, Current(phase_mod_), Current(pm_depth_));
    }
  }
  if (holds && (&plug == GetPlug(kPitch) || &plug == GetPlug(kFreqScale)) &&
      CurrentWaveform() < kWhiteNoise) {
    fixed_increment_ = PitchToIncrement(Current(pitch_));
    ChooseTable(fixed_increment_);
  }
  if (&plug == GetPlug(kWaveform) || &plug == GetPlug(kSmoothPeaks)) ChooseTableSet();
  ChooseRoutine();
}

void ug_oscillator2::StartPhase() {
  phase_mod_offset_ = PhaseModOffset(Current(phase_mod_), Current(pm_depth_));
  phase_ = 0u - phase_mod_offset_;
  sync_low_ = Current(sync_) <= 0.0f;
}

void ug_oscillator2::UpdatePhaseModOffset() {
  const std::uint32_t offset = PhaseModOffset(Current(phase_mod_), Current(pm_depth_));
  phase_ += phase_mod_offset_ - offset;
  phase_mod_offset_ = offset;
}

void ug_oscillator2::ResetPhase(std::uint32_t travelled, float phase_mod, float depth) {
  // The new offset is kept, so that the read phase stays the unmodulated phase minus the offset.
  phase_mod_offset_ = PhaseModOffset(phase_mod, depth);
  const std::uint32_t phase = travelled - phase_mod_offset_;
  sync_phase_offset_ = phase_ - phase;  // where the oscillator would have been without the sync
  phase_ = phase;
  if (sync_crossfade_on_) sync_crossfade_counter_ = kSyncCrossfadeSamples;
}

void ug_oscillator2::ChooseTableSet() {
  switch (CurrentWaveform()) {
    case kSine: table_set_ = &sets_->SineWavetables; break;
    case kSaw:
    case kRamp:
    case kPulse: table_set_ = smooth_peaks_ ? &sets_->SmoothSawWavetables : &sets_->SawWavetables; break;
    case kTriangle: table_set_ = &sets_->TriangleWavetables; break;
    case kWhiteNoise:
    case kPinkNoise: table_set_ = nullptr; break;
  }
  // An empty range, so that the next choice is made anew whatever the increment (a range of
  // 2^32 - 1 alone would keep the richest table for a saturated increment).
  lower_limit_ = UINT32_MAX;
  upper_limit_ = 0;
  // A fade under way has lost both its tables; left running it would only fade the richest
  // table into itself and play it, aliasing, until the call after it ends (as at Open, where the
  // first "Waveform" and "Smooth Peaks" states arrive 0 samples into the first fade).
  table_crossfade_counter_ = 0;
  if (table_set_ != nullptr) {
    current_table_ = target_table_ = &table_set_->front();
    table_data_ = current_table_->GetData();
    fixed_increment_ = PitchToIncrement(Current(pitch_));
  } else {
    current_table_ = target_table_ = &sets_->SineWavetables.front();
    fixed_increment_ = 0;
  }
  ChooseTable(fixed_increment_);  // fades from the richest table to the one for the pitch
}

void ug_oscillator2::ChooseTable(std::uint32_t increment) {
  if (table_crossfade_counter_ > 0) return;
  if (lower_limit_ <= increment && increment <= upper_limit_) return;
  if (table_set_ != nullptr && target_table_ != nullptr) {
    target_table_ = &ChooseWavetable(*table_set_, sets_->SilentWavetable, increment);
    table_crossfade_counter_ = kTableCrossfadeSamples;
    ChooseRoutine();
    lower_limit_ = target_table_->lowIncrement;
    upper_limit_ = target_table_->highIncrement;
  }
  table_data_ = current_table_->GetData();  // the current table changes only in the fade
}

void ug_oscillator2::ChooseRoutine() {
  const Waveform waveform = CurrentWaveform();
  if (waveform == kWhiteNoise) {
    SetProcessRoutine(&ug_oscillator2::WhiteNoiseRoutine);
    return;
  }
  if (waveform == kPinkNoise) {
    SetProcessRoutine(&ug_oscillator2::PinkNoiseRoutine);
    return;
  }
  Shape shape = Shape::kPlain;
  if (waveform == kRamp) {
    shape = Shape::kNegated;
  } else if (waveform == kPulse) {
    shape = IsStreaming(kPulseWidth) ? Shape::kPulseStreamingWidth : Shape::kPulse;
    if (shape == Shape::kPulse) pulse_offset_ = PulseOffset(Current(pulse_width_));
  }
  const Routine basic = BasicRoutine(shape, IsStreaming(kPitch), IsStreaming(kPhaseMod));
  sync_inner_ = crossfade_inner_ = basic;
  if (!IsStreaming(kSync) && sync_crossfade_counter_ <= 0) {
    SetProcessRoutine(table_crossfade_counter_ > 0 ? &ug_oscillator2::TableCrossfadeRoutine : basic);
  } else {
    SetProcessRoutine(&ug_oscillator2::SyncRoutine);
    if (table_crossfade_counter_ > 0) sync_inner_ = &ug_oscillator2::TableCrossfadeRoutine;
  }
}

template <ug_oscillator2::Shape kShape>
constexpr std::array<std::array<ug_oscillator2::Routine, 2>, 2> ug_oscillator2::RoutinesOf() {
  return {{{&ug_oscillator2::Render<kShape, false, false>, &ug_oscillator2::Render<kShape, false, true>},
           {&ug_oscillator2::Render<kShape, true, false>, &ug_oscillator2::Render<kShape, true, true>}}};
}

ug_oscillator2::Routine ug_oscillator2::BasicRoutine(Shape shape, bool pitch_streams,
                                                     bool phase_mod_streams) {
  static constexpr std::array<std::array<std::array<Routine, 2>, 2>, 4> kRoutines = {
      RoutinesOf<Shape::kPlain>(), RoutinesOf<Shape::kNegated>(), RoutinesOf<Shape::kPulse>(),
      RoutinesOf<Shape::kPulseStreamingWidth>()};
  return kRoutines[static_cast<std::size_t>(shape)][pitch_streams][phase_mod_streams];
}

void ug_oscillator2::PitchesToIncrements(const float* pitch, int count, std::uint32_t* increments) const {
  // The scale is chosen once for the run, not per sample.
  if (freq_scale_ == 1) {
    for (int i = 0; i < count; ++i) increments[i] = KilohertzPitchToIncrement(pitch[i], sample_rate_);
  } else {
    for (int i = 0; i < count; ++i) increments[i] = OctavePitchToIncrement(pitch[i], pitch_table_);
  }
}

template <ug_oscillator2::Shape kShape, bool kPitchStreams, bool kPhaseModStreams>
void ug_oscillator2::Render(int offset, int count) {
  const float* pitch = pitch_ + offset;
  if constexpr (kPitchStreams) ChooseTable(PitchToIncrement(pitch[0]));
  const float* table = table_data_;
  const float* width = pulse_width_ + offset;
  const float* phase_mod = phase_mod_ + offset;
  const float* depth = pm_depth_ + offset;
  float* out = out_ + offset;
  std::uint32_t phase = phase_;
  std::uint32_t modulation = phase_mod_offset_;
  constexpr bool kPulseShape = kShape == Shape::kPulse || kShape == Shape::kPulseStreamingWidth;
  // A run of samples at a time: first the phases (and the increments of a streaming pitch),
  // then the table reads, four at once.
  constexpr int kRun = 64;
  std::uint32_t increments[kRun];
  std::uint32_t phases[kRun];
  std::uint32_t pulse_phases[kPulseShape ? kRun : 1];
  for (int start = 0; start < count; start += kRun) {
    const int n = std::min(kRun, count - start);
    if constexpr (kPitchStreams) PitchesToIncrements(pitch + start, n, increments);
    for (int i = 0; i < n; ++i) {
      phases[i] = phase;
      // The pulse is the difference of two saws a pulse offset apart.
      if constexpr (kShape == Shape::kPulse) pulse_phases[i] = phase - pulse_offset_;
      if constexpr (kShape == Shape::kPulseStreamingWidth) pulse_phases[i] = phase - PulseOffset(width[start + i]);
      std::uint32_t increment = kPitchStreams ? increments[i] : fixed_increment_;
      if constexpr (kPhaseModStreams) {
        const std::uint32_t modulated = PhaseModOffset(phase_mod[start + i], depth[start + i]);
        increment += modulation - modulated;
        modulation = modulated;
      }
      phase += increment;
    }
    if constexpr (kShape == Shape::kPlain) {
      ReadWavetables(table, out + start, n, [](auto wave) { return wave; }, phases);
    } else if constexpr (kShape == Shape::kNegated) {
      ReadWavetables(table, out + start, n, [](auto wave) { return -wave; }, phases);
    } else {
      ReadWavetables(table, out + start, n, [](auto shifted, auto wave) { return shifted - wave; }, pulse_phases,
                     phases);
    }
  }
  phase_ = phase;
  phase_mod_offset_ = modulation;
}

void ug_oscillator2::TableCrossfadeRoutine(int offset, int count) {
  const int n = std::min(count, table_crossfade_counter_);
  const std::uint32_t phase = phase_;
  const std::uint32_t modulation = phase_mod_offset_;
  (this->*crossfade_inner_)(offset, n);
  float old[kTableCrossfadeSamples];
  std::copy_n(out_ + offset, n, old);
  phase_ = phase;
  phase_mod_offset_ = modulation;
  const Uwavetable* old_table = current_table_;
  current_table_ = target_table_;
  table_data_ = current_table_->GetData();
  (this->*crossfade_inner_)(offset, n);
  for (int i = 0; i < n; ++i) {  // a fade from 20 weighs the old table 0.952 down to 0.048
    const float x = kTableFadeWeights[static_cast<std::size_t>(table_crossfade_counter_ - i)];
    out_[offset + i] = (1.0f - x) * out_[offset + i] + x * old[i];
  }
  table_crossfade_counter_ -= n;
  if (table_crossfade_counter_ > 0) {  // the next call goes on fading from the old table
    current_table_ = old_table;
    table_data_ = old_table->GetData();
    return;
  }
  // The next choice is made where the fade ends, not where the host's block does; a fade it
  // starts goes on at once.
  ChooseTable(PitchToIncrement(pitch_[offset + n - 1]));
  ChooseRoutine();
  if (count == n) return;
  if (table_crossfade_counter_ > 0) {
    TableCrossfadeRoutine(offset + n, count - n);
  } else {
    (this->*crossfade_inner_)(offset + n, count - n);
  }
}

void ug_oscillator2::SyncRoutine(int offset, int count) {
  const int end = offset + count;
  int start = offset;
  while (start < end) {
    int change = start;
    while (change < end && (sync_[change] <= 0.0f) == sync_low_) ++change;
    if (change > start) RenderSyncSegment(start, change - start);
    if (change == end) break;
    sync_low_ = !sync_low_;
    if (!sync_low_) {  // a rising crossing between change - 1 and change
      const float previous = change > offset ? sync_[change - 1] : last_sync_sample_;
      const float current = sync_[change];
      double since = static_cast<double>(current) /
                     (static_cast<double>(current) - static_cast<double>(previous));
      since = std::isnan(since) ? 1.0 : std::clamp(since, 0.0, 1.0);  // NaN from infinite samples
      const std::uint32_t increment = PitchToIncrement(pitch_[change]);
      ResetPhase(static_cast<std::uint32_t>(increment * since), phase_mod_[change], pm_depth_[change]);
    }
    start = change;
  }
  last_sync_sample_ = sync_[end - 1];
  if (sync_crossfade_counter_ <= 0 && GetPlugState(kSync) == ST_STOP) ChooseRoutine();
}

void ug_oscillator2::RenderSyncSegment(int offset, int count) {
  if (sync_crossfade_counter_ > 0) {
    SyncCrossfade(offset, count);
  } else {
    (this->*sync_inner_)(offset, count);
  }
}

void ug_oscillator2::SyncCrossfade(int offset, int count) {
  const int n = std::min(count, sync_crossfade_counter_);
  const std::uint32_t phase = phase_;
  const std::uint32_t modulation = phase_mod_offset_;
  phase_ += sync_phase_offset_;
  (this->*sync_inner_)(offset, n);
  float old[kSyncCrossfadeSamples];
  std::copy_n(out_ + offset, n, old);
  phase_ = phase;
  phase_mod_offset_ = modulation;
  (this->*sync_inner_)(offset, n);
  for (int i = 0; i < n; ++i) {  // the unsynced wave weighs 0.8, 0.6, 0.4, 0.2
    const float x = kSyncFadeWeights[static_cast<std::size_t>(sync_crossfade_counter_ - i)];
    out_[offset + i] = (1.0f - x) * out_[offset + i] + x * old[i];
  }
  sync_crossfade_counter_ -= n;
  if (count > n) (this->*sync_inner_)(offset + n, count - n);
}

void ug_oscillator2::WhiteNoiseRoutine(int offset, int count) {
  std::uint32_t seed = NoiseSeed.load(std::memory_order_relaxed);
  for (float* out = out_ + offset; out != out_ + offset + count; ++out) *out = NextWhiteNoise(seed);
  NoiseSeed.store(seed, std::memory_order_relaxed);
}

void ug_oscillator2::PinkNoiseRoutine(int offset, int count) {
  std::uint32_t seed = NoiseSeed.load(std::memory_order_relaxed);
  float (&b)[6] = pink_;
  for (float* out = out_ + offset; out != out_ + offset + count; ++out) {
    const float white = NextWhiteNoise(seed);
    b[0] = 0.997f * b[0] + 0.029591f * white;
    b[1] = 0.985f * b[1] + 0.032534f * white;
    b[2] = 0.95f * b[2] + 0.048056f * white;
    b[3] = 0.85f * b[3] + 0.090579f * white;
    b[4] = 0.62f * b[4] + 0.10899f * white;
    b[5] = 0.25f * b[5] + 0.255784f * white;
    *out = b[0] + b[1] + b[2] + b[3] + b[4] + b[5];
  }
  NoiseSeed.store(seed, std::memory_order_relaxed);
}
