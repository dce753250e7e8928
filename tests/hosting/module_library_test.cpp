#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "engine/uplug.h"
#include "hosting/module_info_plugin.h"
#include "hosting/plugin_wrapper_list.h"
#include "hosting/ug_plugin.h"
#include "platform/os/messages.h"
#include "support/engine_bench.h"

namespace {

std::string Fixture(const std::string& variant) { return std::string(OVTEST_DIR) + "/" + variant + ".ovp"; }

// The fixture's own log, read through a second handle on the same loaded library.
struct FixtureLog {
  explicit FixtureLog(const std::string& variant)
      : handle(dlopen(Fixture(variant).c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~FixtureLog() {
    if (handle != nullptr) dlclose(handle);
  }
  int& Int(const char* name) const { return *static_cast<int*>(dlsym(handle, name)); }
  int MainCalls() const { return Int("ovtest_main_calls"); }
  std::vector<int> Opcodes() const {
    const int* codes = static_cast<int*>(dlsym(handle, "ovtest_opcodes"));
    return {codes, codes + Int("ovtest_opcode_count")};
  }
  std::vector<int> MidiInputs() const {
    const int* inputs = static_cast<int*>(dlsym(handle, "ovtest_midi_inputs"));
    return {inputs, inputs + Int("ovtest_midi_count")};
  }
  void* handle;
};

std::vector<std::string> Messages() {
  std::vector<std::string> texts;
  for (const auto& message : platform::os::CapturedMessages()) texts.push_back(message.text);
  return texts;
}

class ModuleLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::os::ClearCapturedMessages(); }
};

TEST_F(ModuleLibraryTest, DescriptionGivesKeyNameHelpAndPinsInOrder) {
  Module_Info_Plugin type(Fixture("gain"), "gain", "", 0x100, 0);
  EXPECT_EQ(type.GetUniqueName(), "ovtest.gain");
  EXPECT_EQ(type.GetDisplayName(), "Test Gain");
  EXPECT_EQ(type.GetSecondName(), "Doubles its input");
  EXPECT_FALSE(type.IsLoaded());
  std::vector<std::string> names;
  for (const InterfaceObject& plug : type.GetPlugDeclarations()) names.push_back(plug.GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"In", "Out", "Gain", "Label", "MIDI In 1", "MIDI In 2",
                                             "MIDI In 3", "MIDI Out"}));
  EXPECT_EQ(type.GetPlugDeclarations()[2].GetDefault(), "2");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ModuleLibraryTest, WithoutIdNameAndIdComeFromTheirRequestsAndHelpIsTheId) {
  FixtureLog log("no_id");  // first: keeps the library and its log loaded
  Module_Info_Plugin type(Fixture("no_id"), "no_id", "", 0x100, 0);
  EXPECT_EQ(type.GetUniqueName(), "ovtest.gain");
  EXPECT_EQ(type.GetDisplayName(), "Test Gain");
  EXPECT_EQ(type.GetSecondName(), "ovtest.gain");
  std::vector<int> opcodes = log.Opcodes();
  ASSERT_GE(opcodes.size(), 4u);
  // The pins are checked while attaching; then 9, 5, 4 and 11 once.
  const std::vector<int> description(opcodes.end() - 4 - 9, opcodes.end() - 9);
  EXPECT_EQ(description, (std::vector<int>{OVP_GET_PROPERTIES, OVP_GET_NAME, OVP_GET_ID,
                                           OVP_DESCRIPTION_READ}));
  EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), OVP_DESCRIPTION_READ), 1);
}

TEST_F(ModuleLibraryTest, RefusedLibrariesAddNoType) {
  const std::string text_file = ::testing::TempDir() + "x.ovp";
  std::ofstream(text_file) << std::string(100, 'x');
  struct Case {
    std::string path;
    std::string message;  // empty: none
  } cases[] = {
      {text_file, "Can't load OV Plugin(" + text_file + ": invalid ELF header). (" + text_file + ")."},
      {Fixture("no_main"),
       "Can't load OV Plugin. (dosn't export 'main()' function). (" + Fixture("no_main") + ")."},
      {Fixture("null_record"), ""},
      {Fixture("bad_magic"), ""},
      {Fixture("null_dispatcher"), ""},
      {Fixture("endless_pins"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    platform::os::ClearCapturedMessages();
    Module_Info_Plugin type(c.path, "x", "", 0x100, 0);
    EXPECT_EQ(type.GetUniqueName(), "");
    EXPECT_TRUE(type.GetPlugDeclarations().empty());
    EXPECT_EQ(type.CreateEngineObject(), nullptr);
    const std::vector<std::string> messages = Messages();
    if (c.message.empty()) {
      EXPECT_TRUE(messages.empty());
    } else {
      ASSERT_FALSE(messages.empty());
      EXPECT_EQ(messages.front(), c.message);
    }
  }
}

// The gain library in the engine bench: a sine into "In", "Out" captured.
class GainEngineTest : public ModuleLibraryTest {
 protected:
  GainEngineTest() : log("gain"), type(Fixture("gain"), "gain", "", 0x100, 0) {}
  ug_plugin& AddGain() { return static_cast<ug_plugin&>(bench.AddMade(type.CreateEngineObject())); }

  FixtureLog log;
  Module_Info_Plugin type;
  engine_test::EngineBench bench{{.sample_rate = 44100.0f, .host_block_size = 64}};
};

TEST_F(GainEngineTest, OutputIsGainTimesInputFromEachChangesTime) {
  ug_plugin& gain = AddGain();
  bench.SetFixed(gain, "Gain", "2");
  bench.FeedSine(gain, "In", 1000.0, 0.5);
  engine_test::AudioProbe& out = bench.Capture(gain, "Out");
  bench.Run(256);
  const std::vector<float>& samples = out.GetSamples();
  ASSERT_EQ(samples.size(), 256u);
  const double step = 2.0 * std::numbers::pi * 1000.0 / 44100.0;
  for (std::size_t t = 0; t < samples.size(); ++t) {
    // Doubling a float is exact.
    ASSERT_EQ(samples[t], 2.0f * static_cast<float>(0.5 * std::sin(step * static_cast<double>(t)))) << t;
  }
}

}  // namespace
