// "MIDI Player": where ticks land at each tempo and division (no drift), tracks merged, running
// status, Loop Mode, a tick of more notes than a ring holds, SMPTE time, and the messages of bad files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "smf_patch.h"

namespace files_test {
namespace {

// Build sets up a new player and probe each time, so one test can play several songs and read each
// one's events from sample 0.
class MidiPlayerTest : public ::testing::Test, public SmfPatch {};

// Taking the smaller size matters: resize to a larger count would pad the list with zeros that
// look like events at sample 0.
std::vector<sample_clock> Firsts(std::vector<sample_clock> times, std::size_t count) {
  times.resize(std::min(times.size(), count));
  return times;
}

// With 96 ticks a beat, tick 96 is one beat in: 44100 x 60 / 120 = 22050 samples at 120 bpm and
// 26460 at 100. A Tempo text of 12 means 120 bpm but arrives as the float 1.2, which is slightly
// more than 1.2, so the beat ends just before 22050 and is cut to 22049.
TEST_F(MidiPlayerTest, TicksLandOnTheSongPositionsSample) {
  struct Case {
    const char* name;
    const char* tempo_event;  // empty: none
    const char* tempo_input;  // volts
    sample_clock tick_96;
  };
  for (const Case& c : {Case{"file tempo 120 bpm", "0, Tempo, 500000", "12", 22050},
                        Case{"Tempo input 1.2 as a float", "", "12", 22049},
                        Case{"Tempo input 10 V", "", "10", 26460}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> events{"96, Note_on_c, 0, 60, 100"};
    // The tempo goes in front, as a track's events are listed in order of their ticks.
    if (*c.tempo_event != 0) events.insert(events.begin(), c.tempo_event);
    ASSERT_TRUE(CsvMidi("song", CsvFile(0, 96, {CsvTrack(1, events, 400)})));
    Build(44100.0f, "song", {{"Tempo", c.tempo_input}});
    bench->Run(30000);
    EXPECT_EQ(TimesOf(0x90), std::vector<sample_clock>{c.tick_96});
    EXPECT_TRUE(Shown().empty());
  }
  // 918.75 samples a clock, the fractions kept.
  ASSERT_TRUE(CsvMidi("song", CsvFile(0, 96, {CsvTrack(1, {"0, Tempo, 500000"}, 400)})));
  Build(44100.0f, "song");
  bench->Run(4000);
  // A beat of 22050 samples holds 24 clocks. The positions 918.75, 1837.5 and 2756.25 are each cut
  // to a whole sample; rounding the distance instead would drift.
  EXPECT_EQ(Firsts(TimesOf(0xF8), 5), (std::vector<sample_clock>{0, 918, 1837, 2756, 3675}));
  EXPECT_EQ(TimesOf(0xFA), std::vector<sample_clock>{0});
  ASSERT_GE(out->GetEvents().size(), 2u);
  // Start and the first clock share sample 0, so only their order in the recorded list tells which
  // came first.
  EXPECT_EQ(out->GetEvents()[0].message, 0xFA) << "a follower counts the first clock after Start";
  EXPECT_EQ(out->GetEvents()[1].message, 0xF8);
}

// The tempo events are in track 1 and the notes in track 2, so the times are right only if the
// tracks are played as one. A beat is 24000 samples up to tick 960 and 19200 after it: the note at
// tick 1440 falls at 48000 + 19200 = 67200.
TEST_F(MidiPlayerTest, TracksMergeAndTempoChangesTakeEffectAtTheirTick) {
  const std::string file = CsvFile(1, 480,
                                   {CsvTrack(1, {"0, Tempo, 500000", "960, Tempo, 400000"}, 1920),
                                    CsvTrack(2,
                                             {"0, Note_on_c, 0, 60, 100", "480, Note_on_c, 0, 61, 100",
                                              "960, Note_on_c, 0, 62, 100", "1440, Note_on_c, 0, 63, 100",
                                              "1920, Note_on_c, 0, 64, 100"},
                                             1920)});
  ASSERT_TRUE(CsvMidi("song", file));
  Build(48000.0f, "song");
  bench->Run(130000);
  EXPECT_EQ(TimesOf(0x90), (std::vector<sample_clock>{0, 24000, 48000, 67200, 86400}));
  const std::vector<sample_clock> clocks = TimesOf(0xF8);
  ASSERT_GT(clocks.size(), 60u);
  EXPECT_EQ(clocks[1] - clocks[0], 1000);
  // Two beats of 24 clocks end exactly at the tempo change; from there a clock is 19200 / 24 = 800
  // samples.
  EXPECT_EQ(clocks[48], 48000);
  EXPECT_EQ(clocks[49] - clocks[48], 800);

  // With the file's tempo ignored, 10 at the input gives 100 bpm throughout, 28800 samples a beat.
  Build(48000.0f, "song", {{"Ignore MIDI tempo Changes", "1"}, {"Tempo", "10"}});
  bench->Run(130000);
  EXPECT_EQ(TimesOf(0x90), (std::vector<sample_clock>{0, 28800, 57600, 86400, 115200}));
}

// 666,667 microseconds a beat is how a tool writes 90 bpm: the file's own tempo, not a whole bpm.
TEST_F(MidiPlayerTest, NoDriftOverAMinute) {
  std::vector<std::string> events{"0, Tempo, 666667"};
  for (int k = 0; k < 90; ++k) events.push_back(std::to_string(96 * k) + ", Note_on_c, 0, 60, 100");
  ASSERT_TRUE(CsvMidi("song", CsvFile(0, 96, {CsvTrack(1, events, 96 * 90)})));
  Build(48000.0f, "song");
  bench->Run(48000 * 61);
  const std::vector<sample_clock> notes = TimesOf(0x90);
  ASSERT_EQ(notes.size(), 90u);
  // A beat is 32000.016 samples, so the last note is due at 2848001.4. At a whole 90 bpm it would
  // come at 2848000, outside the tolerance of one sample.
  for (std::size_t k = 0; k < notes.size(); ++k) EXPECT_NEAR(notes[k], 48000 * 0.666667 * k, 1.0) << k;
}

TEST_F(MidiPlayerTest, RunningStatusSystemExclusiveAndMetaEvents) {
  // Delta 0 throughout: a note-on, one by running status, a sysex, a data byte that no running
  // status covers (skipped), a program change, a meta event, and a data byte again.
  const Bytes track{0x00, 0x90, 0x3C, 0x64, 0x00, 0x3E, 0x64, 0x00, 0xF0, 0x02, 0x01, 0xF7, 0x00, 0x40,
                    0x00, 0xC5, 0x10, 0x00, 0x11, 0x00, 0xFF, 0x01, 0x01, 0x41, 0x00, 0x42};
  // Header of length 6, format 0, one track, 96 ticks a beat. Numbers in the file have their high
  // byte first.
  Bytes header{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
  Bytes file = header;
  file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(track.size())});
  file.insert(file.end(), track.begin(), track.end());
  Write("status.mid", file);
  Build(44100.0f, "status");
  bench->Run(1000);
  // A message holds the status in its lowest byte, then the first and second data bytes: 0x643C90
  // is note 0x3C at velocity 0x64 on the first channel.
  EXPECT_EQ(Messages(0x90), (std::vector<int>{0x643C90, 0x643E90}));
  // The program change runs on (0x11) but sends a zero second byte; the meta event ends it.
  EXPECT_EQ(Messages(0xC0), (std::vector<int>{0x0010C5, 0x0011C5}));
  const auto& events = out->GetEvents();
  // Leaves out clock, Start and Stop, whose status is 0xF0 or above. The four are two notes and
  // two program changes, so the stray bytes 0x40 and 0x42 sent nothing.
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const midi_event& e) { return (e.message & 0xFF) < 0xF0; }), 4)
      << "nothing else went out";

  struct Tempo {
    int microseconds;
    double bpm;
  };
  // 60000000 / microseconds gives the bpm, held between 10 and 300: 7500000 would be 8 and plays
  // at 10, 150000 would be 400 and plays at 300.
  for (const Tempo& t : {Tempo{7500000, 10.0}, Tempo{150000, 300.0}, Tempo{500000, 120.0},
                         Tempo{461538, 60000000.0 / 461538}, Tempo{666667, 60000000.0 / 666667}}) {
    SCOPED_TRACE(t.microseconds);
    ASSERT_TRUE(CsvMidi("tempo", CsvFile(0, 96, {CsvTrack(1, {"0, Tempo, " + std::to_string(t.microseconds)}, 96)})));
    Build(44100.0f, "tempo");
    bench->Run(10);
    // Samples a second divided by ticks a second: at 120 bpm, 44100 / (96 x 2) = 229.6875.
    EXPECT_DOUBLE_EQ(player->GetSamplesPerTick(), 44100.0 / (96 * t.bpm / 60.0));
  }
}

TEST_F(MidiPlayerTest, TempoChangesThatChangeNothing) {
  // A set-tempo of 0 and one of two bytes leave the Tempo input's speed.
  const Bytes track{0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1, 0x00, 0xFF, 0x2F, 0x00};
  Bytes file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0,
             static_cast<std::uint8_t>(track.size())};
  file.insert(file.end(), track.begin(), track.end());
  Write("zero.mid", file);
  Build(44100.0f, "zero", {{"Tempo", "10"}});
  bench->Run(100);
  // Tempo 10 is 100 bpm, so the expected speed is 44100 / 160 = 275.625 samples a tick.
  const double hundred_bpm = 44100.0 / (96 * 100.0 / 60.0);
  EXPECT_DOUBLE_EQ(player->GetSamplesPerTick(), hundred_bpm);

  // A NaN on a fed Tempo input.
  auto application = std::make_unique<engine_test::FileApplication>();
  application->folder = folder.Path();
  // This bench is put together here because the Tempo plug needs a module feeding it, so that its
  // value can change during play. The application gets its folder first, as it is then moved into
  // the bench.
  bench = std::make_unique<engine_test::EngineBench>(engine_test::BenchConfig{44100.0f, 128}, std::move(application));
  player = &bench->AddWithDocument<ug_midi_player>("Player");
  engine_test::ConstantFeed& tempo = bench->FeedConstant(*player, ug_midi_player::kTempo, 1.0f);
  engine_test::FixValues(*player, {{"File Name", "zero"}});
  bench->Run(100);
  // SetAt takes an engine time, not an offset: 100 is where the previous run ended.
  tempo.SetAt(100, 1.2f);
  bench->Run(100);
  // The tolerance allows for 1.2 not being exact as a float.
  EXPECT_NEAR(player->GetSamplesPerTick(), 44100.0 / (96 * 120.0 / 60.0), 1e-4);
  tempo.SetAt(200, std::numeric_limits<float>::quiet_NaN());
  bench->Run(100);
  // The last good speed, 120 bpm, stays in force.
  EXPECT_NEAR(player->GetSamplesPerTick(), 44100.0 / (96 * 120.0 / 60.0), 1e-4) << "a NaN Tempo";
}

// The clock runs on across the loop point at its own phase, whether or not the song's length is a
// whole number of clocks (4 ticks): one clock every 918.75 samples, none doubled.
TEST_F(MidiPlayerTest, LoopModeRepeatsTheBar) {
  struct Case {
    int length;
    std::vector<sample_clock> notes;
  };
  // A tick is 229.6875 samples, so 384 ticks last 88200 and 386 last 88659.375. The second repeat
  // of the longer song is due at 177318.75 and lands on 177318, which shows that the fraction is
  // carried over the loop.
  for (const Case& c : {Case{384, {0, 88200, 176400}}, Case{386, {0, 88659, 177318}}}) {
    SCOPED_TRACE(c.length);
    ASSERT_TRUE(CsvMidi("bar", CsvFile(0, 96, {CsvTrack(1, {"0, Tempo, 500000", "0, Note_on_c, 0, 60, 100"}, c.length)})));
    Build(44100.0f, "bar", {{"Loop Mode", "1"}});
    bench->Run(200000);
    EXPECT_EQ(TimesOf(0x90), c.notes);
    const std::vector<sample_clock> clocks = TimesOf(0xF8);
    // Clocks 0 to 217 fit in 200000 samples, as 217 x 918.75 = 199368.75 and the next would be at
    // 200287.5.
    ASSERT_EQ(clocks.size(), 218u);
    for (std::size_t k = 0; k < clocks.size(); ++k) {
      ASSERT_EQ(clocks[k], static_cast<sample_clock>(std::floor(918.75 * static_cast<double>(k)))) << k;
    }
    // Going back to the start is not an end: no Stop is sent and the engine isn't asked to stop.
    EXPECT_TRUE(TimesOf(0xFC).empty());
    EXPECT_FALSE(bench->GetMaster().IsStopRequested());
  }

  // A song that ends where it began would repeat at that sample for ever: it ends instead.
  ASSERT_TRUE(CsvMidi("empty", CsvFile(0, 96, {CsvTrack(1, {"0, Note_on_c, 0, 60, 100"}, 0)})));
  Build(44100.0f, "empty", {{"Loop Mode", "1"}});
  bench->Run(30000);
  EXPECT_EQ(TimesOf(0x90), std::vector<sample_clock>{0});
  EXPECT_EQ(TimesOf(0xFC).front(), 0);
  EXPECT_TRUE(bench->GetMaster().IsStopRequested()) << "half a second after the Stop";
}

// The song ends at tick 96, sample 22050, and half a second more makes 44100. The first run ends
// one sample short of that, at 44099, and two more samples take it past.
TEST_F(MidiPlayerTest, TheSongsEndStopsTheEngineHalfASecondLater) {
  ASSERT_TRUE(CsvMidi("short", CsvFile(0, 96, {CsvTrack(1, {"0, Tempo, 500000", "96, Note_on_c, 0, 60, 100"}, 96)})));
  Build(44100.0f, "short");
  bench->Run(22050 + 22049);
  EXPECT_EQ(TimesOf(0xFC).front(), 22050);
  EXPECT_FALSE(bench->GetMaster().IsStopRequested());
  bench->Run(2);
  EXPECT_TRUE(bench->GetMaster().IsStopRequested());
}

// Every note of a tick at the tick's sample: the ring holds a host block's worth, and what does
// not fit in it waits for the next sub-block's readers with the tick's time.
TEST_F(MidiPlayerTest, EveryMessageOfATickKeepsItsSample) {
  const int room = MidiBlockRoom(128);
  // The second count exceeds the ring whatever its size, so part of the tick has to wait.
  for (const int count : {640, room + 500}) {
    SCOPED_TRACE(count);
    std::vector<std::string> events;
    // The keys count up and wrap at 128, so a lost, doubled or swapped note shows up below.
    for (int i = 0; i < count; ++i) events.push_back("96, Note_on_c, 0, " + std::to_string(i % 128) + ", 100");
    ASSERT_TRUE(CsvMidi("many", CsvFile(0, 96, {CsvTrack(1, events, 192)})));
    Build(44100.0f, "many", {{"Tempo", "10"}});
    bench->Run(30000);
    const std::vector<int> notes = Messages(0x90);
    ASSERT_EQ(notes.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) ASSERT_EQ((notes[static_cast<std::size_t>(i)] >> 8) & 0x7F, i % 128) << i;
    // Tempo 10 puts tick 96 at sample 26460. Notes that had to wait must still carry that time,
    // not the time they were sent.
    EXPECT_EQ(TimesOf(0x90), std::vector<sample_clock>(static_cast<std::size_t>(count), 26460));
  }
}

// In an SMPTE division the high byte is minus the frames a second and the low byte the ticks a
// frame. 59176 is 0xE728: 25 x 40 = 1000 ticks a second, so tick 1500 is at 66150. 0xE250 is 30 x
// 80 = 2400. Neither the file's tempo nor the Tempo input may move the notes.
TEST_F(MidiPlayerTest, SmpteTimePlaysInRealTime) {
  struct Case {
    int division;
    float rate;
    const char* tempo;
    int tick;
    sample_clock sample;
  };
  for (const Case& c : {Case{59176, 44100.0f, "12", 1000, 44100}, Case{59176, 44100.0f, "12", 1500, 66150},
                        Case{59176, 44100.0f, "5", 1500, 66150}, Case{0xE250, 48000.0f, "12", 2400, 48000}}) {
    SCOPED_TRACE(testing::Message() << c.division << " tick " << c.tick << " Tempo " << c.tempo);
    ASSERT_TRUE(CsvMidi("smpte", CsvFile(0, c.division,
                                         {CsvTrack(1, {"0, Tempo, 400000", std::to_string(c.tick) + ", Note_on_c, 0, 60, 100"},
                                                   c.tick)})));
    Build(c.rate, "smpte", {{"Tempo", c.tempo}});
    bench->Run(c.sample + 1000);
    EXPECT_EQ(TimesOf(0x90), std::vector<sample_clock>{c.sample});
    if (c.division == 59176) {
      const std::vector<sample_clock> clocks = TimesOf(0xF8);
      ASSERT_GE(clocks.size(), 3u);
      // 882 samples are 20 ticks of 44.1, the same at either Tempo input.
      EXPECT_EQ(clocks[1] - clocks[0], 882);
      EXPECT_EQ(clocks[2] - clocks[1], 882);
    }
  }

  std::vector<std::string> events;
  // One note every 7 ms for a minute, 8571 in all. They are 308.7 samples apart, so a fraction
  // dropped at each note would add up to far more than the one sample allowed.
  for (int k = 1; k <= 60000 / 7; ++k) events.push_back(std::to_string(7 * k) + ", Note_on_c, 0, 60, 100");
  ASSERT_TRUE(CsvMidi("every7", CsvFile(0, 59176, {CsvTrack(1, events, 60000)})));
  Build(44100.0f, "every7");
  bench->Run(44100 * 61);
  const std::vector<sample_clock> notes = TimesOf(0x90);
  ASSERT_EQ(notes.size(), events.size());
  for (std::size_t k = 0; k < notes.size(); ++k) {
    const double ms = 7.0 * static_cast<double>(k + 1);
    ASSERT_NEAR(static_cast<double>(notes[k]), std::floor(ms * 44.1), 1.0) << k;
  }
}

// Each track plays its own number as the key at tick 0, so the keys tell which tracks were kept:
// the last is 50, the first fifty in the file.
TEST_F(MidiPlayerTest, FiftyTracksAtMost) {
  std::vector<std::string> tracks;
  for (int t = 1; t <= 60; ++t) tracks.push_back(CsvTrack(t, {"0, Note_on_c, 0, " + std::to_string(t) + ", 100"}, 10));
  ASSERT_TRUE(CsvMidi("wide", CsvFile(1, 96, tracks)));
  Build(44100.0f, "wide");
  bench->Run(1000);
  EXPECT_EQ(player->GetTrackCount(), 50);
  const std::vector<int> notes = Messages(0x90);
  ASSERT_EQ(notes.size(), 50u);
  EXPECT_EQ((notes.back() >> 8) & 0x7F, 50) << "in file order";
}

TEST_F(MidiPlayerTest, BadFilesAndChanges) {
  const std::string kNotSmf = "Player : This is NOT a Standard MIDI File";
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // A valid track with only its end event, so that in the division cases the header alone is at
  // fault.
  const Bytes track{'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
  const auto with_division = [&](std::uint8_t high, std::uint8_t low) {
    Bytes file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, high, low};
    file.insert(file.end(), track.begin(), track.end());
    return file;
  };
  // The text is 15 bytes, long enough for a header, and fails on its content; the second file has
  // the right start but only 13 bytes. Both division cases leave a tick without a length.
  for (const Case& c : {Case{"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 't', 'h', 'e', 'r', 'e', '!', '!', '!', '!'}},
                        Case{"under 14 bytes", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0}},
                        Case{"division 0", with_division(0, 0)}, Case{"no ticks per frame", with_division(0xE7, 0)}}) {
    SCOPED_TRACE(c.name);
    Write("bad.mid", c.bytes);
    Build(44100.0f, "bad");
    bench->Run(1000);
    EXPECT_EQ(Shown(), std::vector<std::string>{kNotSmf});
    EXPECT_TRUE(bench->GetMaster().IsStopRequested());
    EXPECT_TRUE(out->GetEvents().empty());
  }

  Build(44100.0f, "missing");
  bench->Run(1000);
  EXPECT_EQ(Shown(), std::vector<std::string>{
                         "Player : Cannot Find/Load this file.  Check your Audio Preferences MIDI path setting: missing"});
  // Unlike a file that can't be read as MIDI, a missing one doesn't ask the engine to stop.
  EXPECT_FALSE(bench->GetMaster().IsStopRequested());

  // Unknown chunks before and between the tracks: reported once, even when the loop rewinds.
  Bytes file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 96, 'X', 'Y', 'Z', 'W', 0, 0, 0, 1, 7};
  // A note at tick 0 and the end 0x60 = 96 ticks later, which gives the song a length to loop
  // over.
  const Bytes note_track{'M', 'T', 'r', 'k', 0, 0, 0, 8, 0, 0x90, 0x3C, 0x64, 0x60, 0xFF, 0x2F, 0};
  file.insert(file.end(), note_track.begin(), note_track.end());
  // A second unknown chunk, of length 0. Neither it nor a rewind past the first may add another
  // message.
  file.insert(file.end(), {'J', 'U', 'N', 'K', 0, 0, 0, 0});
  file.insert(file.end(), note_track.begin(), note_track.end());
  Write("chunks.mid", file);
  Build(44100.0f, "chunks", {{"Loop Mode", "1"}});
  bench->Run(60000);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Player : We've hit (and skipped over) an UNKNOWN CHUNK\n"});
  EXPECT_EQ(player->GetTrackCount(), 2);
  EXPECT_GE(TimesOf(0x90).size(), 4u) << "both tracks, twice";

  // A new name during play only brings up a message.
  player->GetPlug(ug_midi_player::kFileName)->SetValueFromText("other");
  bench->Run(100);
  EXPECT_EQ(Shown().back(), "Player : Filename change will take effect next time you push 'Play'");
}

}  // namespace
}  // namespace files_test
