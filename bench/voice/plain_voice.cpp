/*
 * Renders a chord of synthesizer voices into a stereo block, the stages of a voice fused into one
 * routine. The constructor fills the pitch, cutoff and gain tables; HoldNotes then starts the
 * voices and must come before Process, since a voice has no pulse table until then. Process
 * computes one vibrato for all voices, clears the stereo sums and lets ProcessVoice add each voice
 * to them. Phases, filter state and envelopes stay in the voice between blocks, so consecutive
 * blocks join up.
 */
#include "plain_voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine_voice.h"
#include "modules/signal/level_curves.h"
#include "modules/signal/oscillator_pitch.h"
#include "modules/signal/oscillator_wavetables.h"
#include "modules/signal/ug_envelope.h"

namespace voice_bench {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Inaudibly small, yet adding and subtracting it in float rounds a dying filter state to zero
// before it turns denormal and slow.
constexpr float kDenormalGuard = 1e-18f;
constexpr float kFilterEnvLevel = 0.7f;
constexpr float kResonance = 0.6f;

// Linear interpolation over 512 steps for x from 0 to 1, clamped outside. At x = 1 the index is
// 512 and entry 513 is still read, with weight zero, so a table needs 514 entries.
float Interpolate(const std::vector<float>& table, float x) {
  const float position = std::clamp(x * 512.0f, 0.0f, 512.0f);
  const int i = std::min(static_cast<int>(position), 512);
  return table[static_cast<std::size_t>(i)] +
         (position - static_cast<float>(i)) * (table[static_cast<std::size_t>(i) + 1] - table[static_cast<std::size_t>(i)]);
}

const WavetableSet& SawSet() { return GetOscillatorWavetables().SmoothSawWavetables; }

}  // namespace

// Advances one sample and returns the new level. Ramps are linear and an overshoot is cut to the
// target: with sustain 0.5 and decay 0.2 the levels after 1 are 0.8, 0.6, 0.5. Sustain and done
// hold their level.
float PlainVoicePatch::Envelope::Step() {
  switch (stage) {
    case kAttack:
      level += attack;
      if (level >= 1.0f) {
        level = 1.0f;
        stage = kDecay;
      }
      break;
    case kDecay:
      level -= decay;
      if (level <= sustain) {
        level = sustain;
        stage = kSustain;
      }
      break;
    case kRelease:
      level -= release;
      if (level <= 0.0f) {
        level = 0.0f;
        stage = kDone;
      }
      break;
    default:
      break;
  }
  return level;
}

PlainVoicePatch::PlainVoicePatch(int voices, int block_size)
    : block_size_(block_size),
      voices_(static_cast<std::size_t>(voices)),
      cutoff_(514),
      gain_curve_(514),
      vibrato_(static_cast<std::size_t>(block_size)),
      left_(static_cast<std::size_t>(block_size)),
      right_(static_cast<std::size_t>(block_size)) {
  FillPitchTable(pitch_table_, static_cast<int>(kSampleRate));
  for (int i = 0; i < 514; ++i) {
    // Ten octaves over 512 steps: entry 0 is 13.75 Hz, 256 is 440 Hz and 512 is 14,080 Hz, stored
    // as radians per sample (440 Hz gives about 0.063).
    const double frequency = std::min(440.0 * std::exp2(i * 0.01953125 - 5.0), 0.5 * kSampleRate);
    cutoff_[static_cast<std::size_t>(i)] = static_cast<float>(frequency / kSampleRate * kTwoPi);
    // An exponential curve scaled to run from 0 at entry 0 to 1 at entry 512; entry 256 is only
    // about 0.18.
    gain_curve_[static_cast<std::size_t>(i)] =
        static_cast<float>(1.0 - (1.0 - std::exp(-3.0 * (1.0 - i / 512.0))) / (1.0 - std::exp(-3.0)));
  }
  const double point = std::floor(512.0 * kResonance);
  // At resonance 0.6 the point is 307 and this cap on the filter coefficient about 1.29; the
  // feedback can run away when the coefficient is too large for the damping.
  limit_ = static_cast<float>(((0.000025 * point + 0.009) * point + 7.8) * 0.1);
  damping_ = 2.0f - 2.0f * kResonance;
  vibrato_increment_ = OctavePitchToIncrement(-0.146f, pitch_table_.GetData());
}

void PlainVoicePatch::HoldNotes() {
  const auto rate = [](float volts) { return ug_envelope::RateIncrement(volts * 0.1f, kSampleRate); };
  const float volume = DecibelGain(static_cast<float>(kVelocity) / 127.0f);
  const float share = 0.6f;  // "Pan" at -1 V
  for (std::size_t v = 0; v < voices_.size(); ++v) {
    Voice& voice = voices_[v];
    voice = Voice{};
    // A tenth is an octave and 0.5 is note 69, so voice 0 on note 36 gets 0.225.
    voice.pitch = 0.5f + static_cast<float>(kFirstNote + 2 * static_cast<int>(v) - 69) / 120.0f;
    voice.pulse_increment = OctavePitchToIncrement(voice.pitch, pitch_table_.GetData());
    voice.pulse_table = ChooseWavetable(SawSet(), GetOscillatorWavetables().SilentWavetable, voice.pulse_increment).GetData();
    voice.filter_env = {0.0f, 0, rate(1), rate(5), 0.5f, rate(3)};
    voice.amp_env = {0.0f, 0, rate(0), rate(4), 0.8f, rate(2)};
    // Equal-power pan: the sines of 54 and 36 degrees, about 0.81 and 0.59, whose squares add up
    // to 1.
    voice.left_gain = volume * static_cast<float>(std::sin(share * std::numbers::pi / 2));
    voice.right_gain = volume * static_cast<float>(std::sin((1.0f - share) * std::numbers::pi / 2));
  }
}

void PlainVoicePatch::Process() {
  const float* sine = GetOscillatorWavetables().SineWavetables.front().GetData();
  for (int i = 0; i < block_size_; ++i) {
    vibrato_[static_cast<std::size_t>(i)] = ReadWavetable(sine, vibrato_phase_) * 0.02f;
    vibrato_phase_ += vibrato_increment_;
  }
  std::fill(left_.begin(), left_.end(), 0.0f);
  std::fill(right_.begin(), right_.end(), 0.0f);
  for (Voice& voice : voices_) ProcessVoice(voice);
  for (int i = 0; i < block_size_; ++i) {
    peak_ = std::max(peak_, left_[static_cast<std::size_t>(i)] + right_[static_cast<std::size_t>(i)]);
  }
}

// A run of samples at a time: the phases, the two oscillators' table reads four at once, then
// the filter, gain and pan in one pass (with constants while both envelopes sustain).
void PlainVoicePatch::ProcessVoice(Voice& voice) {
  const std::int32_t* pitch_table = pitch_table_.GetData();
  // Chosen once per block from the pitch at its first sample; within the block the vibrato moves
  // the increment but not the table.
  const float* saw_table =
      ChooseWavetable(SawSet(), GetOscillatorWavetables().SilentWavetable,
                      OctavePitchToIncrement(voice.pitch + vibrato_[0], pitch_table))
          .GetData();
  // 35 percent of the 2^32 phase cycle. The difference of two copies of a saw that far apart is a
  // pulse splitting the cycle 35 to 65, with no constant offset.
  const std::uint32_t pulse_offset = static_cast<std::uint32_t>((1.0f - 0.3f) * 2147483648.0f);
  const auto cutoff = [this](float level) { return std::min(Interpolate(cutoff_, level * kFilterEnvLevel), limit_); };
  const auto gain = [this](float level) { return Interpolate(gain_curve_, level); };
  // Locals, which the stores to the arrays cannot alias.
  std::uint32_t saw_phase = voice.saw_phase;
  std::uint32_t pulse_phase = voice.pulse_phase;
  const std::uint32_t pulse_increment = voice.pulse_increment;
  const float pitch = voice.pitch;
  const float left_gain = voice.left_gain;
  const float right_gain = voice.right_gain;
  const float damping = damping_;
  float low = voice.low;
  float band = voice.band;
  for (int start = 0; start < block_size_; start += kRun) {
    const int n = std::min(kRun, block_size_ - start);
    const float* vibrato = vibrato_.data() + start;
    std::uint32_t saw_phases[kRun];
    std::uint32_t pulse_phases[kRun];
    std::uint32_t shifted_phases[kRun];
    for (int i = 0; i < n; ++i) {
      saw_phases[i] = saw_phase;
      saw_phase += OctavePitchToIncrement(pitch + vibrato[i], pitch_table);
      pulse_phases[i] = pulse_phase;
      shifted_phases[i] = pulse_phase - pulse_offset;
      pulse_phase += pulse_increment;
    }
    float saw[kRun];
    float pulse[kRun];
    ReadWavetables(saw_table, saw, n, [](auto wave) { return wave; }, saw_phases);
    ReadWavetables(voice.pulse_table, pulse, n, [](auto shifted, auto wave) { return shifted - wave; },
                   shifted_phases, pulse_phases);
    float* left = left_.data() + start;
    float* right = right_.data() + start;
    // coefficient(i) and gain(i): the filter's coefficient and the gain at sample i of the run.
    const auto filter = [&](auto coefficient, auto gain) {
      for (int i = 0; i < n; ++i) {
        const float f = coefficient(i);
        // The order shapes the response: low takes the previous band, high the new low, and band
        // the new high. Each sample needs the last one's state, so this loop runs one at a time.
        low += f * band;
        const float high = saw[i] + pulse[i] - damping * band - low;
        band = (band + f * high + kDenormalGuard) - kDenormalGuard;
        const float out = gain(i) * low;
        left[i] += left_gain * out;
        right[i] += right_gain * out;
      }
    };
    // Step leaves a sustaining envelope unchanged, so skipping it loses nothing. When sustain is
    // reached inside a run, the constant path starts with the next run.
    if (voice.filter_env.stage == kSustain && voice.amp_env.stage == kSustain) {
      const float f = cutoff(voice.filter_env.level);
      const float g = gain(voice.amp_env.level);
      filter([f](int) { return f; }, [g](int) { return g; });
    } else {
      float coefficients[kRun];
      float gains[kRun];
      for (int i = 0; i < n; ++i) {
        coefficients[i] = cutoff(voice.filter_env.Step());
        gains[i] = gain(voice.amp_env.Step());
      }
      filter([&](int i) { return coefficients[i]; }, [&](int i) { return gains[i]; });
    }
  }
  voice.saw_phase = saw_phase;
  voice.pulse_phase = pulse_phase;
  voice.low = low;
  voice.band = band;
}

}  // namespace voice_bench
