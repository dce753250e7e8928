// "Monitor": the lines it hands its panel, byte for byte and whatever the locale.
#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <string>
#include <vector>

#include "fed_module.h"
#include "modules/signal/ug_monitor.h"

namespace signal_test {
namespace {

using Values = std::map<std::string, std::string>;

struct Lines : MidiMonitorPanel {
  // Copies the text, because a view need not outlive the call.
  void AddLine(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

// An output that says once, as it opens, that it holds its value, and then changes it anyway.
class SilentlyChanging : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<SilentlyChanging>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    // Passes the address of `out_`, the pointer through which `Write` reaches the output buffer.
    declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "", "", 0, "", &out_);
  }
  void Open() override {
    ug_base::Open();
    SetProcessRoutine(&SilentlyChanging::Write);
    // The only state this output ever announces. `Write` goes on producing and later changes the
    // value without another announcement, which is what the monitor has to notice by itself.
    GetPlug(0)->SetState(GetSampleClock(), ST_STATIC);
  }

 private:
  void Write(int offset, int count) {
    for (int i = 0; i < count; ++i) {
      // The clock is that of the first sample in this call, so only `i` is added; `offset` is a
      // position in the buffer, not in time.
      const sample_clock t = GetSampleClock() + static_cast<sample_clock>(i);
      // 1 V up to sample 499, 2 V up to 599, then 3 V.
      out_[offset + i] = t < 500 ? 0.1f : t < 600 ? 0.2f : 0.3f;
    }
  }
  float* out_ = nullptr;
};

struct MonitorPatch {
  explicit MonitorPatch(std::map<std::string, std::string> fixed = {}) : fixed_values(std::move(fixed)) {
    // The monitor keeps a pointer to a member of this object, so the patch must stay where it was
    // built and not be copied or moved.
    monitor.SetPanel(&panel);
  }
  // Fixes what the test has not fed, then starts.
  void Start() {
    FixInputs(bench, monitor, fixed_values);
    bench.Start();
  }
  const std::vector<std::string>& Run(std::int64_t samples) {
    // Starts the bench only if the test has not. Tests that schedule changes or send MIDI call
    // `Start` themselves first, then `Run`. The returned reference is to the panel's own list,
    // which grows with further runs.
    if (!bench.IsStarted()) Start();
    bench.Run(samples);
    return panel.lines;
  }

  engine_test::EngineBench bench{{.sample_rate = 44100.0f, .host_block_size = 63}};
  ug_monitor& monitor = bench.AddWithDocument<ug_monitor>("Monitor");
  Lines panel;
  std::map<std::string, std::string> fixed_values;
};

class MonitorLocales : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // Copied into a string, because a later `setlocale` may overwrite the text it returned. The
    // locale belongs to the whole process, so `TearDown` has to put it back for the tests that
    // follow.
    saved_ = std::setlocale(LC_ALL, nullptr);
    // Skipping here keeps the test body from running in the wrong locale on a machine without this
    // one.
    if (std::setlocale(LC_ALL, GetParam()) == nullptr) GTEST_SKIP() << GetParam() << " is not installed";
  }
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

 private:
  std::string saved_;
};

TEST_P(MonitorLocales, PrintsStateChangesWithTheirTime) {
  MonitorPatch patch;
  auto& feed = patch.bench.FeedConstant(patch.monitor, "Signal in", 0.0f);
  patch.Start();
  // 66150 samples are 1.5 s at 44100 Hz. The line shows the time as 1.500 sec, and in brackets the
  // samples past the last whole second: 66150 - 44100 = 22050.
  feed.SetAt(66150, 0.15f);
  const auto& lines = patch.Run(70000);
  // The first three and the last two lines are examined, so fewer than five would put the
  // iterators below out of range or make them overlap. Lines in between are left open.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines.front(), "Open");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 3),
            (std::vector<std::string>{"  0.000 sec (00000 samps) ", "Inp Status ST_STATIC.   0 V"}));
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"  1.500 sec (22050 samps) ", "Inp Status ST_STATIC.   1.5 V"}));
}

TEST_P(MonitorLocales, PrintsEachUndeclaredChangeAfterTheFirst) {
  MonitorPatch patch(Values{{"Print Input Stat Changes", "0"}});
  auto& source = patch.bench.Add<SilentlyChanging>();
  patch.bench.Connect(source, "Out", patch.monitor, "Signal in");
  const auto& lines = patch.Run(1000);
  const std::vector<std::string> expected = {
      "Open", "  0.013 sec (00600 samps) ", "Inp Status ERR. Input 2.00 V ->  3.00 V"};
  EXPECT_EQ(lines, expected);
}

TEST_P(MonitorLocales, PrintsTheInputVoltageWhenItChanged) {
  MonitorPatch patch(Values{{"Disp Mode", "2"}, {"Print Time", "0.5"}, {"Print Input Stat Changes", "0"}});
  auto& feed = patch.bench.FeedConstant(patch.monitor, "Signal in", 0.125f);
  patch.Start();
  feed.SetAt(30000, 0.25f);
  // Four periods of half a second, 22050 samples each. The change at 30000 falls between the first
  // and second print, so 1.25 V and 2.5 V appear once each and the later periods, with nothing
  // new, add no line.
  const auto& lines = patch.Run(4 * 22050 + 1);
  EXPECT_EQ(lines, (std::vector<std::string>{"Open", "1.250000 Volts\n", "2.500000 Volts\n"}));
}

INSTANTIATE_TEST_SUITE_P(CAndGerman, MonitorLocales, ::testing::Values("C", "de_DE.UTF-8"));

TEST(Monitor, PrintsMidiMessages) {
  MonitorPatch patch(Values{{"Print Input Stat Changes", "0"}});
  auto& midi = patch.bench.FeedMidi(patch.monitor, "MIDI In");
  patch.Start();
  // Each message is packed with the status in the lowest byte, then the two data bytes above it. A
  // note-on with velocity 0 is expected as a note-off. Statuses outside the named kinds come out
  // as raw bytes with the low four bits cleared, so 0xF8 reads f0, and 0x05, with nothing left,
  // has a line of its own.
  const int messages[] = {
      0x90 | 60 << 8 | 100 << 16, 0x90 | 60 << 8, 0x81 | 61 << 8 | 64 << 16, 0xA0 | 5 << 8 | 9 << 16,
      0xB0 | 7 << 8 | 100 << 16, 0xC0 | 3 << 8,  0xD0 | 5 << 8,           0xE0 | 1 << 8 | 64 << 16,
      0x30 | 1 << 8 | 2 << 16,   0x05,           0xF8,
  };
  // All are sent at the same sample, so the expected list also fixes that their order is kept.
  for (const int message : messages) midi.Send(10, message);
  const std::vector<std::string> expected = {
      "Open",
      "Note On  ( 60,100)\n",
      "Note Off ( 60,  0)\n",
      "Note Off ( 61, 64)\n",
      "Patern (5)\n",
      "Control (7 - Volume 0x64 )\n",
      "Prg change (  3)\n",
      "Channel Pressure (  5)\n",
      "Bender (  1)\n",
      "Byte = 30 01 02\n",
      "Zeros bytes!\n",
      "Byte = f0 00 00\n",
  };
  EXPECT_EQ(patch.Run(200), expected);
}

TEST(Monitor, PrintsOnlyItsChannel) {
  MonitorPatch patch(Values{{"Print Input Stat Changes", "0"}, {"Channel", "2"}});
  auto& midi = patch.bench.FeedMidi(patch.monitor, "MIDI In");
  patch.Start();
  // The channel is the low four bits of the status, counted from 0: with "Channel" at 2, 0x91 is
  // dropped and 0x92 printed.
  midi.Send(10, 0x91 | 60 << 8 | 100 << 16);
  midi.Send(10, 0x92 | 61 << 8 | 100 << 16);
  EXPECT_EQ(patch.Run(200), (std::vector<std::string>{"Open", "Note On  ( 61,100)\n"}));
}

TEST(Monitor, CountsDenormalsAndPrintsTheCountWhenItChanged) {
  MonitorPatch patch(Values{{"Disp Mode", "3"}, {"Print Time", "1"}, {"Print Input Stat Changes", "0"}});
  patch.bench.FeedSignal(patch.monitor, "Signal in", [](sample_clock t) {
    // 1e-40 is below the smallest normal float, about 1.18e-38, and so is denormal. Seven samples
    // have it, 100000 to 100006.
    return t >= 100000 && t < 100007 ? 1e-40f : 0.0f;
  });
  const auto& lines = patch.Run(4 * 44100 + 1);
  // The burst falls in the third one-second period. The first print shows 0 although nothing was
  // counted, the second and fourth repeat the count before them and are left out.
  EXPECT_EQ(lines, (std::vector<std::string>{"Open", "0 Denormals\n", "7 Denormals\n"}));
}

TEST(Monitor, PrintsNothingPeriodicallyForAnUnusablePrintTime) {
  // A time that is not a number, one far beyond any run length, a negative one and zero: none may
  // yield a print period. Three seconds pass and only the opening line appears.
  for (const char* time : {"nan", "1e300", "-1", "0"}) {
    SCOPED_TRACE(time);
    MonitorPatch patch(Values{{"Disp Mode", "3"}, {"Print Time", time}, {"Print Input Stat Changes", "0"}});
    patch.bench.FeedConstant(patch.monitor, "Signal in", 0.1f);
    EXPECT_EQ(patch.Run(3 * 44100), std::vector<std::string>{"Open"});
  }
}

TEST(Monitor, PassesItsInputThrough) {
  MonitorPatch patch(Values{{"Print Input Stat Changes", "0"}});
  patch.bench.FeedSignal(patch.monitor, "Signal in", [](sample_clock t) { return 0.001f * static_cast<float>(t % 100); });
  auto& out = patch.bench.Capture(patch.monitor, "Signal Out");
  patch.Run(300);
  // Exact equality, because the samples must be copied unchanged and not recomputed. The state
  // must come through as well: a streaming input gives a running output.
  for (sample_clock t = 0; t < 300; ++t) ASSERT_EQ(out.GetSamples()[t], 0.001f * static_cast<float>(t % 100));
  EXPECT_EQ(out.GetStates().back().state, ST_RUN);
}

}  // namespace
}  // namespace signal_test
