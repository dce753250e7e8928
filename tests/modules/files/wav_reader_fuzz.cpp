// Bytes as an embedded WAV file of the project: loaded by "Wave Player", then played through
// triggers at several pitches, fixed and streaming (among them 12 V and NaN).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

#include "modules/files/ug_wave_player.h"
#include "support/engine_bench.h"
#include "support/file_application.h"
#include "support/real_container_setup.h"

namespace {

// Engine values are a tenth of the voltage: 0.5 is 5 V and 1.2 is 12 V. The modulo in Play must
// match the number of entries, six.
constexpr float kPitches[] = {0.5f, 0.2f, 0.93f, 1.2f, std::numeric_limits<float>::quiet_NaN(), 0.55f};

// Each call builds its own bench, so the player starts afresh for every input and pitch mode.
void Play(const std::uint8_t* data, std::size_t size, bool streaming_pitch) {
  auto application = std::make_unique<engine_test::FileApplication>();
  application->folder = "/nonexistent";
  application->embedded["fuzz.wav"].assign(data, data + size);
  engine_test::EngineBench bench({32000.0f, 128}, std::move(application));
  auto& player = bench.AddWithDocument<ug_wave_player>("Player");
  auto& gate = bench.FeedConstant(player, ug_wave_in::kGate, 1.0f);
  engine_test::ConstantFeed* pitch = nullptr;
  if (streaming_pitch) {
    // Each pitch lasts 700 samples, so a 3000-sample run below crosses several changes.
    bench.FeedSignal(player, ug_wave_in::kPitchShift, [](sample_clock t) { return kPitches[(t / 700) % 6]; });
  } else {
    pitch = &bench.FeedConstant(player, ug_wave_in::kPitchShift, 0.5f);
  }
  engine_test::FixValues(player, {{"File Name", "fuzz"}});
  // With a fixed pitch each round sets the next value; with a streaming one the rounds just
  // retrigger. The 200 samples of low gate make the return to 1 a rising edge.
  for (float value : kPitches) {
    if (pitch != nullptr) pitch->SetAt(bench.Now(), value);
    bench.Run(3000);
    gate.SetAt(bench.Now(), 0.0f);
    bench.Run(200);
    gate.SetAt(bench.Now(), 1.0f);
  }
  bench.Run(5000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Play(data, size, false);
  Play(data, size, true);
  return 0;
}
