// A chord through a voice of "MIDI to CV", "Oscillator", "ADSR" and a level module ("VCA" or
// "Pan") on the real container: the level module, fed by two per-voice signals, is itself per
// voice, so each note keeps its own envelope and a released note leaves the chord. A level module
// whose control alone comes from the voice ("VCA", "Pan", "X-Mix" on a tone that every voice
// shares) is per voice too: each note scales the tone by its own envelope.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/container_fixture.h"
#include "modules/midi/ug_midi_to_cv.h"
#include "modules/signal/ug_envelope.h"
#include "modules/signal/ug_oscillator2.h"
#include "modules/signal/ug_pan.h"
#include "modules/signal/ug_vca.h"
#include "support/bench_modules.h"
#include "support/real_container_setup.h"
#include "support/signal_measure.h"

namespace voice_chord_test {
namespace {

using engine_test::AudioProbe;
using engine_test::MeasureTone;

constexpr double kRate = 44100.0;
constexpr int kNoteOn = 0x90;
constexpr int kNoteOff = 0x80;

class VoiceChordTest : public engine_test::ContainerFixture {
 protected:
  VoiceChordTest() { app.sample_rate = static_cast<float>(kRate); }

  enum class Level { kVca, kPan, kCrossFade };
  // The voice: "MIDI to CV" gates an "ADSR" (held at the sustain level) that drives the level
  // module's control plug; an oscillator's sine goes through the level module to the probe. The
  // sine follows the note's pitch when it is in the voice, else it is one 440 Hz tone that every
  // voice shares, probed too. The test then plays the notes.
  void BuildVoice(Level level, int control, bool tone_in_voice, short voices, const char* sustain) {
    SetPolyphony(*root, voices);
    feed = &Add<engine_test::MidiFeed>();
    auto& source = Add<ug_midi_to_cv>();
    Connect(*feed, 0, source, 0);
    auto& oscillator = Add<ug_oscillator2>();
    auto& envelope = Add<ug_adsr>();
    if (tone_in_voice) Connect(source, ug_midi_to_cv::kPitch, oscillator, ug_oscillator2::kPitch);
    Connect(source, ug_midi_to_cv::kGate, envelope, ug_adsr::kGate);
    out = &AddProbe();
    if (!tone_in_voice) {
      tone = &AddProbe();
      Connect(oscillator, ug_oscillator2::kAudioOut, *tone, 0);
    }
    const LevelModule level_module = AddLevel(level);
    Connect(oscillator, ug_oscillator2::kAudioOut, level_module.module, level_module.signal);
    Connect(envelope, ug_adsr::kSignalOut, level_module.module, control);
    Connect(level_module.module, level_module.output, *out, 0);
    engine_test::FixValues(source);
    engine_test::FixValues(oscillator, {{"Waveform", "0"}});  // sine
    engine_test::FixValues(envelope, {{"Attack", "0"}, {"Decay", "0"}, {"Sustain", sustain}, {"Release", "0"}});
    engine_test::FixValues(level_module.module);
    FinishBuild();
    Start();
  }
  void Send(int status, int key) { feed->Send(master.GetEngineClock(), status | key << 8 | 100 << 16); }
  // The tones of the two notes over the next 50 ms, after as long a settling run.
  std::pair<double, double> Tones() {
    Run(2205);
    const sample_clock from = master.GetEngineClock();
    Run(2205);
    const std::vector<float> heard = out->From(from);
    return {MeasureTone(heard, 440.0, kRate).amplitude, MeasureTone(heard, 880.0, kRate).amplitude};
  }

  engine_test::MidiFeed* feed = nullptr;
  AudioProbe* out = nullptr;
  AudioProbe* tone = nullptr;

 private:
  // It hears the voices' sum, as a sound output.
  AudioProbe& AddProbe() {
    auto& probe = Add<AudioProbe>();
    probe.SetFlags(probe.GetFlags() | ug_flags::kVoiceBarrier);
    return probe;
  }
  struct LevelModule {
    ug_base& module;
    int signal;  // the plug the tone goes in
    int output;  // the plug the probe hears
  };
  LevelModule AddLevel(Level level) {
    switch (level) {
      case Level::kVca: return {Add<ug_vca>(), ug_vca::kSignal, ug_vca::kOutput};
      case Level::kPan: return {Add<ug_pan>(), ug_pan::kInput, ug_pan::kLeftOut};
      default: return {Add<ug_cross_fade>(), ug_cross_fade::kInputA, ug_cross_fade::kSignalOut};
    }
  }
};

TEST_F(VoiceChordTest, EachNoteOfAChordKeepsItsOwnEnvelope) {
  const struct {
    const char* name;
    Level level;
    int volume;
  } cases[] = {{"VCA", Level::kVca, ug_vca::kVolume}, {"Pan", Level::kPan, ug_pan::kVolume}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewEngine();
    BuildVoice(c.level, c.volume, true, 4, "8");
    Send(kNoteOn, 69);  // 440 Hz
    Send(kNoteOn, 81);  // 880 Hz
    const auto [low, high] = Tones();
    ASSERT_GT(low, 0.01);
    EXPECT_NEAR(high, low, 0.05 * low) << "two voices at one level";

    Send(kNoteOff, 69);
    const auto [low_after, high_after] = Tones();
    EXPECT_LT(low_after, 0.001 * low) << "the released note is silent";
    EXPECT_NEAR(high_after, high, 0.01 * high) << "the held note plays on as it was";
  }
}

TEST_F(VoiceChordTest, EachNoteScalesASharedToneByItsOwnControl) {
  struct SharedToneCase {
    const char* name;
    Level level;
    int control;
    const char* sustain;  // volts of the control while the notes hold
    double gain;          // one voice's gain of the tone at that control
  };
  constexpr double kQuarterTurn = std::numbers::pi / 2.0;
  const SharedToneCase cases[] = {
      // Exponential response at 8 V.
      {"VCA", Level::kVca, ug_vca::kVolume, "8", 1.0 - (1.0 - std::exp(-3.0 * 0.2)) / (1.0 - std::exp(-3.0))},
      // Pan at 3 V: 0.2 of the equal-power law on the left, at the 8 V volume (-20 dB).
      {"Pan", Level::kPan, ug_pan::kPan, "3", std::sin(0.2 * kQuarterTurn) * 0.1},
      // Mix at 3 V: 0.8 of the equal-power law for "Input A".
      {"X-Mix", Level::kCrossFade, ug_cross_fade::kMix, "3", std::sin(0.8 * kQuarterTurn)},
  };
  for (const SharedToneCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewEngine();
    BuildVoice(c.level, c.control, false, 2, c.sustain);
    Send(kNoteOn, 69);
    Send(kNoteOn, 81);
    Run(2205);
    const sample_clock from = master.GetEngineClock();
    Run(2205);
    const double heard = MeasureTone(out->From(from), 440.0, kRate).amplitude;
    const double played = MeasureTone(tone->From(from), 440.0, kRate).amplitude;
    ASSERT_GT(played, 0.01);
    EXPECT_NEAR(heard / played, 2.0 * c.gain, 0.01 * c.gain) << "the sum of two voices";
  }
}

}  // namespace
}  // namespace voice_chord_test
