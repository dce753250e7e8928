// What the host sets while the demo's engine runs, as a host that never sends effIdle reads it
// back: in the chunk, after a suspend, and in the program the value belongs to.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "plugin/effect/effect_fixture.h"

namespace effect_test {
namespace {

constexpr VstInt32 kDemoBlock = 64;
// "Cutoff" over 2 to 10 V: program 0 holds 8 V, program 1 5.5 V.
constexpr VstInt32 kCutoff = 0;
constexpr float kProgram1Cutoff = 0.4375f;
constexpr float kValueTolerance = 1e-4f;

class DemoStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.Open(OV_DEMO_PLUGIN, kDemoBlock);
    host.Resume();
    reader.Open(OV_DEMO_PLUGIN, kDemoBlock);
  }

  void Blocks(int count) {
    for (int block = 0; block < count; ++block) {
      std::vector<std::vector<float>> outputs(static_cast<std::size_t>(host.effect()->numOutputs),
                                              std::vector<float>(kDemoBlock));
      host.Run(outputs);
    }
  }
  std::vector<std::uint8_t> BankChunk() {
    void* data = nullptr;
    const VstIntPtr size = host.dispatch(effGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return {bytes, bytes + size};
  }
  // A host loading its song into another instance gets the chunk's cutoff.
  float CutoffRestoredFrom(std::vector<std::uint8_t> chunk) {
    reader.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data());
    return reader.getParameter(kCutoff);
  }
  // The cutoff of the program as the host reads it.
  float CutoffOfProgram(VstInt32 program) {
    host.dispatch(effSetProgram, 0, program);
    return host.getParameter(kCutoff);
  }

  EffectHost host;
  EffectHost reader;
};

TEST_F(DemoStateTest, TheChunkHoldsTheHostsLastValue) {
  const struct {
    const char* what;
    int blocks;
    bool suspendAndResume;
  } cases[] = {
      {"taken by the engine", 2, false},
      {"taken by the engine, then a suspend and resume", 2, true},
      {"not yet taken by the engine", 0, false},
      {"not yet taken by the engine, then a suspend and resume", 0, true},
  };
  for (const auto& c : cases) {
    host.setParameter(kCutoff, 0.5f);
    Blocks(1);
    host.setParameter(kCutoff, 0.1f);
    Blocks(c.blocks);
    if (c.suspendAndResume) {
      host.Suspend();
      host.Resume();
      Blocks(1);
    }
    EXPECT_NEAR(CutoffRestoredFrom(BankChunk()), 0.1f, kValueTolerance) << c.what;
  }
}

TEST_F(DemoStateTest, AValueTakenBeforeAProgramChangeStaysWithItsProgram) {
  const struct {
    const char* what;
    float value;
    std::function<void()> changeToProgram1;
  } cases[] = {
      {"through the patch's MIDI", 0.2f,
       [this] {
         host.SendMidi({Midi(0, 0xC0, 1, 0)});
         Blocks(2);  // the engine's controls load program 1
       }},
      {"through the host", 0.9f, [this] { host.dispatch(effSetProgram, 0, 1); }},
  };
  for (const auto& c : cases) {
    host.dispatch(effSetProgram, 0, 0);
    Blocks(1);  // the engine is at program 0 too
    host.setParameter(kCutoff, c.value);
    Blocks(1);
    c.changeToProgram1();
    host.dispatch(effIdle);
    EXPECT_EQ(host.dispatch(effGetProgram), 1) << c.what;
    EXPECT_NEAR(CutoffOfProgram(1), kProgram1Cutoff, kValueTolerance) << c.what;
    EXPECT_NEAR(CutoffOfProgram(0), c.value, kValueTolerance) << c.what;
  }
}

// The patch goes to program 1 and, before the document follows, back to the document's program 0,
// whose change reaches the controls at the next block: a host value set then is program 0's, and
// a copy or a preset made at once holds it.
TEST_F(DemoStateTest, AValueSetWhileThePatchComesBackToTheDocumentsProgramIsThatPrograms) {
  const struct {
    const char* what;
    std::function<float()> read;
  } cases[] = {
      {"a copy into program 2",
       [this] {
         host.dispatch(effCopyProgram, 2);
         CutoffRestoredFrom(BankChunk());
         reader.dispatch(effSetProgram, 0, 2);
         return reader.getParameter(kCutoff);
       }},
      {"a preset of program 0",
       [this] {
         void* data = nullptr;
         const VstIntPtr size = host.dispatch(effGetChunk, 1, 0, &data);
         const auto* bytes = static_cast<const std::uint8_t*>(data);
         reader.dispatch(effSetProgram, 0, 3);
         reader.dispatch(effSetChunk, 1, size, const_cast<std::uint8_t*>(bytes));
         return reader.getParameter(kCutoff);
       }},
  };
  for (const auto& c : cases) {
    host.SendMidi({Midi(5, 0xC0, 1, 0)});
    Blocks(2);  // the engine's controls load program 1
    host.SendMidi({Midi(0, 0xC0, 0, 0)});
    Blocks(1);  // the change back reaches the controls at the next block
    host.setParameter(kCutoff, 0.375f);
    EXPECT_NEAR(c.read(), 0.375f, kValueTolerance) << c.what;
    Blocks(2);
    EXPECT_NEAR(CutoffOfProgram(0), 0.375f, kValueTolerance) << c.what;
    host.setParameter(kCutoff, 0.0f);
    Blocks(2);
  }
}

}  // namespace
}  // namespace effect_test
