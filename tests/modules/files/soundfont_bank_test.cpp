/*
 * Checks how CSoundFontBank turns a bank file into the zones a channel plays. Crafted banks go
 * through WriteSf2 into bytes and through LoadBank into a bank; SetBank and SetProgram then build
 * a channel's zones from the chosen preset, and FindZone and Zones show the result. Tests of
 * damaged input edit the tables from MakeTables before writing them. The channels share one zone
 * list whose entries carry a channel number, so rebuilding one channel must leave the others'
 * zones alone. A fixture checks known facts of a real bank read from disk.
 */
#include "modules/files/soundfont_bank.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "reference_bank.h"
#include "support/sf2_writer.h"

namespace {

using namespace files_test;

// The cast keeps the 16 bits; EdgeBank casts them back to unsigned for the sample's type field.
constexpr std::int16_t kRomMono = static_cast<std::int16_t>(kSfSampleRom | kSfSampleMono);

// Samples 0-2 carry data, sample 3 is held in ROM.
Sf2Bank EdgeBank() {
  Sf2Bank bank;
  bank.samples = {{.name = "S0"}, {.name = "S1"}, {.name = "S2"},
                  {.name = "Rom", .type = static_cast<std::uint16_t>(kRomMono)}};
  // Presets refer to instruments by position, 0 for "Rom only" to 4 for "No samples". Inserting
  // one shifts those numbers and the table indices that the damage test edits by hand.
  bank.instruments = {
      {"Rom only", {{SampleId(3)}}},
      // A global zone (attenuation 100, attack -2000) and two zones; the second sets its own attenuation.
      {"Global", {{{48, 100}, {34, -2000}}, {KeyRange(0, 60), SampleId(0)}, {KeyRange(61, 127), {48, 50}, SampleId(1)}}},
      {"Overlap", {{KeyRange(40, 60), SampleId(0)}, {KeyRange(60, 80), SampleId(2)}}},
      {"Split",
       {{KeyRange(0, 127), VelocityRange(0, 63), SampleId(0)},
        {KeyRange(50, 70), VelocityRange(64, 127), SampleId(1)},
        {KeyRange(70, 90), SampleId(2)}}},
      {"No samples", {{KeyRange(0, 127)}}},
  };
  // The preset number comes first, then the bank: "Signed" is preset 200 of bank 0. "Global" must
  // stay second, because the damage test edits phdr[1].
  bank.presets = {
      {"Cut", 0, 0, {{KeyRange(36, 60), Instrument(3)}}},
      {"Global", 1, 0, {{Instrument(1)}}},
      {"Overlap", 2, 0, {{Instrument(2)}}},
      {"Narrowed afterwards", 3, 0, {{Instrument(2)}, {KeyRange(0, 50)}}},
      {"Signed", 200, 0, {{Instrument(2)}}},
      {"TwentyCharacterName!", 0, 1, {{Instrument(2)}}},
      {"Silent", 0, 2, {{Instrument(4)}}},
      {"Rom", 0, 3, {{Instrument(0)}}},
      {"Range first", 0, 5, {{KeyRange(0, 127), Instrument(1)}}},
  };
  return bank;
}

// Returns the bank even when loading was expected to fail, so that a test can check that a
// rejected file leaves nothing to play. The file object is destroyed on return: the lookups that
// follow work without it.
std::unique_ptr<CSoundFontBank> LoadBank(const Bytes& bytes, int expected = 0) {
  auto bank = std::make_unique<CSoundFontBank>();
  std::unique_ptr<DataFile> file = MakeMemoryFile(bytes, "test.sf2");
  EXPECT_EQ(bank->Load(*file), expected);
  return bank;
}

// Counts by channel because Zones() mixes the zones of all channels in one list.
int ZonesOf(const CSoundFontBank& bank, int channel) {
  int zones = 0;
  for (const Jzone& zone : bank.Zones()) zones += zone.channel == channel ? 1 : 0;
  return zones;
}

// -1 when no zone is found.
int FoundSample(const CSoundFontBank& bank, int channel, int key, int velocity) {
  // Sample 0 is a valid index, so a miss needs a value of its own.
  const Jzone* zone = bank.FindZone(channel, key, velocity);
  return zone == nullptr ? -1 : zone->GetGenerator(kSfSampleId);
}

// Loads the installed bank afresh for each test. A fatal failure in SetUp makes GoogleTest skip
// the test body, so the tests can rely on a loaded bank_.
class ReferenceBank : public ::testing::Test {
 protected:
  void SetUp() override {
    std::unique_ptr<DataFile> file = OpenDiskFile(kReferenceBank);
    ASSERT_NE(file, nullptr) << kReferenceBank << " is missing (scripts/setup installs it)";
    ASSERT_EQ(bank_.Load(*file), 0);
  }
  CSoundFontBank bank_;
};

// Walks 256 banks of 128 programs and compares three counts. As 128 melodic and 8 percussion
// presets already make the total of 136, no other bank can hold a preset.
TEST_F(ReferenceBank, PresetsBanksAndNames) {
  int presets = 0, melodic = 0, percussion = 0;
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(bank_.IsBankEmpty(b), b != 0 && b != 128) << b;
    for (int p = 0; p < 128; ++p) {
      if (!bank_.FindPreset(b, p)) continue;
      ++presets;
      melodic += b == 0 ? 1 : 0;
      percussion += b == 128 ? 1 : 0;
      EXPECT_EQ(bank_.CheckPreset(b, p), 0) << b << " " << p;
    }
  }
  EXPECT_EQ(presets, 136);
  EXPECT_EQ(melodic, 128);
  EXPECT_EQ(percussion, 8);
  EXPECT_EQ(bank_.GetPresetName(0, 0), "Piano 1");
  EXPECT_EQ(bank_.GetPresetName(0, 127), "Gun Shot");
  EXPECT_EQ(bank_.GetPresetName(0, 200), "");
}

TEST_F(ReferenceBank, FirstPianoZones) {
  bank_.SetBank(0, 0);
  bank_.SetProgram(0, 0);
  EXPECT_EQ(ZonesOf(bank_, 0), 33);
  const Jzone* zone = bank_.FindZone(0, 60, 100);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->GetGenerator(kSfSampleId), 43);
  EXPECT_EQ(zone->GetGenerator(51), 0);
  EXPECT_EQ(zone->GetGenerator(52), 41);
  EXPECT_EQ(zone->GetGenerator(58), 80);
  const std::optional<SfSampleHeader> sample = bank_.GetSampleHeader(43);
  ASSERT_TRUE(sample);
  // The name is a fixed-size field that may be full without a terminating zero, so strnlen bounds
  // the read.
  EXPECT_EQ(std::string(sample->name.data(), strnlen(sample->name.data(), sample->name.size())), "Piano Db3");
  EXPECT_EQ(bank_.FindZone(0, 127, 100), nullptr);
}

// One call on the bank: SetBank or SetProgram, chosen by the enum.
struct Step {
  int channel;
  enum { kBank, kProgram } what;
  int value;
};
// One lookup and the sample it must find; the last two fields are left out where no generator
// value matters.
struct Probe {
  int channel, key, velocity;
  int sample;  // -1: no zone
  int op = -1;  // a generator of the found zone to check, with its value
  int value = 0;
};

// Runs each case's steps on a fresh bank, then its probes. In the first case the preset range
// 36-60 cuts 0-127 to 36-60, 50-70 to 50-60 and 70-90 to 70-60. That last range matches no key,
// yet its zone stays in the list, hence three digits in "000". A range value holds the low key in
// its low byte and the high key above it.
TEST(SoundFontBank, ChannelZonesFromCraftedPresets) {
  const Bytes file = WriteSf2(EdgeBank());
  const struct {
    const char* what;
    std::vector<Step> steps;
    std::vector<Probe> probes;
    std::string channels;  // of the zone list, in order
  } cases[] = {
      {"a key range before instrument 3 cuts its zones",
       {{0, Step::kBank, 0}, {0, Step::kProgram, 0}},
       {{0, 40, 30, 0, kSfKeyRange, 36 | 60 << 8},
        {0, 55, 100, 1, kSfKeyRange, 50 | 60 << 8},
        {0, 40, 100, -1},
        {0, 30, 30, -1},
        {0, 75, 100, -1},  // 70-90 cut to 70-60
        {1, 40, 30, -1}},
       "000"},
      {"a global zone gives its values to the zones after it",
       {{0, Step::kBank, 0}, {0, Step::kProgram, 1}},
       {{0, 30, 100, 0, 48, 100}, {0, 30, 100, 0, 34, -2000}, {0, 90, 100, 1, 48, 50}, {0, 90, 100, 1, 34, -2000}},
       "00"},
      {"of zones overlapping on key 60 the one appended later",
       {{0, Step::kBank, 0}, {0, Step::kProgram, 2}},
       {{0, 60, 100, 2}, {0, 50, 100, 0}, {0, 80, 100, 2}, {0, 81, 100, -1}},
       "00"},
      {"a bag without an instrument narrows only the channel rebuilt",
       {{1, Step::kBank, 0}, {1, Step::kProgram, 2}, {0, Step::kBank, 0}, {0, Step::kProgram, 3}},
       {{0, 45, 100, 0}, {0, 60, 100, -1}, {1, 60, 100, 2}, {1, 75, 100, 2}},
       "1100"},
      {"the same program twice does not rebuild",
       {{0, Step::kBank, 0}, {0, Step::kProgram, 1}, {1, Step::kBank, 0}, {1, Step::kProgram, 1}, {0, Step::kProgram, 1}},
       {{0, 30, 100, 0}, {1, 30, 100, 0}},
       "0011"},
      {"a bank without a program is only stored", {{0, Step::kBank, 0}}, {{0, 60, 100, -1}}, ""},
      {"a new bank rebuilds a channel that has a program",
       {{0, Step::kBank, 0}, {0, Step::kProgram, 2}, {0, Step::kBank, 1}},
       {{0, 60, 100, -1}},
       ""},
      {"program 200 is the signed -56: no preset",
       {{0, Step::kBank, 0}, {0, Step::kProgram, 200}},
       {{0, 60, 100, -1}},
       ""},
      {"channels outside 0-15 are ignored",
       {{16, Step::kBank, 0}, {16, Step::kProgram, 2}, {-1, Step::kBank, 0}},
       {{16, 60, 100, -1}},
       ""},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CSoundFontBank> bank = LoadBank(file);
    for (const Step& step : c.steps) {
      if (step.what == Step::kBank) {
        bank->SetBank(step.channel, step.value);
      } else {
        bank->SetProgram(step.channel, step.value);
      }
    }
    for (const Probe& p : c.probes) {
      EXPECT_EQ(FoundSample(*bank, p.channel, p.key, p.velocity), p.sample)
          << c.what << ": channel " << p.channel << " key " << p.key << " velocity " << p.velocity;
      if (p.op >= 0 && p.sample >= 0) {
        EXPECT_EQ(bank->FindZone(p.channel, p.key, p.velocity)->GetGenerator(p.op), p.value) << c.what << ": op " << p.op;
      }
    }
    // One digit per zone exposes rebuilds, since a rebuilt channel's zones go to the end. In the
    // case of the repeated program "0011" must remain; a needless rebuild of channel 0 would give
    // "1100".
    std::string channels;
    for (const Jzone& zone : bank->Zones()) channels += std::to_string(zone.channel);
    EXPECT_EQ(channels, c.channels) << c.what;
  }
}

TEST(SoundFontBank, PresetNamesChecksAndEmptyBanks) {
  const std::unique_ptr<CSoundFontBank> bank = LoadBank(WriteSf2(EdgeBank()));
  // Check is 0 where a preset reaches samples with data, 1 where it reaches no sample or does not
  // exist, and 2 where the instrument looked at uses a ROM sample.
  const struct {
    int bank, preset;
    const char* name;
    int check;
  } presets[] = {
      {0, 0, "Cut", 2},          // starts with a key range: instrument 0 (ROM only) is looked at
      {0, 1, "Global", 0},
      {0, 200, "Signed", 0},     // found by its number; only the channel's program byte is signed
      {1, 0, "TwentyCharacterName!", 0},
      {2, 0, "Silent", 1},
      {3, 0, "Rom", 2},
      {5, 0, "Range first", 2},
      {0, 50, "", 1},
  };
  for (const auto& p : presets) {
    EXPECT_EQ(bank->GetPresetName(p.bank, p.preset), p.name) << p.bank << " " << p.preset;
    EXPECT_EQ(bank->CheckPreset(p.bank, p.preset), p.check) << p.bank << " " << p.preset;
  }
  // Only presets whose bags start with an instrument count: bank 5's does not.
  const bool empty[] = {false, false, true, true, true, true};
  // Bank 2 is empty because its instrument has no sample, bank 3 because its sample is in ROM, and
  // bank 4 because no preset names it.
  for (int b = 0; b < 6; ++b) EXPECT_EQ(bank->IsBankEmpty(b), empty[b]) << b;

  // Without a preset table every bank is empty.
  Sf2Tables no_presets = MakeTables(EdgeBank());
  no_presets.phdr.clear();
  EXPECT_TRUE(LoadBank(WriteSf2(no_presets))->IsBankEmpty(0));
  EXPECT_TRUE(CSoundFontBank().IsBankEmpty(0));
}

// Every preset the tables name on a channel of its own, then lookups over every key.
void PlayEverything(CSoundFontBank& bank, const Sf2Tables& tables) {
  // The tables only supply the preset numbers to ask for. They may differ from what the bank was
  // loaded from, so presets that damage removed are requested too.
  for (std::size_t i = 0; i < tables.phdr.size(); ++i) {
    const Sf2PresetRecord& p = tables.phdr[i];
    const int channel = static_cast<int>(i % CSoundFontBank::kChannels);
    bank.GetPresetName(p.bank, p.preset);
    bank.CheckPreset(p.bank, p.preset);
    bank.IsBankEmpty(p.bank);
    bank.SetBank(channel, p.bank);
    bank.SetProgram(channel, p.preset);
    for (int key = 0; key < 128; ++key) {
      // 63 and 64 lie on either side of the velocity split in instrument 3; 0 and 127 are the ends
      // of the range.
      for (int velocity : {0, 63, 64, 127}) {
        if (const Jzone* zone = bank.FindZone(channel, key, velocity)) {
          EXPECT_TRUE(bank.GetSampleHeader(zone->GetGenerator(kSfSampleId)));
        }
      }
    }
  }
}

// Damages one table entry or table at a time and counts the zones left in preset (0, 1), which has
// two when intact. A bad sample index costs one zone, a bad instrument index both. Indices naming
// a terminal record are tested apart, because they lie inside the table and a plain size check
// would let them through. Without smpl both zones remain: they are built from the tables, not from
// the sample data.
TEST(SoundFontBank, DamagedTablesLeaveOnlyWhatTheyBreakAbsent) {
  const Sf2Tables good = MakeTables(EdgeBank());
  // Preset (0, 1) "Global": its bag is pbag 1, its instrument generator pgen 2, its instrument's
  // bags ibag 1-3; the zone of sample 1 runs from igen 5 to where ibag 4 starts, its sample at igen 7.
  const struct {
    const char* what;
    std::function<void(Sf2Tables&)> damage;
    int zones;  // of preset (0, 1)
  } cases[] = {
      {"undamaged", [](Sf2Tables&) {}, 2},
      {"preset bag index past its table", [](Sf2Tables& t) { t.phdr[1].bag = 999; }, 0},
      {"preset bag range backwards", [](Sf2Tables& t) { t.phdr[1].bag = 3; }, 0},
      {"preset generator index past its table", [](Sf2Tables& t) { t.pbag[1].generator = 999; }, 0},
      {"instrument index past its table", [](Sf2Tables& t) { t.pgen[2].amount = 999; }, 0},
      {"instrument index naming the terminal record", [](Sf2Tables& t) { t.pgen[2].amount = 5; }, 0},
      {"instrument bag index past its table", [](Sf2Tables& t) { t.inst[1].bag = 999; }, 0},
      {"instrument generator index past its table", [](Sf2Tables& t) { t.ibag[4].generator = 9999; }, 1},
      {"sample index past its table", [](Sf2Tables& t) { t.igen[7].amount = 999; }, 1},
      {"sample index naming the terminal record", [](Sf2Tables& t) { t.igen[7].amount = 4; }, 1},
      {"a one-record phdr", [](Sf2Tables& t) { t.phdr.resize(1); }, 0},
      {"no phdr", [](Sf2Tables& t) { t.phdr.clear(); }, 0},
      {"no pbag", [](Sf2Tables& t) { t.pbag.clear(); }, 0},
      {"no pgen", [](Sf2Tables& t) { t.pgen.clear(); }, 0},
      {"no inst", [](Sf2Tables& t) { t.inst.clear(); }, 0},
      {"no ibag", [](Sf2Tables& t) { t.ibag.clear(); }, 0},
      {"no igen", [](Sf2Tables& t) { t.igen.clear(); }, 0},
      {"no shdr", [](Sf2Tables& t) { t.shdr.clear(); }, 0},
      {"no smpl", [](Sf2Tables& t) { t.smpl.clear(); }, 2},
  };
  for (const auto& c : cases) {
    Sf2Tables tables = good;
    c.damage(tables);
    std::unique_ptr<CSoundFontBank> bank = LoadBank(WriteSf2(tables));
    // Plays the presets of the undamaged tables, so that lookups also run into the damaged
    // records. This leaves another program on channel 0, which the next two calls replace.
    PlayEverything(*bank, good);
    bank->SetBank(0, 0);
    bank->SetProgram(0, 1);
    EXPECT_EQ(ZonesOf(*bank, 0), c.zones) << c.what;
  }
}

TEST(SoundFontBank, EveryTruncatedPrefixLoadsOrFailsCleanly) {
  const Sf2Tables tables = MakeTables(EdgeBank());
  const Bytes whole = WriteSf2(tables);
  for (std::size_t size = 0; size < whole.size(); ++size) {
    auto bank = std::make_unique<CSoundFontBank>();
    std::unique_ptr<DataFile> file = MakeMemoryFile(std::span(whole.data(), size), "cut.sf2");
    // A RIFF file opens with 12 bytes: the tag, the size and the form type. With 11 the load
    // fails; from 12 on it succeeds, with whatever tables the cut left.
    EXPECT_EQ(bank->Load(*file), size < 12 ? 1 : 0) << size;
    PlayEverything(*bank, tables);
  }
}

// Versions 2.1 and 2.4 load while 3.0 and 1.0 do not, so the major number decides. After a refused
// load the channel calls still work and build no zones.
TEST(SoundFontBank, OnlyMajorVersionTwoLoads) {
  const struct {
    std::uint16_t major, minor;
    int result;
  } versions[] = {{2, 1, 0}, {2, 4, 0}, {3, 0, 1}, {1, 0, 1}};
  for (const auto& v : versions) {
    Sf2Tables tables = MakeTables(EdgeBank());
    tables.major = v.major;
    tables.minor = v.minor;
    std::unique_ptr<CSoundFontBank> bank = LoadBank(WriteSf2(tables), v.result);
    bank->SetBank(0, 0);
    bank->SetProgram(0, 1);
    EXPECT_EQ(ZonesOf(*bank, 0), v.result == 0 ? 2 : 0) << v.major << "." << v.minor;
  }
  EXPECT_EQ(LoadBank(Riff("WAVE", {}), 1)->FindPreset(0, 1), std::nullopt);
}

// As a signed 16-bit number 39999 becomes 39999 - 65536 = -25537. The generator's value is handed
// straight to GetSampleHeader, so the two must agree on how such an index is passed.
TEST(SoundFontBank, SampleIndicesAboveTheSignedRangeAreFound) {
  Sf2Bank big;
  big.samples.resize(40000);
  big.samples.back().name = "Last";
  big.instruments = {{"Last", {{SampleId(39999)}}}};
  big.presets = {{"Last", 0, 0, {{Instrument(0)}}}};
  std::unique_ptr<CSoundFontBank> bank = LoadBank(WriteSf2(big));
  bank->SetBank(0, 0);
  bank->SetProgram(0, 0);
  const Jzone* zone = bank->FindZone(0, 60, 100);
  ASSERT_NE(zone, nullptr);
  const std::optional<SfSampleHeader> sample = bank->GetSampleHeader(zone->GetGenerator(kSfSampleId));
  ASSERT_TRUE(sample);
  EXPECT_EQ(std::string(sample->name.data(), 4), "Last");
}

// 50 preset bags times 100 instrument bags would make 5000 zones. The cap counts per channel: each
// one still gets its full kMaxPresetZones after the earlier channels were filled.
TEST(SoundFontBank, OnePresetsZonesAreCapped) {
  Sf2Bank many;
  many.samples = {{.name = "S"}};
  many.instruments = {{"Many", std::vector<Sf2Bag>(100, Sf2Bag{SampleId(0)})}};
  many.presets = {{"Too many", 0, 0, std::vector<Sf2Bag>(50, Sf2Bag{Instrument(0)})}};
  std::unique_ptr<CSoundFontBank> bank = LoadBank(WriteSf2(many));
  for (int channel = 0; channel < CSoundFontBank::kChannels; ++channel) {
    bank->SetBank(channel, 0);
    bank->SetProgram(channel, 0);
    EXPECT_EQ(ZonesOf(*bank, channel), static_cast<int>(CSoundFontBank::kMaxPresetZones)) << channel;
  }
}

// Two AddRef calls are balanced by two Release calls, and the second destroys the bank, so there
// is no delete here. The other tests hold their bank in a unique_ptr and leave the count alone.
TEST(SoundFontBank, TheLastReleaseDestroysTheBank) {
  auto* bank = new CSoundFontBank;
  bank->AddRef();
  bank->AddRef();
  bank->Release();
  bank->SetBank(0, 0);  // still alive: the sanitizers see a use after free otherwise
  bank->Release();      // and a leak when this does not destroy it
}

}  // namespace
