// processReplacing of the demo allocates nothing with the editor open on a headless screen and
// pumped from another thread, as a host's window thread would. The effect is made in this
// program (its project is the ".dat" beside it), so that the editor's backend can be headless;
// only the audio thread's allocations are counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "platform/ui/headless.h"
#include "plugin/effect/effect_fixture.h"
#include "plugin/ov_vst.h"
#include "plugin/ov_vst_editor.h"
#include "support/allocation_counter.h"
#include "support/no_display.h"

namespace effect_test {
namespace {

using engine_test::CountThreadAllocations;
using ui_test::NoDisplay;

constexpr VstInt32 kBlock = 256;

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) { return opcode == audioMasterVersion ? 2400 : 0; }

// One record of events per chord, made before counting starts.
struct Chord {
  explicit Chord(int key)
      : midi{Midi(key % 16, 0x90, key, 100), Midi(20, 0x90, key + 4, 90), Midi(40, 0x80, key - 3, 0),
             Midi(60, 0x80, key + 1, 0)},
        record(offsetof(VstEvents, events) + sizeof(VstEvent*) * midi.size()) {
    auto* events = reinterpret_cast<VstEvents*>(record.data());
    events->numEvents = static_cast<VstInt32>(midi.size());
    auto** pointers = reinterpret_cast<VstEvent**>(record.data() + offsetof(VstEvents, events));
    for (std::size_t i = 0; i < midi.size(); ++i) pointers[i] = reinterpret_cast<VstEvent*>(&midi[i]);
  }
  std::vector<VstMidiEvent> midi;
  std::vector<std::uint8_t> record;
};

TEST(EditorAllocationTest, ProcessingAllocatesNothingWhileAnotherThreadPumpsTheEditor) {
  ov_vst_editor::SetBackendMaker([](unsigned long, int, int, platform::gfx::Point* origin, std::string*) {
    *origin = platform::ui::kHeadlessOrigin;
    return std::make_unique<NoDisplay>();
  });
  bool failed = false;
  auto effect = std::make_unique<OvVst>(Host, failed);
  ASSERT_FALSE(failed) << "the demo project beside the program";
  AEffect* e = effect->getAeffect();
  const auto dispatch = [e](VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr) {
    return e->dispatcher(e, opcode, 0, value, ptr, 0.0f);
  };
  e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  dispatch(effSetBlockSize, kBlock);
  dispatch(effMainsChanged, 1);
  ASSERT_EQ(dispatch(effEditOpen, 0, reinterpret_cast<void*>(1)), 1);

  std::vector<Chord> phrase;
  for (int key = 48; key < 72; key += 3) phrase.emplace_back(key);
  std::vector<std::vector<float>> samples(static_cast<std::size_t>(e->numOutputs), std::vector<float>(kBlock));
  std::vector<float*> outputs;
  for (auto& channel : samples) outputs.push_back(channel.data());
  const auto play = [&] {
    for (Chord& chord : phrase) {
      dispatch(effProcessEvents, 0, chord.record.data());
      for (int block = 0; block < 8; ++block) e->processReplacing(e, nullptr, outputs.data(), kBlock);
    }
  };

  std::atomic<bool> stop{false};
  std::atomic<int> idles{0};
  std::thread window([&] {
    while (!stop.load()) {
      dispatch(effEditIdle);
      ++idles;
      std::this_thread::yield();
    }
  });
  for (int round = 0; round < 3; ++round) play();
  void* chunk = nullptr;
  const bool measurable = CountThreadAllocations([&] { dispatch(effGetChunk, 0, &chunk); }) > 0;
  // Played until the window thread has pumped a few times meanwhile, however busy the machine.
  const int idlesBefore = idles.load();
  int rounds = 0;
  const long allocations = CountThreadAllocations([&] {
    do {
      play();
    } while (idles.load() - idlesBefore < 3 && ++rounds < 200);
  });
  const int idlesDuring = idles.load() - idlesBefore;
  stop.store(true);
  window.join();
  dispatch(effEditClose);
  dispatch(effMainsChanged, 0);
  effect.reset();
  ov_vst_editor::SetBackendMaker({});
  if (!measurable) GTEST_SKIP() << "the allocations do not reach this program's allocation functions";
  EXPECT_GE(idlesDuring, 3) << "the editor was pumped while the audio ran";
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace effect_test
