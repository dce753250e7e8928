// Once warm, a running module library allocates nothing: gain changes, MIDI in and its echo out,
// and the library's requests (texts, file names, time info, host calls) all work in place. This
// program counts allocations (support/allocation_counter.cpp replaces the global functions).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "app/application/app_fixture.h"
#include "hosting/gain_library.h"
#include "hosting/module_info_plugin.h"
#include "hosting/plugin_wrapper_list.h"
#include "hosting/ug_plugin.h"
#include "support/allocation_counter.h"
#include "support/engine_bench.h"

namespace {

// Host block size in samples; a window below is four of them, 256 samples.
constexpr int kBlock = 64;
constexpr int kWindow = 4 * kBlock;

// File names written in place, as the application's are (the fake's own allocate).
class InPlacePaths : public engine_test::FakeApplication {
 public:
  // The second argument is ignored, so no extension is added. An empty buffer returns early
  // because size() - 1 would wrap. Longer names are cut to leave room for the terminator: 1200
  // characters into 256 bytes gives 255.
  void CopyFullPath(std::string_view name, std::string_view, std::span<char> buffer) const override {
    if (buffer.empty()) return;
    const std::size_t length = std::min(name.size(), buffer.size() - 1);
    std::copy_n(name.data(), length, buffer.data());
    buffer[length] = '\0';
  }
};

TEST(ModuleLibraryAllocation, RunningLibraryAllocatesNothingOnceWarm) {
  hosting_test::FixtureLog log("gain");
  Module_Info_Plugin type(hosting_test::Fixture("gain"), "gain", "", 0x100, 0);
  engine_test::EngineBench bench({.sample_rate = 44100.0f, .host_block_size = kBlock}, std::make_unique<InPlacePaths>());
  bench.GetApplication().has_time_info = true;
  auto& gain = static_cast<ug_plugin&>(bench.AddMade(type.CreateEngineObject()));
  auto& source = bench.Add<hosting_test::FloatSource>();
  bench.Connect(source, "Value", gain, "Gain");
  bench.FeedConstant(gain, "In", 0.5f);
  engine_test::MidiFeed& midi = bench.FeedMidi(gain, "MIDI In 1");
  engine_test::MidiProbe& echo = bench.CaptureMidi(gain, "MIDI Out");
  engine_test::AudioProbe& out = bench.Capture(gain, "Out");
  // Room for the samples of all three runs (warm-up, first window, counted window), 768 in total,
  // so that the probes don't have to grow while allocations are counted.
  out.Reserve(3 * kWindow, 64);
  echo.Reserve(64);
  bench.Run(kWindow);

  plugin_description* record = gain.GetRecord();
  // Built outside the window, since the string's own allocation would otherwise be counted. It is
  // longer than path, so the file name request also has to truncate.
  const std::string text(1200, 't');
  ovp_host_request request{};
  char path[256];
  auto window = [&] {
    const sample_clock start = bench.GetMaster().GetEngineClock();
    source.SetAt(start + 10, 0.25f);
    bench.Run(kWindow);
    ModuleHostCallback(record, OVP_HOST_SET_TEXT, 3, reinterpret_cast<std::intptr_t>(text.c_str()), nullptr, 0.0f);
    ModuleHostCallback(record, OVP_HOST_FILE_NAME, 3, sizeof path, path, 0.0f);
    ModuleHostCallback(record, OVP_HOST_TIME_INFO, 0, 0x400, nullptr, 0.0f);
    ModuleHostCallback(record, OVP_HOST_CALL_HOST, 0, 0, &request, 0.0f);
  };
  // Note-ons for notes 60 to 63, packed as status, note << 8, velocity << 16, at 0, 20, 40 and 60
  // samples from now.
  for (int note = 0; note < 4; ++note) midi.Send(bench.GetMaster().GetEngineClock() + 20 * note, 0x90 | (60 + note) << 8 | 100 << 16);
  // An uncounted pass through the same calls, so that anything allocated on first use exists
  // before counting.
  window();
  // The matching note-offs are queued before counting starts, which keeps the cost of Send itself
  // out of the result.
  for (int note = 0; note < 4; ++note) midi.Send(bench.GetMaster().GetEngineClock() + 20 * note, 0x80 | (60 + note) << 8);
  EXPECT_EQ(engine_test::CountAllocations(window), 0);
  // Four note-ons from the first window and four note-offs from the counted one.
  EXPECT_EQ(echo.GetEvents().size(), 8u);
  EXPECT_EQ(std::string(path), std::string(sizeof path - 1, 't'));
  // 0.5 in times 0.25 gain; these values are exact in binary, so plain equality holds.
  EXPECT_EQ(out.GetSamples().back(), 0.125f);
}

TEST(ModuleLibraryAllocation, ApplicationWritesFullPathsInPlace) {
  app_test::TestApp app;
  char path[256];
  EXPECT_EQ(engine_test::CountAllocations([&] { app.CopyFullPath("kits\\Drums", "wav", path); }), 0);
  EXPECT_EQ(std::string(path), app.MakeFullPath("kits\\Drums", "wav"));
}

}  // namespace
