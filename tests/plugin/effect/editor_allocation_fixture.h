// processReplacing allocates nothing while another thread, as a host's window thread, works on the
// effect's headless editor. The effect is made in the program (its project is the ".dat" beside
// it), so that the editor's backend can be headless; only the audio thread's allocations are
// counted.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "plugin/effect/demo_editor.h"
#include "plugin/effect/effect_fixture.h"
#include "support/allocation_counter.h"

namespace effect_test {

inline constexpr VstInt32 kAllocationTestBlock = 256;

// The events of the chord on the key.
inline std::vector<VstMidiEvent> Chord(int key) {
  return {Midi(key % 16, 0x90, key, 100), Midi(20, 0x90, key + 4, 90), Midi(40, 0x80, key - 3, 0), Midi(60, 0x80, key + 1, 0)};
}

class EditorAllocationTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(demo.Made()) << "the project beside the program";
    ASSERT_TRUE(demo.OpenEditor());
    for (int key = 48; key < 72; key += 3) phrase.emplace_back(Chord(key));
  }

  void Play() {
    for (MidiEventsRecord& chord : phrase) {
      demo.SendEvents(*chord.Record());
      demo.Run(8);
    }
  }

  // Plays while the window thread repeats its work: the audio thread's allocations once the
  // window thread has done it a few times meanwhile, however busy the machine (a project that
  // has little to play gets through many phrases meanwhile; the bound is only for a window
  // thread that never gets on).
  void ExpectNoAllocationsWhile(const std::function<void()>& windowWork) {
    using engine_test::CountThreadAllocations;
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread window([&] {
      while (!stop.load()) {
        windowWork();
        ++rounds;
        std::this_thread::yield();
      }
    });
    for (int round = 0; round < 3; ++round) Play();
    void* chunk = nullptr;
    const bool measurable = CountThreadAllocations([&] { demo.Dispatch(effGetChunk, 0, &chunk); }) > 0;
    const int roundsBefore = rounds.load();
    int plays = 0;
    const long allocations = CountThreadAllocations([&] {
      do {
        Play();
      } while (rounds.load() - roundsBefore < 3 && ++plays < 100000);
    });
    const int roundsDuring = rounds.load() - roundsBefore;
    stop.store(true);
    window.join();
    if (!measurable) GTEST_SKIP() << "the allocations do not reach this program's allocation functions";
    EXPECT_GE(roundsDuring, 3) << "the window thread worked while the audio ran";
    EXPECT_EQ(allocations, 0);
  }

  DemoEffect demo{kAllocationTestBlock};
  // One record per chord, made before counting starts.
  std::deque<MidiEventsRecord> phrase;
};

}  // namespace effect_test
