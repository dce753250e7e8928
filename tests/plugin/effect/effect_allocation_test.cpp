// Steady-state processReplacing of the demo plug-in allocates nothing, also while the host
// automates, changes programs and restores chunks. This program counts
// allocations (support/allocation_counter.cpp replaces the global allocation functions); the loaded
// plug-in's allocations reach them too, since the program's definitions come first in the
// process's symbol lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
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

// Whether the plug-in's own allocations reach this program's allocation functions (a sanitizer's
// allocator may take them first): a bank chunk is a new buffer.
bool AllocationsAreSeen(EffectHost& host) {
  void* chunk = nullptr;
  return CountAllocations([&] { host.dispatch(effGetChunk, 0, 0, &chunk); }) != 0;
}

std::vector<std::uint8_t> BankChunk(EffectHost& host) {
  void* data = nullptr;
  const VstIntPtr size = host.dispatch(effGetChunk, 0, 0, &data);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return size > 0 && bytes != nullptr ? std::vector<std::uint8_t>(bytes, bytes + size) : std::vector<std::uint8_t>{};
}

// A round of what a host does beside the blocks: it automates every parameter, changes programs
// from its window thread and through the patch's MIDI, and restores a bank chunk, with and
// without idle calls between. Only the audio thread's part is counted: the blocks and the
// host's values, which a host may set from that thread.
long AutomateRound(EffectHost& host, std::vector<std::uint8_t>& chunk, MidiEventsRecord& programChange,
                   HostBuffers& outputs, int round) {
  long counted = 0;
  const int parameters = host.effect()->numParams;
  for (int step = 0; step < 16; ++step) {
    if (step % 4 == 0) host.dispatch(effSetProgram, 0, (round + step / 4) % 2);
    if (step == 6) host.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data());
    if (step == 9) host.dispatch(effProcessEvents, 0, 0, programChange.Record());
    if (step % 3 == 0) host.dispatch(effIdle);
    counted += CountAllocations([&] {
      for (int i = 0; i < parameters; ++i) host.setParameter(i, static_cast<float>((i + step + round) % 11) / 10.0f);
      host.processReplacing(nullptr, outputs.pointers.data(), kBlock);
    });
  }
  return counted;
}

void ExpectAutomationAllocatesNothing(const std::string& path) {
  EffectHost host;
  host.Open(path, kBlock);
  host.Resume();
  HostBuffers outputs(std::max(host.effect()->numOutputs, 1));
  std::vector<std::uint8_t> chunk = BankChunk(host);
  MidiEventsRecord programChange({Midi(7, 0xC0, 1, 0)});
  for (int round = 0; round < 4; ++round) AutomateRound(host, chunk, programChange, outputs, round);  // warm
  if (!AllocationsAreSeen(host)) GTEST_SKIP() << "the plug-in's allocations do not reach this program's allocation functions";
  long counted = 0;
  for (int round = 0; round < 4; ++round) counted += AutomateRound(host, chunk, programChange, outputs, round);
  EXPECT_EQ(counted, 0) << path;
}

TEST(EffectAllocationTest, TheDemoAllocatesNothingOnTheAudioThreadWhileTheHostAutomatesAndRestores) {
  ExpectAutomationAllocatesNothing(OV_DEMO_PLUGIN);
}

TEST(EffectAllocationTest, AHundredControlsAllocateNothingOnTheAudioThreadWhileTheHostAutomatesAndRestores) {
  const PluginCopy plugin("HundredControls", HundredControlsProject()->Bytes());
  ExpectAutomationAllocatesNothing(plugin.Path());
}

TEST(EffectAllocationTest, SteadyStateProcessingOfTheDemoAllocatesNothing) {
  EffectHost host;
  host.Open(OV_DEMO_PLUGIN, kBlock);
  host.Resume();
  HostBuffers outputs(host.effect()->numOutputs);
  const auto phrase = Phrase();
  for (int round = 0; round < 3; ++round) PlayRound(host, phrase, outputs);  // warm: voices, pools, lists
  if (!AllocationsAreSeen(host)) GTEST_SKIP() << "the plug-in's allocations do not reach this program's allocation functions";
  EXPECT_EQ(CountAllocations([&] { PlayRound(host, phrase, outputs); }), 0);
}

}  // namespace
}  // namespace effect_test
