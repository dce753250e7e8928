// "Denormal Detector" and "Denormal Cleaner", "Fixed Values", "Voltage To List", "OS Command" and
// the retired types on the engine test bench.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "display_patch.h"
#include "fed_module.h"
#include "modules/signal/ug_denormal.h"
#include "modules/signal/ug_fixed_values.h"
#include "modules/signal/ug_obsolete.h"
#include "modules/signal/ug_system_command.h"
#include "modules/signal/ug_voltage_to_enum.h"
#include "platform/os/temp_folder.h"
#include "support/started_commands.h"

namespace signal_test {
namespace {

using engine_test::EngineBench;

// Flush-to-zero and denormals-are-zero on the calling thread while it lives.
class Flushing {
 public:
  // Saves the whole control register and restores it on destruction, so an earlier setting
  // survives. With on false the mode is left as found.
  explicit Flushing(bool on) : saved_(_mm_getcsr()) {
    if (on) _mm_setcsr(saved_ | kFtzDaz);
  }
  ~Flushing() { _mm_setcsr(saved_); }

 private:
  // In the SSE control register 0x8000 is flush-to-zero and 0x0040 is denormals-are-zero.
  static constexpr unsigned kFtzDaz = 0x8040;
  unsigned saved_;
};

TEST(DenormalTools, TestTheBitsWhetherTheHostFlushesOrNot) {
  // The smallest normal float is about 1.18e-38, so 1.2e-38 is still normal while 1.0e-38 is
  // already denormal. Only the last two inputs may be marked, with 5.0; negative zero is not a
  // denormal.
  const std::vector<float> inputs = {0.0f, -0.0f, 1.2e-38f, std::numeric_limits<float>::denorm_min(), 1.0e-38f};
  const std::vector<float> detected = {0.0f, 0.0f, 0.0f, 5.0f, 5.0f};
  for (const bool flush : {false, true}) {
    SCOPED_TRACE(flush ? "FTZ and DAZ on" : "FTZ and DAZ off");
    EngineBench bench;
    auto& detector = bench.Add<ug_denormal_detect>();
    auto& cleaner = bench.Add<ug_denormal_stop>();
    bench.FeedBuffer(detector, "Signal in", inputs);
    bench.FeedBuffer(cleaner, "Signal in", inputs);
    auto& marks = bench.Capture(detector, "Signal Out");
    auto& passed = bench.Capture(cleaner, "Signal Out");
    {
      // The mode covers the run alone. It ends before the checks, since with denormals-are-zero a
      // comparison would take a denormal for zero.
      const Flushing mode(flush);
      bench.Run(static_cast<std::int64_t>(inputs.size()));
    }
    EXPECT_EQ(marks.GetSamples(), detected);
    ASSERT_EQ(passed.GetSamples().size(), inputs.size());
    // Compares bytes because == treats 0.0 and -0.0 as equal; the output must match the input bit
    // for bit, denormals included.
    EXPECT_EQ(std::memcmp(passed.GetSamples().data(), inputs.data(), inputs.size() * sizeof(float)), 0);
  }
}

TEST(FixedValues, HoldsEachValueTextStaticallyAndSleeps) {
  EngineBench bench;
  std::vector<DocumentPlugView> plugs;
  for (const char* value : {"2.5", "-7", "0"}) {
    DocumentPlugView& plug = plugs.emplace_back();
    plug.flags = 0x6c;
    plug.direction = DR_OUT;
    plug.datatype = PT_AUDIO;
    plug.uses_own_value = true;
    plug.value = value;
  }
  // The spare third entry must not become a plug, hence the count of 2 below although three views
  // go in.
  plugs.back().unconnected_spare = true;
  auto& fixed = bench.AddFromDocument<ug_fixed_values>("Fixed Values", plugs);
  auto& first = bench.Capture(fixed, 0);
  auto& second = bench.Capture(fixed, 1);
  fixed.ApplyDocumentValues();  // as the engine build does it, once the lines are made
  bench.Run(500);
  EXPECT_EQ(fixed.GetPlugCount(), 2);
  // The value texts are in volts and a sample of 1.0 stands for 10 V, so "2.5" becomes 0.25 and
  // "-7" becomes -0.7.
  EXPECT_FLOAT_EQ(first.GetSamples().back(), 0.25f);
  EXPECT_FLOAT_EQ(second.GetSamples().back(), -0.7f);
  // One state in the whole run: the value is announced as static once and not repeated.
  EXPECT_EQ(first.GetStates().size(), 1u);
  EXPECT_EQ(first.GetStates().front().state, ST_STATIC);
  EXPECT_EQ(second.GetStates().front().state, ST_STATIC);
  EXPECT_TRUE(fixed.IsSuspended());
}

// Records every list value that reaches it, with its time.
class ListProbe : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ListProbe>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(&value, "In", DR_IN, PT_ENUM, "0", "", 0, "");
  }
  // Reads value, the variable DeclarePlugs ties to the "In" plug, and keeps it with the time of
  // the change.
  void HandlePlugState(sample_clock time, connector&, state_type) override { changes.emplace_back(time, value); }
  // The value at time t (0 before the first change).
  short At(sample_clock t) const {
    // The last change at or before t wins, so with changes (0, 3) and (100, 13) sample 99 gives 3
    // and sample 100 gives 13. Of two changes at one time the later record counts.
    short at = 0;
    for (const auto& [time, v] : changes) {
      if (time <= t) at = v;
    }
    return at;
  }

  short value = 0;
  std::vector<std::pair<sample_clock, short>> changes;
};

// Wires a "Voltage To List" with the given entries to a probe. The member order matters: bench
// must be built first because module and probe are made by it, and both exist by the time the
// constructor body connects them.
struct ListPatch {
  explicit ListPatch(std::vector<int> list) : module(bench.AddWithDocument<ug_voltage_to_enum>("Voltage To List")) {
    bench.GetDocument(module).lists = {{}, std::move(list)};
    bench.Connect(module, "List Out", probe, "In");
  }
  EngineBench bench;
  ug_voltage_to_enum& module;
  ListProbe& probe = bench.Add<ListProbe>();
};

TEST(VoltageToList, PicksTheNearestEntryOfAHeldVoltage) {
  struct Case {
    float volts;
    short value;
  };
  // Three entries over 10 V switch halfway between their positions, at 2.5 V and 7.5 V: 2.4 V
  // still gives 5 and 2.6 V gives 7. Voltages outside the range are held to the end entries, even
  // at 1e30, far beyond any integer index.
  const Case cases[] = {{0, 5}, {5, 7}, {10, 9}, {-3, 5}, {14, 9}, {2.4f, 5}, {2.6f, 7}, {1e30f, 9}, {-1e30f, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volts);
    ListPatch patch({5, 7, 9});
    patch.bench.FeedConstant(patch.module, "Signal in", c.volts * 0.1f);
    patch.bench.Run(200);
    EXPECT_EQ(patch.probe.value, c.value);
    EXPECT_TRUE(patch.module.IsSuspended());
  }
}

TEST(VoltageToList, AStreamingInputGivesTheRoundedEntryAtEverySample) {
  // Up from -2 V to 12 V and back, slowly enough to sit in every window.
  const auto ramp = [](sample_clock t) {
    // The voltage moves by 0.0035 V per sample. With nine entries an inner window is 1.25 V wide,
    // so the ramp stays in it for about 357 samples.
    const double up = t < 4000 ? static_cast<double>(t) : 8000.0 - static_cast<double>(t);
    return static_cast<float>(-0.2 + 1.4 * up / 4000.0);
  };
  for (const std::size_t entries : {2u, 5u, 7u, 9u}) {
    SCOPED_TRACE(entries);
    std::vector<int> list;
    // Entries are 3, 13, 23 and so on, so an output that gave the index instead of the entry would
    // fail.
    for (std::size_t k = 0; k < entries; ++k) list.push_back(static_cast<int>(10 * k + 3));
    ListPatch patch(list);
    patch.bench.FeedSignal(patch.module, "Signal in", ramp);
    patch.bench.Run(8000);
    const float highest = static_cast<float>(entries - 1);
    for (sample_clock t = 0; t < 8000; ++t) {
      // The expected index, computed directly: with five entries a sample of 0.3 gives 0.3 * 4 +
      // 0.5 = 1.7, so index 1 and entry 13. The clamp must come before the cast, as the ramp also
      // goes below zero.
      const float k = std::clamp(std::floor(ramp(t) * highest + 0.5f), 0.0f, highest);
      ASSERT_EQ(patch.probe.At(t), list[static_cast<std::size_t>(k)]) << "at " << t;
    }
  }
}

TEST(VoltageToList, NotANumberKeepsTheOutputAndAnEmptyListGivesZero) {
  ListPatch patch({5, 7, 9});
  patch.bench.FeedSignal(patch.module, "Signal in", [](sample_clock t) {
    // 0.5 selects the middle entry, 7. From sample 100 on the input is not a number, and the probe
    // must still hold 7 at the end.
    return t < 100 ? 0.5f : std::numeric_limits<float>::quiet_NaN();
  });
  patch.bench.Run(300);
  EXPECT_EQ(patch.probe.value, 7);

  ListPatch empty({});
  empty.bench.FeedConstant(empty.module, "Signal in", 0.5f);
  empty.bench.Run(300);
  for (const auto& change : empty.probe.changes) EXPECT_EQ(change.second, 0);
  EXPECT_EQ(empty.probe.value, 0);
}

TEST(OsCommand, StartsOnEachRiseInTheProgramFolderAndLeavesNoChild) {
  // Three rises to 5 V but only two starts: the dip to 2 V does not re-arm the trigger, the one to
  // 1 V does. At 300 samples a step the starts belong to the rises at 300 and 1500, and the rise
  // at 900 is ignored.
  const std::vector<float> volts = {0, 5, 2, 5, 1, 5};
  for (const bool streaming : {false, true}) {
    SCOPED_TRACE(streaming ? "streaming trigger" : "held trigger");
    TempFolder records;
    engine_test::RecordCommandsIn(records.Path());
    const std::filesystem::path before = std::filesystem::current_path();
    {
      EngineBench bench;
      auto& command = bench.Add<ug_system_command>();
      bench.SetFixed(command, "Command", std::string(OV_ARGV_RECORDER) + " x");
      if (streaming) {
        // The index is held at 5, so the last voltage stays on when the run goes past the table's
        // 1800 samples.
        bench.FeedSignal(command, "Trigger in", [&volts](sample_clock t) { return 0.1f * volts[std::min<std::size_t>(t / 300, 5)]; });
      } else {
        auto& feed = bench.FeedConstant(command, "Trigger in", 0.0f);
        bench.Start();
        for (std::size_t i = 1; i < volts.size(); ++i) feed.SetAt(300 * i, 0.1f * volts[i]);
      }
      // A rise while the last start still waits would merge with it: each waits for its start.
      bench.Run(1400);
      // The first 1400 samples include the ignored rise at 900, so exactly one command may be
      // there; the next 600 reach the rise at 1500.
      ASSERT_EQ(engine_test::WaitForCommands(records.Path(), 1).size(), 1u);
      bench.Run(600);
      const auto started = engine_test::WaitForCommands(records.Path(), 2);
      ASSERT_EQ(started.size(), 2u);
      // The link names the running test program, whose folder each command must have had as its
      // working directory.
      const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
      for (const auto& one : started) {
        EXPECT_EQ(one.folder, program.string());
        EXPECT_EQ(one.words, std::vector<std::string>{"x"});
      }
    }
    // Checked after the bench is gone: the commands ran in the program's folder, but this process
    // must not have changed its own, and no child may be left.
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_TRUE(engine_test::WaitUntilNoChildren());
    EXPECT_EQ(engine_test::WaitForCommands(records.Path(), 2).size(), 2u);
  }
}

// Feeds a sine to the audio inputs and probes the audio outputs, so silence cannot be blamed on a
// missing signal. The plugs are found by direction and type, which lets one function serve modules
// with different plugs.
template <class Module>
void ExpectRetired(const char* title) {
  EngineBench bench;
  auto& module = bench.AddWithDocument<Module>(title);
  std::vector<engine_test::AudioProbe*> outputs;
  for (int i = 0; i < module.GetPlugCount(); ++i) {
    UPlug& plug = *module.GetPlug(i);
    if (plug.GetDirection() == DR_OUT && plug.GetDatatype() == PT_AUDIO) outputs.push_back(&bench.Capture(module, i));
    if (plug.GetDirection() == DR_IN && plug.GetDatatype() == PT_AUDIO) {
      bench.FeedSine(module, i, 100.0, 0.5);
    }
  }
  FixInputs(bench, module);
  bench.Run(1000);
  // Comparing the whole list requires exactly one message, which begins with the module's title.
  EXPECT_EQ(bench.GetApplication().messages,
            std::vector<std::string>{std::string(title) + " :  This patch contains an obsolete module, it will be disabled"});
  // Without this the loop below would pass for a module that has no audio output.
  ASSERT_FALSE(outputs.empty());
  for (const auto* output : outputs) {
    // No state change reaches the probe at all, not even a static one, and its 1000 samples are
    // plain zeros.
    EXPECT_TRUE(output->GetStates().empty());
    EXPECT_EQ(output->GetSamples(), std::vector<float>(1000, 0.0f));
  }
  EXPECT_FALSE(module.IsSuspended());
}

TEST(RetiredTypes, ComputeNothingAndSayTheyAreDisabled) {
  ExpectRetired<ug_obs_USwitch_v1>("Old Switch");
  ExpectRetired<ug_obs_USwitch2_v1>("Old Switch2");
  ExpectRetired<ug_obs_UPushButton>("Old Button");
}

}  // namespace
}  // namespace signal_test
