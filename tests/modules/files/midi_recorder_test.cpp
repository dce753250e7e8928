// "MIDI Recorder": the bytes of the file it writes, deltas in milliseconds, the channel filter,
// the player and other readers reading a recording back, takes kept by engines that record
// nothing, and failures to open and to write.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "modules/files/ug_midi_recorder.h"
#include "smf_patch.h"
#include "support/file_size_limit.h"
#include "support/full_file_system.h"

namespace files_test {
namespace {

class MidiRecorderTest : public ::testing::Test, public SmfPatch {
 protected:
  struct Sent {
    sample_clock time;
    int message;
  };
  // Records the messages on an engine of the rate, then closes the recorder as the engine's
  // teardown does.
  void Record(float rate, const std::vector<Sent>& messages, std::map<std::string, std::string> values = {}) {
    auto application = std::make_unique<engine_test::FileApplication>();
    application->folder = folder.Path();
    app = application.get();
    bench = std::make_unique<engine_test::EngineBench>(engine_test::BenchConfig{rate, 128}, std::move(application));
    recorder = &bench->AddWithDocument<ug_midi_recorder>("Recorder");
    engine_test::MidiFeed& feed = bench->FeedMidi(*recorder, ug_midi_recorder::kMidiIn);
    values.emplace("File Name", "take");
    engine_test::FixValues(*recorder, values);
    bench->Start();
    for (const Sent& s : messages) feed.Send(s.time, s.message);
    bench->Run(messages.empty() ? 1000 : messages.back().time + 1000);
    recorder->Close();
  }
  Bytes Recorded() const {
    std::ifstream in(Path("take.mid"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The track's event bytes, before its end (a failure when the track does not end).
  Bytes Events() const {
    const Bytes bytes = Recorded();
    const Bytes end_of_track{0x00, 0xFF, 0x2F, 0x00};
    if (bytes.size() < ug_midi_recorder::kHeaderBytes + end_of_track.size() ||
        !std::equal(end_of_track.begin(), end_of_track.end(), bytes.end() - 4)) {
      ADD_FAILURE() << "no end of track";
      return {};
    }
    return Bytes(bytes.begin() + ug_midi_recorder::kHeaderBytes, bytes.end() - 4);
  }

  ug_midi_recorder* recorder = nullptr;
};

TEST_F(MidiRecorderTest, WritesTheHeadersAndDeltasInMilliseconds) {
  Record(44100.0f, {{44100, 0x643C90}, {66150, 0x003C90}});
  const Bytes recorded = Recorded();
  EXPECT_EQ(recorded, (Bytes{0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0xE7, 0x28,
                             0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, 0x0E, 0x87, 0x68, 0x90, 0x3C, 0x64, 0x83,
                             0x74, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00}));
  EXPECT_TRUE(Shown().empty());

  // The player plays the recording in real time, and so the older form with its header of 8.
  Bytes older = recorded;
  older[7] = 8;
  older.insert(older.begin() + 14, {0x00, 0x00});
  older.resize(older.size() - 4);
  older[23] -= 4;
  Write("back.mid", recorded);
  Write("older.mid", older);
  for (const char* name : {"back", "older"}) {
    SCOPED_TRACE(name);
    Build(44100.0f, name);
    bench->Run(70000);
    EXPECT_EQ(TimesOf(0x90), std::vector<sample_clock>{44100});
    EXPECT_EQ(TimesOf(0x80), std::vector<sample_clock>{66150});
    EXPECT_TRUE(Shown().empty());
  }

  struct Case {
    const char* name;
    float rate;
    std::vector<Sent> sent;
    Bytes events;
  };
  const Case cases[] = {
      {"truncated milliseconds, note-ons of velocity 0 as note-offs", 44100.0f, {{100, 0x4090}, {200, 0x4190}, {300, 0x4290}},
       {0x02, 0x80, 0x40, 0x00, 0x02, 0x80, 0x41, 0x00, 0x02, 0x80, 0x42, 0x00}},
      {"a 64-bit product", 48000.0f, {{4500000, 0x103FB0}}, {0x85, 0xDC, 0x36, 0xB0, 0x3F, 0x10}},
      {"one data byte, none for system messages", 44100.0f, {{0, 0x05C3}, {0, 0x7FD1}, {0, 0xF8}, {0, 0x1234F2}},
       {0x00, 0xC3, 0x05, 0x00, 0xD1, 0x7F}},
      {"data bytes of 7 bits", 44100.0f, {{0, 0xFFFF90}}, {0x00, 0x90, 0x7F, 0x7F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record(c.rate, c.sent);
    EXPECT_EQ(Events(), c.events);
    EXPECT_EQ(recorder->GetTrackBytes(), c.events.size() + 4) << "with the end of track";
  }
}

TEST_F(MidiRecorderTest, ChannelChoosesWhatIsWritten) {
  const std::vector<Sent> sent{{0, 0x643C92}, {10, 0x643C93}};
  Record(44100.0f, sent, {{"Channel", "2"}});
  EXPECT_EQ(Events(), (Bytes{0x00, 0x92, 0x3C, 0x64})) << "the third channel";
  std::filesystem::remove(Path("take.mid"));
  Record(44100.0f, sent, {{"Channel", "4"}});
  EXPECT_FALSE(std::filesystem::exists(Path("take.mid"))) << "nothing on the fifth channel";
  Record(44100.0f, sent);
  EXPECT_EQ(Events().size(), 8u) << "all channels";
}

TEST_F(MidiRecorderTest, OtherReadersReadTheFile) {
  Record(44100.0f, {{44100, 0x643C90}, {66150, 0x003C90}});
  const auto run = [&](const std::string& command_line) {
    const std::string command = command_line + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string text;
    std::array<char, 1024> chunk{};
    while (std::size_t got = std::fread(chunk.data(), 1, chunk.size(), pipe.get())) text.append(chunk.data(), got);
    return text;
  };
  const std::string mido = run("/usr/bin/python3 -c \"import mido, sys; f = mido.MidiFile(sys.argv[1]); "
                               "print(f.type, f.ticks_per_beat, [m.time for m in f.tracks[0]])\" '" +
                               Path("take.mid") + "'");
  EXPECT_EQ(mido, "0 -6360 [1000, 500, 0]\n");
  const std::string csv = run("midicsv '" + Path("take.mid") + "'");
  EXPECT_NE(csv.find("1, 1000, Note_on_c, 0, 60, 100"), std::string::npos) << csv;
  EXPECT_NE(csv.find("1, 1500, Note_off_c, 0, 60, 0"), std::string::npos) << csv;
  EXPECT_NE(csv.find("1, 1500, End_track"), std::string::npos) << csv;
}

// A host's suspend and resume, or a rate change, starts a new engine: one that records nothing
// leaves the last take as it was, and none is made before the first event.
TEST_F(MidiRecorderTest, AnEngineThatRecordsNothingKeepsTheLastTake) {
  Record(44100.0f, {});
  EXPECT_FALSE(std::filesystem::exists(Path("take.mid")));
  Record(44100.0f, {{441, 0x643C90}});
  const Bytes take = Recorded();
  Record(48000.0f, {});
  EXPECT_EQ(Recorded(), take);
  Record(44100.0f, {{0, 0xF8}});
  EXPECT_EQ(Recorded(), take) << "a system message is not recorded";
  EXPECT_TRUE(Shown().empty());
}

// The file is opened when the engine opens the module, never at a note on the audio thread:
// what cannot be opened, or is no regular file, is told at once. A FIFO's open would wait for a
// reader (one holds it here, so that a regression fails instead of hanging), a device or a
// folder is no recording.
TEST_F(MidiRecorderTest, FailuresToOpenAreToldAtTheEnginesStart) {
  const std::string blocked = folder.Path() + "/a file";
  std::ofstream(blocked) << "not a folder";
  ASSERT_EQ(::mkfifo(Path("fifo.mid").c_str(), 0600), 0);
  const int reader = ::open(Path("fifo.mid").c_str(), O_RDONLY | O_NONBLOCK);
  std::filesystem::create_symlink("/dev/full", Path("full.mid"));
  std::filesystem::create_directory(Path("folder.mid"));
  for (const std::string& name : {blocked + "/take", Path("fifo"), Path("full"), Path("folder")}) {
    SCOPED_TRACE(name);
    Record(44100.0f, {}, {{"File Name", name}});
    EXPECT_EQ(Shown(), std::vector<std::string>{"Recorder : File open error : " + name + ".mid"}) << "with no note";
    EXPECT_TRUE(bench->GetMaster().IsStopRequested());
    Record(44100.0f, {{10, 0x643C90}, {20, 0x643D90}}, {{"File Name", name}});
    EXPECT_EQ(Shown(), std::vector<std::string>{"Recorder : File open error : " + name + ".mid"}) << "once";
  }
  ::close(reader);
  EXPECT_TRUE(std::filesystem::is_fifo(Path("fifo.mid")));
}

// A write that fails (the file may grow to the limit, as a full disk allows) cuts the file back
// to whole events, and the track still ends: the end of the track is written with every event,
// so it always has room.
TEST_F(MidiRecorderTest, AFailureMidFileLeavesWholeEventsAndTheEndOfTheTrack) {
  struct Case {
    const char* what;
    rlim_t limit;
    std::vector<Sent> sent;
    Bytes events;  // what the track holds before its end
  };
  const Case cases[] = {
      {"the second event in part", 30, {{0, 0x643C90}, {44100, 0x643D90}, {88200, 0x643E90}}, {0x00, 0x90, 0x3C, 0x64}},
      {"the third event not at all", 30, {{0, 0x643C90}, {0, 0x643D90}, {0, 0x643E90}}, {0x00, 0x90, 0x3C, 0x64}},
      {"no room for an event", 26, {{0, 0x643C90}, {0, 0x643D90}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(Path("take.mid"));
    ASSERT_TRUE(engine_test::PassesWithFileSizeLimit(c.limit, [&] {
      Record(44100.0f, c.sent);
      return Shown() == std::vector<std::string>{"Recorder : Error writing file"} &&
             bench->GetMaster().IsStopRequested() && recorder->GetTrackBytes() == c.events.size() + 4;
    }));
    const Bytes bytes = Recorded();
    ASSERT_EQ(bytes.size(), ug_midi_recorder::kHeaderBytes + c.events.size() + 4);
    EXPECT_EQ(bytes[21], c.events.size() + 4) << "the track's length";
    EXPECT_EQ(Events(), c.events);
  }
}

// A first write that reaches nothing (a full disk) is no take: a file the open made for it goes,
// and the last take stays as it was. So does a new file cut short inside its headers, which no
// reader would take.
TEST_F(MidiRecorderTest, AFirstWriteThatFailsLeavesTheLastTakeOrNoFile) {
  const std::vector<Sent> sent{{0, 0x643C90}, {441, 0x003C90}};
  Record(44100.0f, sent);
  const Bytes last_take = Recorded();
  const auto failed = [&] {
    return Shown() == std::vector<std::string>{"Recorder : Error writing file"} && bench->GetMaster().IsStopRequested();
  };
  std::filesystem::remove(Path("take.mid"));
  EXPECT_TRUE(engine_test::PassesOnAFullFileSystem(folder.Path(), [&] {
    Record(44100.0f, sent);
    return failed() && !std::filesystem::exists(Path("take.mid"));
  })) << "a full file system";

  struct Case {
    const char* what;
    rlim_t limit;
    bool last_take_there;
  };
  for (const Case& c : {Case{"nothing reaches a new file", 0, false}, Case{"a new file cut inside its headers", 10, false},
                        Case{"nothing reaches the last take", 0, true}}) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(Path("take.mid"));
    if (c.last_take_there) Write("take.mid", last_take);
    ASSERT_TRUE(engine_test::PassesWithFileSizeLimit(c.limit, [&] {
      Record(44100.0f, sent);
      return failed();
    }));
    if (c.last_take_there) {
      EXPECT_EQ(Recorded(), last_take);
    } else {
      EXPECT_FALSE(std::filesystem::exists(Path("take.mid")));
    }
  }
}

}  // namespace
}  // namespace files_test
