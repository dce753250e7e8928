#include "filter_patch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>

#include "engine/ov_audio_master.h"

namespace signal_test {

std::vector<float> WhiteNoise(std::size_t count, float amplitude, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
  std::vector<float> noise(count);
  for (float& sample : noise) sample = uniform(random);
  return noise;
}

ScriptedFeed::ScriptedFeed(Signal signal, std::vector<Change> script)
    : signal_(std::move(signal)), script_(std::move(script)) {}

void ScriptedFeed::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "0", "", 0, "", &out_);
}

void ScriptedFeed::Open() {
  ug_base::Open();
  SetProcessRoutine(&ScriptedFeed::Stream);
  if (script_.empty() || script_.front().time > 0) GetPlug(0).SetState(GetSampleClock(), ST_RUN);
  for (const Change& change : script_) ScheduleCall(change.time, &ScriptedFeed::Announce);
}

void ScriptedFeed::Announce() { GetPlug(0).SetState(GetSampleClock(), script_[next_++].state); }

void ScriptedFeed::Stream(int offset, int count) {
  for (int i = 0; i < count; ++i) out_[offset + i] = signal_(GetSampleClock() + i);
}

std::vector<float> Sine(double frequency, std::size_t count, double amplitude) {
  std::vector<float> sine(count);
  const double step = 2.0 * std::numbers::pi * frequency / 44100.0;
  for (std::size_t t = 0; t < count; ++t) sine[t] = static_cast<float>(amplitude * std::sin(step * static_cast<double>(t)));
  return sine;
}

engine_test::Response SineResponse(const std::vector<float>& sine, const std::vector<float>& output, double frequency) {
  // The second half, past the filter's start.
  const std::size_t from = sine.size() / 2;
  const std::span<const float> in(sine.data() + from, sine.size() - from);
  const std::span<const float> out(output.data() + from, output.size() - from);
  return engine_test::MeasureResponse(in, out, frequency, 44100.0);
}

std::vector<float> SoxFiltered(const std::vector<float>& input, int sample_rate, const std::string& effect) {
  std::string folder_template = (std::filesystem::temp_directory_path() / "ov_sox_XXXXXX").string();
  if (::mkdtemp(folder_template.data()) == nullptr) {
    ADD_FAILURE() << "no temporary folder";
    return {};
  }
  const std::filesystem::path folder = folder_template;
  const std::filesystem::path in = folder / "in.f32";
  const std::filesystem::path out = folder / "out.f32";
  std::ofstream(in, std::ios::binary)
      .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size() * sizeof(float)));
  const std::string command = "sox -D -t f32 -r " + std::to_string(sample_rate) + " -c 1 " + in.string() +
                              " -t f32 " + out.string() + " " + effect + " 2>&1";
  const int status = std::system(command.c_str());
  std::vector<float> output;
  if (status != 0) {
    ADD_FAILURE() << "sox failed (scripts/setup installs it): " << command;
  } else {
    std::ifstream file(out, std::ios::binary);
    output.resize(std::filesystem::file_size(out) / sizeof(float));
    file.read(reinterpret_cast<char*>(output.data()), static_cast<std::streamsize>(output.size() * sizeof(float)));
  }
  std::filesystem::remove_all(folder);
  return output;
}

double LargestDifference(const std::vector<float>& a, const std::vector<float>& b) {
  double largest = 0.0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    largest = std::max(largest, std::fabs(static_cast<double>(a[i]) - b[i]));
  }
  return a.size() == b.size() ? largest : INFINITY;
}

}  // namespace signal_test
