// A chord through a voice of "MIDI to CV", "Oscillator", "ADSR" and a level module ("VCA" or
// "Pan") on the real container: the level module, fed by two per-voice signals, is itself per
// voice, so each note keeps its own envelope and a released note leaves the chord.
#include <gtest/gtest.h>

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

  enum class Level { kVca, kPan };
  // The voice with the level module, its output probed; the test then plays the notes.
  void BuildVoice(Level level) {
    SetPolyphony(*root, 4);
    feed = &Add<engine_test::MidiFeed>();
    auto& source = Add<ug_midi_to_cv>();
    Connect(*feed, 0, source, 0);
    auto& oscillator = Add<ug_oscillator2>();
    auto& envelope = Add<ug_adsr>();
    Connect(source, ug_midi_to_cv::kPitch, oscillator, ug_oscillator2::kPitch);
    Connect(source, ug_midi_to_cv::kGate, envelope, ug_adsr::kGate);
    out = &Add<AudioProbe>();
    out->SetFlags(out->GetFlags() | ug_flags::kVoiceBarrier);  // hears the voices' sum, as a sound output
    ug_base* level_module = nullptr;
    if (level == Level::kVca) {
      level_module = &Add<ug_vca>();
      Connect(oscillator, ug_oscillator2::kAudioOut, *level_module, ug_vca::kSignal);
      Connect(envelope, ug_adsr::kSignalOut, *level_module, ug_vca::kVolume);
      Connect(*level_module, ug_vca::kOutput, *out, 0);
    } else {
      level_module = &Add<ug_pan>();
      Connect(oscillator, ug_oscillator2::kAudioOut, *level_module, ug_pan::kInput);
      Connect(envelope, ug_adsr::kSignalOut, *level_module, ug_pan::kVolume);
      Connect(*level_module, ug_pan::kLeftOut, *out, 0);
    }
    engine_test::FixValues(source);
    engine_test::FixValues(oscillator, {{"Waveform", "0"}});  // sine
    engine_test::FixValues(envelope, {{"Attack", "0"}, {"Decay", "0"}, {"Sustain", "8"}, {"Release", "0"}});
    engine_test::FixValues(*level_module);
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
};

TEST_F(VoiceChordTest, EachNoteOfAChordKeepsItsOwnEnvelope) {
  for (const auto& [name, level] : {std::pair{"VCA", Level::kVca}, std::pair{"Pan", Level::kPan}}) {
    SCOPED_TRACE(name);
    NewEngine();
    BuildVoice(level);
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

}  // namespace
}  // namespace voice_chord_test
