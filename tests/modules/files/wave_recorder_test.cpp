// "Audio Out" and "Wave Recorder": the file's header and samples, the time limit, the modes, and
// failures to open and to write, which ask the engine to stop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <limits>

#include "modules/files/ug_wave_recorder.h"
#include "platform/os/messages.h"
#include "platform/os/sound_player.h"
#include "platform/os/temp_folder.h"
#include "support/captured_texts.h"
#include "support/engine_bench.h"
#include "support/file_application.h"
#include "support/file_size_limit.h"
#include "support/full_file_system.h"
#include "support/real_container_setup.h"
#include "support/sound_configuration.h"
#include "wave_files.h"

namespace files_test {
namespace {

class WaveRecorderTest : public ::testing::Test {
 protected:
  // A fresh engine with the module (title "Recorder") taking the signals: one feeds "Left
  // (Mono)", a second "Right".
  template <class Module = ug_wave_recorder>
  Module& Build(float rate, std::vector<engine_test::StreamFeed::Signal> signals,
                std::map<std::string, std::string> values) {
    auto application = std::make_unique<engine_test::FileApplication>();
    application->folder = folder.Path();
    app = application.get();
    bench = std::make_unique<engine_test::EngineBench>(engine_test::BenchConfig{rate, 128}, std::move(application));
    Module& module = bench->AddWithDocument<Module>("Recorder");
    recorder = &module;
    for (std::size_t i = 0; i < signals.size(); ++i) bench->FeedSignal(module, static_cast<int>(i), signals[i]);
    values.emplace("Play Wavefile", "0");  // only the test of playing plays the files
    engine_test::FixValues(module, values);
    return module;
  }
  // Runs, then closes the module as the engine's teardown does.
  void Record(std::int64_t samples) {
    bench->Run(samples);
    recorder->Close();
  }
  static engine_test::StreamFeed::Signal Constant(float value) {
    return [value](sample_clock) { return value; };
  }
  std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }
  const std::vector<std::string>& Messages() const { return app->messages; }
  bool StopRequested() const { return bench->GetMaster().IsStopRequested(); }

  TempFolder folder;
  std::unique_ptr<engine_test::EngineBench> bench;
  engine_test::FileApplication* app = nullptr;
  ug_wave_out* recorder = nullptr;
};

TEST_F(WaveRecorderTest, HeadersAsSndfileReadsThem) {
  struct Case {
    const char* name;
    float rate;
    int channels;
    const char* format;
    std::int64_t samples;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one second stereo 16-bit", 44100.0f, 2, "0", 44100,
       {"RIFF : 176436", "Format        : 0x1 => WAVE_FORMAT_PCM", "Channels      : 2", "Sample Rate   : 44100",
        "Block Align   : 4", "Bit Width     : 16", "Bytes/sec     : 176400", "data : 176400"}},
      {"half a second mono float", 48000.0f, 1, "1", 24000,
       {"RIFF : 96036", "Format        : 0x3 => WAVE_FORMAT_IEEE_FLOAT", "Channels      : 1", "Bit Width     : 32",
        "Bytes/sec     : 192000", "data : 96000"}},
      {"a partial last buffer", 48000.0f, 1, "0", 1500, {"RIFF : 3036", "data : 3000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.rate, std::vector(static_cast<std::size_t>(c.channels), Constant(0.25f)),
          {{"File Name", "out"}, {"Format", c.format}, {"Time Limit", "10"}});
    Record(c.samples);
    const std::string info = SndfileInfo(Path("out.wav"));
    for (const std::string& line : c.lines) EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(recorder->GetFramesWritten(), static_cast<std::uint64_t>(c.samples));
  }
}

TEST_F(WaveRecorderTest, SamplesAsWritten) {
  constexpr float kStep = 1.0f / 32768.0f;
  const std::vector<float> inputs{1.0f, -2.0f, 0.5f * kStep, 1.5f * kStep, 2.5f * kStep, -2.5f * kStep,
                                  std::numeric_limits<float>::quiet_NaN()};
  const auto signal = [inputs](sample_clock t) {
    return t < static_cast<sample_clock>(inputs.size()) ? inputs[static_cast<std::size_t>(t)] : 0.0f;
  };
  Build(48000.0f, {signal}, {{"File Name", "pcm"}, {"Time Limit", "1"}});
  Record(100);
  const WrittenWav pcm = ReadWrittenWav(Path("pcm.wav"));
  ASSERT_GE(pcm.samples.size(), inputs.size());
  EXPECT_EQ(std::vector<double>(pcm.samples.begin(), pcm.samples.begin() + 7),
            (std::vector<double>{32735, -32735, 0, 2, 2, -2, 0}));

  Build(48000.0f, {signal, Constant(-0.5f)}, {{"File Name", "float"}, {"Format", "1"}, {"Time Limit", "1"}});
  Record(100);
  const WrittenWav floats = ReadWrittenWav(Path("float.wav"));
  EXPECT_EQ(floats.tag, 3);
  EXPECT_EQ(floats.channels, 2);
  ASSERT_GE(floats.samples.size(), 4u);
  EXPECT_EQ(std::vector<double>(floats.samples.begin(), floats.samples.begin() + 4),
            (std::vector<double>{1.0, -0.5, -2.0, -0.5})) << "floats as they are, left then right";
}

// The host plays on past the limit: the file ends there, complete, and the engine is not asked
// to stop.
TEST_F(WaveRecorderTest, TheTimeLimitEndsTheFile) {
  Build(48000.0f, {Constant(0.1f)}, {{"File Name", "limit"}, {"Time Limit", "0.3333"}});
  bench->Run(15998);
  EXPECT_EQ(folder.Read("limit.wav").substr(0, 4), std::string(4, '\0')) << "the placeholder: still recording";
  bench->Run(4000);
  const WrittenWav written = ReadWrittenWav(Path("limit.wav"));
  EXPECT_EQ(written.data_size, 2u * 15998) << "trunc(48000 x 0.3333) frames, the header written";
  EXPECT_EQ(written.samples.size(), 15998u);
  EXPECT_FALSE(StopRequested());
  recorder->Close();
  EXPECT_EQ(std::filesystem::file_size(Path("limit.wav")), 44u + 2u * 15998);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(WaveRecorderTest, WhatEachModeAndSettingWrites) {
  // Speaker: nothing written, no stop.
  Build<ug_wave_out>(48000.0f, {Constant(0.1f)}, {{"File Name", "speaker"}, {"Sample Time", "0.01"}});
  Record(2000);
  EXPECT_FALSE(std::filesystem::exists(Path("speaker.wav")));
  EXPECT_FALSE(StopRequested());

  // No Audio, and File with an empty name: nothing written, and no stop at the time limit.
  for (const auto& [mode, name] : {std::pair{"2", "none"}, std::pair{"0", ""}}) {
    SCOPED_TRACE(mode);
    Build<ug_wave_out>(48000.0f, {Constant(0.1f)}, {{"File Name", name}, {"Mode", mode}, {"Sample Time", "0.01"}});
    Record(2000);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    EXPECT_FALSE(StopRequested());
  }

  // A fixed Right is no connection: the file is mono.
  Build(48000.0f, {Constant(0.1f)}, {{"File Name", "fixed"}, {"Right", "5"}});
  Record(100);
  EXPECT_EQ(ReadWrittenWav(Path("fixed.wav")).channels, 1);

  // Changes while running take effect at the next start.
  Build(48000.0f, {Constant(0.1f)}, {{"File Name", "first"}});
  bench->Run(100);
  EXPECT_TRUE(Messages().empty());
  recorder->GetPlug(ug_wave_out::kFileName)->SetValueFromText("second");
  Record(200);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Recorder : For change to take effect, Restart sound"});
  EXPECT_FALSE(std::filesystem::exists(Path("second.wav")));
}

TEST_F(WaveRecorderTest, ReportStatsWithAPointInAnyLocale) {
  const std::string old_locale = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  Build(48000.0f, {Constant(0.1f)}, {{"File Name", "stats"}, {"Report Stats", "1"}});
  Record(24000);
  std::setlocale(LC_ALL, old_locale.c_str());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_THAT(Messages()[0], testing::MatchesRegex("Recorder : 0\\.5 seconds of sound rendered in [0-9]+\\.[0-9]{2} "
                                                   "s\\.  Efficiency = ([0-9]+\\.[0-9]{2}|inf)%\n"));
}

// What cannot be opened, or is no regular file, is refused at once: a FIFO's open would wait
// for a reader (one holds it here, so that a regression fails instead of hanging the host's
// resume), and a device or a folder is no recording.
TEST_F(WaveRecorderTest, FailuresToOpenAskForAStopAndNothingButAFileIsOpened) {
  const std::string blocked = folder.Path() + "/a file";
  std::ofstream(blocked) << "not a folder";
  ASSERT_EQ(::mkfifo(Path("fifo.wav").c_str(), 0600), 0);
  const int reader = ::open(Path("fifo.wav").c_str(), O_RDONLY | O_NONBLOCK);
  std::filesystem::create_symlink("/dev/full", Path("full.wav"));
  std::filesystem::create_directory(Path("folder.wav"));
  for (const std::string& name : {blocked + "/out", Path("fifo"), Path("full"), Path("folder")}) {
    SCOPED_TRACE(name);
    Build(48000.0f, {Constant(0.1f)}, {{"File Name", name}});
    bench->Start();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Recorder : File open error : " + name + ".wav"}) << "at the open";
    EXPECT_TRUE(StopRequested());
    Record(2000);
    EXPECT_EQ(Messages().size(), 1u);
  }
  ::close(reader);
  EXPECT_TRUE(std::filesystem::is_fifo(Path("fifo.wav")));
}

// Two instances of one project record under one name: the first holds the file, the second is
// refused as any failed open is, and the first's recording stays whole.
TEST_F(WaveRecorderTest, ASecondRecordingOfTheSameFileIsRefused) {
  Build(48000.0f, {Constant(0.25f)}, {{"File Name", "take"}});
  auto& second = bench->AddWithDocument<ug_wave_recorder>("Second");
  bench->FeedSignal(second, 0, Constant(-0.25f));
  engine_test::FixValues(second, {{"File Name", "take"}, {"Play Wavefile", "0"}});
  Record(3000);
  second.Close();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Second : File open error : " + Path("take.wav")});
  const WrittenWav written = ReadWrittenWav(Path("take.wav"));
  EXPECT_EQ(written.samples, std::vector<double>(3000, 8192.0));
}

// The file may grow to 10000 bytes: the header and four flushes fit, the fifth only in part.
TEST_F(WaveRecorderTest, AFailureMidFileLeavesAReadableFile) {
  ASSERT_TRUE(engine_test::PassesWithFileSizeLimit(10000, [&] {
    Build(48000.0f, {Constant(0.1f)}, {{"File Name", "cut"}});
    Record(48000);
    return Messages() == std::vector<std::string>{"Recorder : Error writing file"} && StopRequested() &&
           recorder->GetFramesWritten() == (10000 - 44) / 2;
  }));
  const std::string info = SndfileInfo(Path("cut.wav"));
  EXPECT_NE(info.find("data : 9956"), std::string::npos) << info;
  EXPECT_NE(info.find("Frames      : 4978"), std::string::npos) << info;
}

// A stereo float frame is 8 bytes; under a file size limit of 10000 bytes the fifth flush ends
// half-way through a frame: the file ends with the last whole one, where its RIFF chunk ends.
TEST_F(WaveRecorderTest, AFailureMidFrameLeavesNoPartOfIt) {
  ASSERT_TRUE(engine_test::PassesWithFileSizeLimit(10000, [&] {
    Build(48000.0f, {Constant(0.1f), Constant(0.2f)}, {{"File Name", "cut"}, {"Format", "1"}});
    Record(48000);
    return Messages() == std::vector<std::string>{"Recorder : Error writing file"} &&
           recorder->GetFramesWritten() == (10000 - 44) / 8;
  }));
  EXPECT_EQ(std::filesystem::file_size(Path("cut.wav")), 44u + (10000 - 44) / 8 * 8);
  const std::string info = SndfileInfo(Path("cut.wav"));
  EXPECT_NE(info.find("RIFF : 9988"), std::string::npos) << info;
}

// The WAV form's 4 GB (here a smaller limit set for the test): the take ends with the last
// whole frame below it, says so, and the file is finished as at the time limit.
TEST_F(WaveRecorderTest, TheSizeLimitEndsTheTakeWithAMessage) {
  Build(48000.0f, {Constant(0.25f), Constant(-0.25f)}, {{"File Name", "long"}, {"Time Limit", "100"}});
  recorder->SetLargestData(4003);
  Record(3000);
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"Recorder : WAV file size limit of 4 GB reached, recording ended : " + Path("long.wav")});
  EXPECT_FALSE(StopRequested()) << "the host plays on";
  const WrittenWav written = ReadWrittenWav(Path("long.wav"));
  EXPECT_EQ(written.samples.size(), 2u * 1000);
  EXPECT_EQ(std::filesystem::file_size(Path("long.wav")), 44u + 4000);
}

// On a file system already full the header does not reach the file: the file the open made
// for it goes, and the failure is told once.
TEST_F(WaveRecorderTest, OnAFullDiskNoEmptyFileIsLeft) {
  ASSERT_TRUE(engine_test::PassesOnAFullFileSystem(folder.Path(), [&] {
    Build(48000.0f, {Constant(0.1f)}, {{"File Name", "take"}});
    Record(48000);
    return Messages() == std::vector<std::string>{"Recorder : Error writing file"} && StopRequested() &&
           !std::filesystem::exists(Path("take.wav"));
  }));
}

// A name that is a link records into the link's target, and a dangling link makes it (also at
// the end of a chain, and relative to the link's folder), as program and bank saves do.
TEST_F(WaveRecorderTest, ALinkRecordsIntoItsTargetAndADanglingOneMakesIt) {
  std::filesystem::create_directory(Path("takes"));
  std::filesystem::create_symlink("takes/new.wav", Path("dangling.wav"));
  std::filesystem::create_symlink(Path("dangling.wav"), Path("chained.wav"));
  struct Case {
    const char* name;
    const char* target;
  };
  for (const Case& c : {Case{"dangling", "takes/new.wav"}, Case{"chained", "takes/new.wav"}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Path(c.target));
    Build(48000.0f, {Constant(0.25f)}, {{"File Name", c.name}});
    Record(1000);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(std::filesystem::is_symlink(Path(std::string(c.name) + ".wav")));
    EXPECT_EQ(ReadWrittenWav(Path(c.target)).samples, std::vector<double>(1000, 8192.0));
  }
}

// A finished file with "Play Wavefile" on goes to the system's default device, here either one
// that writes what it is given to a file, or a card that is not there (which the sound library
// would complain of on stderr).
TEST_F(WaveRecorderTest, PlayWavefileSendsTheRecordedSamplesToTheDefaultDevice) {
  struct Case {
    const char* name;
    bool audio_out;  // "Audio Out" in "File" mode, else "Wave Recorder"
    int channels;
    bool is_float;
    bool play;
    bool device;
  };
  const Case cases[] = {
      {"a mono 16-bit recording", false, 1, false, true, true},
      {"a stereo float recording", false, 2, true, true, true},
      {"Audio Out's file", true, 2, false, true, true},
      {"Play Wavefile off", false, 1, false, false, true},
      {"no device", false, 2, true, true, false},
      {"no device, Play Wavefile off", true, 1, false, false, false},
  };
  const std::string device = folder.Write("device.conf", os_test::SoundConfiguration::FileDevice(Path("played.raw")));
  const std::string missing = folder.Write("missing.conf", "pcm.!default { type hw card \"absent\" }\n");
  const auto ramp = [](float scale) {
    return [scale](sample_clock t) { return scale * static_cast<float>(t % 300 - 150) / 151.0f; };
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const os_test::SoundConfiguration configuration(c.device ? device : missing);
    std::filesystem::remove(Path("played.raw"));
    platform::os::ClearCapturedMessages();
    std::map<std::string, std::string> values{
        {"File Name", "out"}, {"Format", c.is_float ? "1" : "0"}, {"Play Wavefile", c.play ? "1" : "0"}};
    std::vector<engine_test::StreamFeed::Signal> signals{ramp(1.0f), ramp(-0.5f)};
    signals.resize(static_cast<std::size_t>(c.channels));
    if (c.audio_out) {
      values.emplace("Mode", "0");
      Build<ug_wave_out>(44100.0f, signals, values);
    } else {
      Build(44100.0f, signals, values);
    }
    testing::internal::CaptureStderr();
    Record(5000);
    platform::os::WaitForSoundPlayer();
    const std::string printed = testing::internal::GetCapturedStderr();

    const std::string recorded = folder.Read("out.wav");
    ASSERT_EQ(recorded.size(), 44u + 5000u * static_cast<std::size_t>(c.channels) * (c.is_float ? 4 : 2));
    EXPECT_EQ(std::filesystem::exists(Path("played.raw")), c.play && c.device);
    if (c.play && c.device) {
      EXPECT_TRUE(folder.Read("played.raw") == recorded.substr(44)) << "the samples as recorded";
    }
    const std::string refused = "Can't play " + Path("out.wav");
    EXPECT_EQ(os_test::CapturedTexts(), c.play && !c.device ? std::vector{refused} : std::vector<std::string>{});
    EXPECT_EQ(printed, c.play && !c.device ? "Orvanta: " + refused + "\n" : "") << "and nothing of the sound library's";
  }
}

TEST(WaveRecorderRoom, DataStopsShortOfTheRiffSizes) {
  constexpr std::uint64_t kLargest = 0xFFFFFFFFu - 36;
  struct Case {
    std::uint64_t written, frame_bytes, room;
  };
  for (const Case& c : {Case{0, 2, kLargest - 1}, Case{0, 4, kLargest - 3}, Case{kLargest - 8, 8, 8},
                        Case{kLargest - 7, 8, 0}, Case{kLargest, 2, 0}, Case{kLargest + 10, 2, 0}}) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(ug_wave_out::DataRoom(c.written, c.frame_bytes), c.room);
  }
}

}  // namespace
}  // namespace files_test
