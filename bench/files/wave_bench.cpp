// Cost per sample of "Wave Player" (mono and stereo, at a fixed pitch and with a streaming pitch
// that recomputes the step every sample), streaming a looped file from disk, and of "Audio Out"
// writing a stereo 16-bit file to disk.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "modules/files/ug_wave_out.h"
#include "modules/files/ug_wave_player.h"
#include "support/engine_bench.h"
#include "support/file_application.h"
#include "support/real_container_setup.h"
#include "support/wav_bytes.h"

namespace {

constexpr float kRate = 48000.0f;
constexpr int kHostBlock = 256;
constexpr int kFileFrames = 441000;  // ten seconds at 44.1 kHz, looped but for its last second

// A file of the bench's own in the temporary folder, removed at the end.
class BenchFile {
 public:
  explicit BenchFile(const std::string& name) : path_("/tmp/ov-bench-" + std::to_string(::getpid()) + "-" + name) {}
  ~BenchFile() { std::remove(path_.c_str()); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

void CountPerSample(benchmark::State& state) {
  const auto samples = static_cast<double>(state.iterations()) * kHostBlock;
  state.counters["per_sample"] = benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::unique_ptr<engine_test::EngineBench> MakeBench() {
  auto application = std::make_unique<engine_test::FileApplication>();
  application->folder = "/tmp";
  return std::make_unique<engine_test::EngineBench>(engine_test::BenchConfig{kRate, kHostBlock}, std::move(application));
}

void WavePlayer(benchmark::State& state, int channels, bool streaming_pitch) {
  BenchFile file("player.wav");
  std::vector<int> samples(static_cast<std::size_t>(kFileFrames * channels));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int>(i % 2000) * 16 - 16000;
  const files_test::Bytes bytes = files_test::WavFile(
      {.channels = static_cast<std::uint16_t>(channels), .rate = 44100}, files_test::Pcm16(samples),
      {files_test::LoopChunk(0, kFileFrames - 44100)});
  std::ofstream(file.Path(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
  std::unique_ptr<engine_test::EngineBench> bench = MakeBench();
  auto& player = bench->Add<ug_wave_player>();
  bench->FeedConstant(player, ug_wave_in::kGate, 1.0f);
  if (streaming_pitch) {
    std::vector<float> sweep(static_cast<std::size_t>(kRate));
    for (std::size_t t = 0; t < sweep.size(); ++t) sweep[t] = 0.5f + 0.1f * std::sin(static_cast<float>(t) * 1.3e-4f);
    bench->FeedSignal(player, ug_wave_in::kPitchShift,
                      [sweep](sample_clock t) { return sweep[static_cast<std::size_t>(t) % sweep.size()]; });
  } else {
    bench->FeedConstant(player, ug_wave_in::kPitchShift, 0.5f);
  }
  engine_test::FixValues(player, {{"File Name", file.Path()}});
  bench->Run(static_cast<std::int64_t>(kRate));
  if (!player.IsPlaying()) state.SkipWithError("the player's file did not play");
  for (auto _ : state) bench->ProcessHostBlock(kHostBlock);
  CountPerSample(state);
}

void AudioOutToDisk(benchmark::State& state) {
  BenchFile file("out.wav");
  std::unique_ptr<engine_test::EngineBench> bench = MakeBench();
  auto& recorder = bench->Add<ug_wave_out>();
  bench->FeedSignal(recorder, ug_wave_out::kLeft, [](sample_clock t) { return static_cast<float>(t % 100) * 0.005f; });
  bench->FeedSignal(recorder, ug_wave_out::kRight, [](sample_clock t) { return static_cast<float>(t % 50) * -0.01f; });
  // The cost of writing, not of playing the file afterwards.
  engine_test::FixValues(recorder,
                         {{"File Name", file.Path()}, {"Mode", "0"}, {"Sample Time", "100000"}, {"Play Wavefile", "0"}});
  bench->Run(kHostBlock);
  for (auto _ : state) bench->ProcessHostBlock(kHostBlock);
  recorder.Close();
  CountPerSample(state);
}

BENCHMARK_CAPTURE(WavePlayer, mono_static_pitch, 1, false);
BENCHMARK_CAPTURE(WavePlayer, mono_streaming_pitch, 1, true);
BENCHMARK_CAPTURE(WavePlayer, stereo_static_pitch, 2, false);
BENCHMARK_CAPTURE(WavePlayer, stereo_streaming_pitch, 2, true);
// A fixed count keeps the file small: four bytes a sample.
BENCHMARK(AudioOutToDisk)->Iterations(20000);

}  // namespace
