// "Soundfont Player": the volume envelope's figures, sample modes, channels switched off, program
// and bank changes per channel from MIDI and from its inputs, bend, and the voice's own copy of
// its zone.
#include "modules/files/ug_sample_player2.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/voice.h"
#include "soundfont_patch.h"

namespace files_test {
namespace {

using engine_test::AudioProbe;
using engine_test::MidiFeed;

constexpr std::int16_t kHalfScale = 16384;  // reads as 0.125 at level 1

// A looping sample of constant value, root 69, with the zone's extra generators; preset 1 plays
// another sample with root 57.
Sf2Bank EnvelopeBank(std::vector<Sf2Generator> extra, int mode = 1) {
  Sf2Bank bank = OneSampleBank(std::vector<std::int16_t>(64, kHalfScale), mode, 4, 60, std::move(extra));
  bank.samples.push_back({.name = "Low", .start = 0, .end = 64, .loop_start = 4, .loop_end = 60, .key = 57});
  bank.instruments.push_back({"Low", {{{54, 1}, SampleId(1)}}});
  bank.presets.push_back({"Low", 1, 0, {{Instrument(1)}}});
  return bank;
}

class SamplePlayerTest : public SoundFontPatch {
 protected:
  void Build(const Sf2Bank& bank, short polyphony = 1) {
    bank_ = &document.Load(WriteSf2(bank));
    SetPolyphony(*root, polyphony);
    feed = &Add<MidiFeed>();
    player = &AddModule<ug_sample_player2>();
    Connect(*feed, 0, *player, ug_sample_player2::kMidiIn);
    bank_feed = &Add<engine_test::ListFeed>();
    patch_feed = &Add<engine_test::ListFeed>();
    Connect(*bank_feed, 0, *player, ug_sample_player2::kBank);
    Connect(*patch_feed, 0, *player, ug_sample_player2::kPatch);
    left = &Probe(*player, ug_sample_player2::kLeftOut);
    FinishBuild();
    Start();
    Run(kHostBlock);
  }
  // Sends now and runs the samples; returns the time of sending.
  sample_clock Send(int status, int d1, int d2, int samples = kHostBlock) {
    const sample_clock now = master.GetEngineClock();
    feed->Send(now, status | d1 << 8 | d2 << 16);
    Run(samples);
    return now;
  }
  // The envelope level at engine time t (the sample reads 0.125).
  float LevelAt(sample_clock t) const { return left->GetSamples()[static_cast<std::size_t>(t)] * 8.0f; }
  ug_sample_player2& Voice0() const {
    return static_cast<ug_sample_player2&>(*root->GetVoiceAt(0).GetNoteSource());
  }

  CSoundFontBank* bank_ = nullptr;
  MidiFeed* feed = nullptr;
  engine_test::ListFeed* bank_feed = nullptr;
  engine_test::ListFeed* patch_feed = nullptr;
  ug_sample_player2* player = nullptr;
  AudioProbe* left = nullptr;
};

TEST_F(SamplePlayerTest, TheDefaultAttackEndsAfter43SamplesNearFullLevel) {
  Build(EnvelopeBank({}));
  const sample_clock on = Send(0x90, 69, 100, 2 * kHostBlock);
  // 2^-10 s is 43.07 samples: 43 increments of 1 / 43.07; the decay then ends at the sustain.
  EXPECT_NEAR(LevelAt(on + 42), 0.9985f, 1e-4);
  EXPECT_NEAR(LevelAt(on + 90), 1.0f, 1e-4);
}

TEST_F(SamplePlayerTest, ReleaseLengths) {
  struct Case {
    const char* name;
    bool cut;
    int samples;
  };
  for (const Case& c : {Case{"release 0 timecents after a note-off", false, 44100}, Case{"a cut", true, 217}}) {
    SCOPED_TRACE(c.name);
    NewEngine();
    document.plugs.clear();
    Build(EnvelopeBank({{37, 0}, {38, 0}}));
    Send(0x90, 69, 100, 2 * kHostBlock);
    const sample_clock off = master.GetEngineClock();
    if (c.cut) {
      Voice0().NoteCut(0, 69, 0);
    } else {
      Voice0().NoteOff(0, 69, 0);
    }
    left->Reserve(static_cast<std::size_t>(c.samples) + kHostBlock);
    Run(c.samples + kHostBlock);
    EXPECT_NEAR(LevelAt(off), 1.0f, 1e-4 + 1.0f / static_cast<float>(c.samples));
    EXPECT_GT(LevelAt(off + static_cast<sample_clock>(c.samples) - 2), 0.0f);
    EXPECT_EQ(LevelAt(off + static_cast<sample_clock>(c.samples) + 1), 0.0f);
    EXPECT_EQ(Voice0().GetStage(), ug_sample_player2::kIdle);
  }
}

TEST_F(SamplePlayerTest, ASustainOf1000CentibelsOrMoreEndsTheVoiceAfterTheDecay) {
  for (const std::int16_t sustain : {1000, 1200}) {
    SCOPED_TRACE(sustain);
    NewEngine();
    document.plugs.clear();
    Build(EnvelopeBank({{37, sustain}}));
    const sample_clock on = Send(0x90, 69, 100, 4 * kHostBlock);
    EXPECT_GT(LevelAt(on + 40), 0.9f);
    // Attack and decay of 43 samples each, then silence.
    for (sample_clock t = on + 87; t < on + 4 * kHostBlock; ++t) ASSERT_EQ(LevelAt(t), 0.0f) << t;
    EXPECT_EQ(Voice0().GetLevel(), 0.0f);
  }
}

TEST_F(SamplePlayerTest, AMode0SampleEndsTheVoiceAtItsEndDespiteALongRelease) {
  Build(EnvelopeBank({{38, 8000}}, 0));
  const sample_clock on = Send(0x90, 69, 100, 2 * kHostBlock);
  EXPECT_GT(LevelAt(on + 63), 0.9f);
  EXPECT_EQ(LevelAt(on + 64), 0.0f);
  EXPECT_EQ(LevelAt(on + 100), 0.0f);
}

// Eight octaves above its root (key 0): steps of 256 samples use a long one-shot up.
TEST_F(SamplePlayerTest, AOneShotFarAboveItsRootEnds) {
  Build(OneSampleBank(std::vector<std::int16_t>(4096, kHalfScale), 0, 4, 60, {{58, 0}}));
  const sample_clock on = Send(0x90, 96, 100, 2 * kHostBlock);
  for (const sample_clock after : {20, 40, 2 * kHostBlock - 1}) EXPECT_EQ(LevelAt(on + after), 0.0f) << after;
}

// Mode 1 loops for ever; mode 3 loops while the note is held, then plays on to the sample's end
// (64 samples, its loop 4 to 60), long before the release would end.
TEST_F(SamplePlayerTest, AMode3SampleLoopsWhileHeldThenPlaysToItsEnd) {
  struct Case {
    int mode;
    bool heard_after_its_end;
  };
  for (const Case& c : {Case{1, true}, Case{3, false}}) {
    SCOPED_TRACE(c.mode);
    NewEngine();
    document.plugs.clear();
    Build(EnvelopeBank({{38, 8000}}, c.mode));
    const sample_clock on = Send(0x90, 69, 100, 4 * kHostBlock);
    EXPECT_GT(LevelAt(on + 4 * kHostBlock - 1), 0.9f) << "looping while held";
    const sample_clock off = Send(0x80, 69, 0, 2 * kHostBlock);
    EXPECT_GT(LevelAt(off + 1), 0.9f) << "a long release";
    EXPECT_EQ(LevelAt(off + 64) > 0.0f, c.heard_after_its_end);
    EXPECT_EQ(LevelAt(off + 2 * kHostBlock - 1) > 0.0f, c.heard_after_its_end);
  }
}

// The inputs act on the channel the panel has selected, as the panel's menus do.
TEST_F(SamplePlayerTest, TheBankAndPatchInputsChooseForTheSelectedChannel) {
  document.selected = 2;
  Build(EnvelopeBank({}));
  patch_feed->SetAt(master.GetEngineClock(), 1);
  Run(kHostBlock);
  EXPECT_EQ(bank_->channels[2].program.load(), 1);
  EXPECT_EQ(bank_->channels[0].program.load(), 0);
  Send(0x92, 69, 100);
  // The root-57 preset: note 69 steps an octave up.
  EXPECT_NEAR(static_cast<double>(Voice0().GetStep()), 2.0 * (1u << 24), 8.0);
  bank_feed->SetAt(master.GetEngineClock(), 128);
  Run(kHostBlock);
  EXPECT_EQ(bank_->channels[2].bank.load(), 128);
  EXPECT_EQ(bank_->channels[0].bank.load(), 0);
}

TEST_F(SamplePlayerTest, ASwitchedOffChannelDropsItsMidi) {
  Build(EnvelopeBank({}));
  bank_->channels[0].enabled = 0;
  const sample_clock dropped = Send(0x90, 69, 100);
  EXPECT_EQ(LevelAt(dropped + 50), 0.0f);
  bank_->channels[0].enabled = 1;
  const sample_clock played = Send(0x90, 69, 100);
  EXPECT_GT(LevelAt(played + 50), 0.9f);
}

// Switched off while it holds a note, a channel still ends it: by the note-off, a note-on of
// velocity 0, the sustain or hold released, all sound off or all notes off.
struct EndingCase {
  const char* name;
  std::vector<std::array<int, 3>> while_on;  // after the note-on
  std::array<int, 3> ending;

  friend void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }
};

class SwitchedOffChannelTest : public SamplePlayerTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(SwitchedOffChannelTest, StillEndsTheNoteItHolds) {
  const EndingCase& c = GetParam();
  Build(EnvelopeBank({}));
  Send(0x90, 69, 100);
  for (const auto& m : c.while_on) Send(m[0], m[1], m[2]);
  bank_->channels[0].enabled = 0;
  Send(0xB0, 64, 127);  // a new sustain is refused: it would hold the note on
  const sample_clock ending = Send(c.ending[0], c.ending[1], c.ending[2]);
  EXPECT_GT(LevelAt(ending - 1), 0.9f) << "held until then";
  EXPECT_EQ(LevelAt(ending + 50), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, SwitchedOffChannelTest,
    ::testing::Values(EndingCase{"note-off", {}, {0x80, 69, 0}}, EndingCase{"note-on of velocity 0", {}, {0x90, 69, 0}},
                      EndingCase{"sustain released", {{0xB0, 64, 127}, {0x80, 69, 0}}, {0xB0, 64, 0}},
                      EndingCase{"hold released", {{0xB0, 69, 127}, {0x80, 69, 0}}, {0xB0, 69, 10}},
                      EndingCase{"all sound off", {}, {0xB0, 120, 0}}, EndingCase{"all notes off", {}, {0xB0, 123, 0}}),
    [](const ::testing::TestParamInfo<EndingCase>& info) {
      std::string name = info.param.name;
      std::erase_if(name, [](char ch) { return ch == ' ' || ch == '-'; });
      return name;
    });

TEST_F(SamplePlayerTest, ProgramAndBankChangesActOnTheirChannelOnly) {
  Build(EnvelopeBank({}));
  Send(0xC2, 1, 0);
  EXPECT_EQ(bank_->channels[2].program.load(), 1);
  EXPECT_EQ(bank_->channels[3].program.load(), 0);
  Send(0xB9, 0, 0);  // bank select 0 on MIDI channel 10
  EXPECT_EQ(bank_->channels[9].bank.load(), 128);
  // A patch program change names no channel.
  player->HandleProgramChange(-1, 1);
  for (int channel : {0, 1, 3}) EXPECT_EQ(bank_->channels[static_cast<std::size_t>(channel)].program.load(), 0);
  // Channel 3 still plays its own preset (root 69: step 2^24).
  Send(0x93, 69, 100);
  EXPECT_EQ(Voice0().GetStep(), 1u << 24);
}

TEST_F(SamplePlayerTest, BendRaisesByTheRangeAndUsesTheNotesOwnZone) {
  Build(EnvelopeBank({}));
  Send(0x90, 69, 100);
  // The channel moves to the root-57 preset: the playing note keeps its root 69.
  Send(0xC0, 1, 0);
  Send(0xE0, 127, 127);
  const double expected = std::exp2(2.0 * 8191.0 / 8192.0 / 12.0) * 16777216.0;
  EXPECT_NEAR(static_cast<double>(Voice0().GetStep()), expected, 2.0);
}

}  // namespace
}  // namespace files_test
