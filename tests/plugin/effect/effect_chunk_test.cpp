// Program and bank chunks through the host interface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/cug.h"
#include "plugin/effect/effect_fixture.h"

namespace effect_test {
namespace {

// Each case runs once with GetParam() false for the bank chunk (index 0) and once with true for
// the program chunk (index 1). SetUp opens a fresh plug-in copy whose four sliders are the host's
// parameters. The cases then move values in with SetAll, take a chunk, overwrite the values and
// compare what SetChunk brings back.
class EffectChunkTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    auto project = OscillatorProject();
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) project->Add("Slider").SetName(name);
    plugin = std::make_unique<PluginCopy>("Chunks", project->Bytes());
    host.Open(plugin->Path());
  }

  std::vector<float> Values() {
    std::vector<float> values;
    for (VstInt32 i = 0; i < host.effect()->numParams; ++i) values.push_back(host.getParameter(i));
    return values;
  }
  void SetAll(const std::vector<float>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) host.setParameter(static_cast<VstInt32>(i), values[i]);
  }
  // Copies the bytes, since the pointer belongs to the plug-in and a later chunk call may reuse
  // it. Empty when the plug-in gives no chunk.
  std::vector<std::uint8_t> Chunk() {
    void* data = nullptr;
    const VstIntPtr size = host.dispatch(effGetChunk, GetParam() ? 1 : 0, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return {bytes, bytes + size};
  }
  void SetChunk(std::vector<std::uint8_t> chunk) {
    host.dispatch(effSetChunk, GetParam() ? 1 : 0, static_cast<VstIntPtr>(chunk.size()), chunk.data());
  }

  // Declared before the host so that it is destroyed after it: the library is unloaded before its
  // folder is removed.
  std::unique_ptr<PluginCopy> plugin;
  EffectHost host;
  // Every saved value lies at least 0.1 from 0.5, far beyond the 1e-5 tolerance, so a restored
  // parameter cannot be mistaken for an untouched one.
  const std::vector<float> saved{0.1f, 0.3f, 0.6f, 0.9f};
  const std::vector<float> other{0.5f, 0.5f, 0.5f, 0.5f};
};

// Loading a song is no automation: the host hears nothing, and its cached values follow.
TEST_P(EffectChunkTest, ARoundTripRestoresEveryParameterWithoutAutomation) {
  ASSERT_EQ(host.effect()->numParams, 4);
  SetAll(saved);
  const std::vector<std::uint8_t> chunk = Chunk();
  ASSERT_FALSE(chunk.empty());
  SetAll(other);
  // Counted after SetAll, so that only requests made during SetChunk can change it.
  const int automated = host.Count(audioMasterAutomate);
  SetChunk(chunk);
  EXPECT_EQ(host.Count(audioMasterAutomate), automated);
  const std::vector<float> restored = Values();
  for (std::size_t i = 0; i < saved.size(); ++i) EXPECT_NEAR(restored[i], saved[i], 1e-5f) << "parameter " << i;
}

// A chunk cut anywhere: the values read before the end are set, the rest keep theirs, in host
// order, and nothing breaks.
TEST_P(EffectChunkTest, ATruncatedChunkSetsWhatWasReadBeforeTheEnd) {
  SetAll(saved);
  const std::vector<std::uint8_t> chunk = Chunk();
  std::size_t last_restored = 0;
  bool saw_partial = false;
  for (std::size_t length = 1; length < chunk.size(); ++length) {
    SetAll(other);
    SetChunk({chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(length)});
    const std::vector<float> now = Values();
    // The length of the leading run that matches the saved values: 0.1, 0.3, 0.5, 0.5 gives 2, and
    // parameters 2 and 3 must still be at 0.5.
    std::size_t restored = 0;
    while (restored < now.size() && std::abs(now[restored] - saved[restored]) < 1e-5f) ++restored;
    for (std::size_t i = restored; i < now.size(); ++i) {
      EXPECT_NEAR(now[i], other[i], 1e-5f) << "length " << length << ", parameter " << i << " after one that was not read";
    }
    // A longer cut may never restore fewer values than a shorter one.
    EXPECT_GE(restored, last_restored) << "length " << length;
    last_restored = restored;
    saw_partial = saw_partial || (restored > 0 && restored < saved.size());
  }
  EXPECT_TRUE(saw_partial) << "some cut falls between the values";
  host.Resume();
  std::vector<std::vector<float>> outputs(1, std::vector<float>(64));
  host.Run(outputs);
}

INSTANTIATE_TEST_SUITE_P(BankAndProgram, EffectChunkTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Program" : "Bank"; });

}  // namespace
}  // namespace effect_test
