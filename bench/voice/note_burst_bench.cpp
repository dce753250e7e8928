// Cost of one host block of 512 frames carrying a burst of MIDI into the 32-voice patch: notes
// (each note-on followed by its note-off, so voices are started, stolen and released) beside
// the same count of controllers, all on one frame or spread over the block. What a block costs
// must grow with its events, not with their square.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine_voice.h"

namespace {

constexpr int kBlock = 512;
constexpr int kVoices = 32;

enum class Kind { kNotes, kControllers };

void BM_MidiBurst(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  const bool spread = state.range(1) != 0;
  const auto count = static_cast<int>(state.range(2));
  voice_bench::EngineVoicePatch patch(kVoices, kBlock);
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      const int offset = spread ? static_cast<int>(static_cast<std::int64_t>(i) * kBlock / count) : 0;
      if (kind == Kind::kControllers) {
        patch.SendAt(offset, 0xB0, 1, i % 128);
      } else {
        patch.SendAt(offset, (i % 2 == 0) ? 0x90 : 0x80, voice_bench::kFirstNote + (i / 2) % 64, voice_bench::kVelocity);
      }
    }
    patch.ProcessHostBlock();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// {kind, spread, events}: notes and controllers, in one frame and spread, 1,024 and 4,096.
BENCHMARK(BM_MidiBurst)
    ->ArgsProduct({{static_cast<int>(Kind::kNotes), static_cast<int>(Kind::kControllers)}, {0, 1}, {1024, 4096}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
