// A WAV player on the test bench: its application finds files in a temporary folder and among
// the embedded files; Gate and Pitch Shift are fed, both outputs captured.
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modules/files/ug_wave_player.h"
#include "platform/os/temp_folder.h"
#include "support/engine_bench.h"
#include "support/file_application.h"
#include "support/real_container_setup.h"
#include "wave_files.h"

namespace files_test {

class WavePatch {
 public:
  std::string Write(const std::string& name, const Bytes& bytes) const {
    const std::string path = folder.Path() + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }

  // A fresh engine of the rate with the module (title "Player") reading the file name.
  template <class Module = ug_wave_player>
  Module& Build(float rate, const std::string& file_name, float gate = 1.0f, float pitch = 0.5f,
                std::map<std::string, std::string> values = {}) {
    auto application = std::make_unique<engine_test::FileApplication>();
    application->folder = folder.Path();
    application->embedded = embedded;
    app = application.get();
    bench = std::make_unique<engine_test::EngineBench>(engine_test::BenchConfig{rate, 128}, std::move(application));
    Module& module = bench->AddWithDocument<Module>("Player");
    player = &module;
    gate_feed = &bench->FeedConstant(module, ug_wave_in::kGate, gate);
    pitch_feed = &bench->FeedConstant(module, ug_wave_in::kPitchShift, pitch);
    left = &bench->Capture(module, ug_wave_in::kLeftOut);
    right = &bench->Capture(module, ug_wave_in::kRightOut);
    values.emplace("File Name", file_name);
    engine_test::FixValues(module, values);
    return module;
  }
  const std::vector<std::string>& Messages() const { return app->messages; }
  // The time of the last ST_STOP the left output announced, or -1.
  sample_clock StopTime() const {
    const auto& states = left->GetStates();
    const auto stop = std::find_if(states.rbegin(), states.rend(), [](const auto& s) { return s.state == ST_STOP; });
    return stop == states.rend() ? -1 : stop->time;
  }
  bool EverRan() const {
    const auto& states = left->GetStates();
    return std::any_of(states.begin(), states.end(), [](const auto& s) { return s.state == ST_RUN; });
  }
  // The left output as the nearest 16-bit sample values played (a file sample s plays as
  // s / 65536, give or take the table's rounding).
  std::vector<long> AsPcm16(sample_clock from, std::size_t count) const {
    const std::vector<float> samples = left->From(from);
    std::vector<long> values;
    for (std::size_t i = 0; i < std::min(count, samples.size()); ++i) values.push_back(std::lround(samples[i] * 65536.0));
    return values;
  }

  TempFolder folder;
  std::map<std::string, Bytes> embedded;
  std::unique_ptr<engine_test::EngineBench> bench;
  engine_test::FileApplication* app = nullptr;
  ug_wave_in* player = nullptr;
  engine_test::ConstantFeed* gate_feed = nullptr;
  engine_test::ConstantFeed* pitch_feed = nullptr;
  engine_test::AudioProbe* left = nullptr;
  engine_test::AudioProbe* right = nullptr;
};

}  // namespace files_test
