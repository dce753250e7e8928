// The player against an outside SoundFont renderer (scripts/setup installs fluidsynth) on the
// reference bank: "Organ 1" (a zone without pitch modulation, scale tuning 100) at key 64, four
// semitones under its root, so the note repeats every loop length / 2^(-4/12) samples. Both
// renders are measured over the same stretch inside the loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

#include "modules/files/ctl_sample_play2.h"
#include "modules/files/ug_sample_player2.h"
#include "ovhost/wav_file.h"
#include "reference_bank.h"
#include "soundfont_panels.h"
#include "support/bench_modules.h"

namespace files_test {
namespace {

constexpr int kProgram = 16;  // "Organ 1"
constexpr int kKey = 64;
constexpr int kRoot = 68;            // the zone's overriding root key
constexpr double kLoopLength = 212;  // "DrawBar Organ C3", in samples at 44.1 kHz
constexpr std::size_t kFrom = 22050;  // 0.5 s to 1 s: inside the loop, the note held
constexpr std::size_t kLength = 22050;

// The lag of the strongest normalised autocorrelation near the expected period, placed between
// samples by a parabola; `similarity` gets its value there.
double RepeatingPeriod(std::span<const float> x, double expected, double& similarity) {
  const auto correlation = [&](std::size_t lag) {
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (std::size_t n = 0; n + lag < x.size(); ++n) {
      xy += static_cast<double>(x[n]) * x[n + lag];
      xx += static_cast<double>(x[n]) * x[n];
      yy += static_cast<double>(x[n + lag]) * x[n + lag];
    }
    return xy / std::sqrt(xx * yy);
  };
  std::size_t best = 0;
  double best_value = -2.0;
  for (auto lag = static_cast<std::size_t>(expected * 0.75); lag <= static_cast<std::size_t>(expected * 1.25); ++lag) {
    const double value = correlation(lag);
    if (value > best_value) {
      best_value = value;
      best = lag;
    }
  }
  similarity = best_value;
  const double before = correlation(best - 1);
  const double after = correlation(best + 1);
  return static_cast<double>(best) + 0.5 * (before - after) / (before - 2.0 * best_value + after);
}

double Cents(double a, double b) { return 1200.0 * std::log2(a / b); }

// A one-note Standard MIDI File: program, note on, and the note off after 1.5 s (480 ticks a
// beat at 120 beats a minute).
std::vector<unsigned char> OneNoteMidiFile() {
  const std::vector<unsigned char> track = {0x00, 0xC0, kProgram, 0x00, 0x90, kKey, 100,
                                            0x8B, 0x20, 0x80, kKey, 0,   0x00, 0xFF, 0x2F, 0x00};
  std::vector<unsigned char> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                                     'M', 'T', 'r', 'k', 0, 0, 0, static_cast<unsigned char>(track.size())};
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

class SoundFontReferenceTest : public SoundFontPanels {
 protected:
  SoundFontReferenceTest()
      : scratch(std::filesystem::temp_directory_path() / ("ov_sf_reference_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(scratch);
  }
  ~SoundFontReferenceTest() override { std::filesystem::remove_all(scratch); }

  std::vector<float> RenderWithThePlayer() {
    document.data_files["TimGM6mb.sf2"] = ReadWholeFile(kReferenceBank);
    auto& panel = AddPanel<Ctl_SamplePlay2>("Soundfont Player");
    panel.SetValueText("TimGM6mb");
    auto& player = BuildEngine<ug_sample_player2>(panel);
    auto& feed = Add<engine_test::MidiFeed>();
    Connect(feed, 0, player, ug_sample_player2::kMidiIn);
    auto& probe = Add<engine_test::AudioProbe>();
    Connect(player, ug_sample_player2::kLeftOut, probe, 0);
    FinishBuild();
    Start();
    feed.Send(0, 0xC0 | kProgram << 8);
    feed.Send(0, 0x90 | kKey << 8 | 100 << 16);
    Run(static_cast<int>(kFrom + kLength));
    return probe.From(kFrom);
  }
  std::vector<float> RenderWithTheReference() {
    const std::filesystem::path midi = scratch / "note.mid";
    const std::filesystem::path wav = scratch / "ref.wav";
    const std::vector<unsigned char> bytes = OneNoteMidiFile();
    std::ofstream(midi, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string command = "fluidsynth -ni -q -F '" + wav.string() + "' -r 44100 -R 0 -C 0 '" + kReferenceBank +
                                "' '" + midi.string() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "fluidsynth did not render (scripts/setup installs it)";
    const ovhost::WavData data = ovhost::readWavFile(wav.string());
    EXPECT_EQ(data.sampleRate, 44100u);
    std::vector<float> left;
    for (std::size_t frame = kFrom; frame < kFrom + kLength && frame < data.frames(); ++frame) {
      left.push_back(data.sample(frame, 0));
    }
    return left;
  }

  std::filesystem::path scratch;
};

TEST_F(SoundFontReferenceTest, TheNoteHasTheReferencesPitchAndRepeatsAtTheLoopsPeriod) {
  const double expected = kLoopLength / std::exp2((kKey - kRoot) / 12.0);
  const std::vector<float> ours = RenderWithThePlayer();
  const std::vector<float> reference = RenderWithTheReference();
  ASSERT_EQ(ours.size(), kLength);
  ASSERT_EQ(reference.size(), kLength);
  double ours_similarity = 0.0, reference_similarity = 0.0;
  const double ours_period = RepeatingPeriod(ours, expected, ours_similarity);
  const double reference_period = RepeatingPeriod(reference, expected, reference_similarity);
  EXPECT_NEAR(Cents(ours_period, reference_period), 0.0, 2.0) << ours_period << " against " << reference_period;
  EXPECT_NEAR(Cents(ours_period, expected), 0.0, 2.0);
  EXPECT_GT(ours_similarity, 0.99);
  EXPECT_GT(reference_similarity, 0.99);
}

}  // namespace
}  // namespace files_test
