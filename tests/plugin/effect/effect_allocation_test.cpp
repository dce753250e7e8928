// Steady-state processReplacing of the demo plug-in allocates nothing. This program counts
// allocations (support/allocation_counter.cpp replaces the global allocation functions); the loaded
// plug-in's allocations reach them too, since the program's definitions come first in the
// process's symbol lookup.
#include <gtest/gtest.h>

#include <vector>

#include "plugin/effect/effect_fixture.h"
#include "support/allocation_counter.h"

namespace effect_test {
namespace {

using engine_test::CountAllocations;

constexpr VstInt32 kBlock = 256;

constexpr int kBlocksPerChord = 8;

// A phrase of chords, made before counting starts.
std::vector<std::vector<VstMidiEvent>> Phrase() {
  std::vector<std::vector<VstMidiEvent>> chords;
  for (int key = 48; key < 72; key += 3) {
    chords.push_back({Midi(key % 16, 0x90, key, 100), Midi(20, 0x90, key + 4, 90), Midi(40, 0x80, key - 3, 0),
                      Midi(60, 0x80, key + 1, 0)});
  }
  return chords;
}

// The host's buffers, made once.
struct HostBuffers {
  explicit HostBuffers(int channels) : samples(static_cast<std::size_t>(channels), std::vector<float>(kBlock)) {
    for (auto& channel : samples) pointers.push_back(channel.data());
  }
  std::vector<std::vector<float>> samples;
  std::vector<float*> pointers;
};

void PlayRound(EffectHost& host, const std::vector<std::vector<VstMidiEvent>>& phrase, HostBuffers& outputs) {
  for (const auto& chord : phrase) {
    host.SendMidi(chord);
    for (int block = 0; block < kBlocksPerChord; ++block) host.processReplacing(nullptr, outputs.pointers.data(), kBlock);
  }
}

TEST(EffectAllocationTest, SteadyStateProcessingOfTheDemoAllocatesNothing) {
  EffectHost host;
  host.Open(OV_DEMO_PLUGIN, kBlock);
  host.Resume();
  HostBuffers outputs(host.effect()->numOutputs);
  const auto phrase = Phrase();
  for (int round = 0; round < 3; ++round) PlayRound(host, phrase, outputs);  // warm: voices, pools, lists
  // The count must see the plug-in's own allocations (a bank chunk is a new buffer); a sanitizer's
  // allocator may take them first, and then there is nothing to measure.
  void* chunk = nullptr;
  if (CountAllocations([&] { host.dispatch(effGetChunk, 0, 0, &chunk); }) == 0) {
    GTEST_SKIP() << "the plug-in's allocations do not reach this program's allocation functions";
  }
  EXPECT_EQ(CountAllocations([&] { PlayRound(host, phrase, outputs); }), 0);
}

}  // namespace
}  // namespace effect_test
