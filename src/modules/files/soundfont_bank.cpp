/*
 * Turns a SoundFont 2 file into tables of packed records, then expands the preset of a MIDI
 * channel into a flat list of zones that a note is looked up in. Load fills the tables in one RIFF
 * walk, copies the samples into padded memory and has Index check the links between tables and
 * reserve zone storage. SetProgram and SetBank later rebuild one channel through
 * BuildChannelZones, which follows the runs Index made and writes into that storage without
 * allocating. FindZone then reads the same list. Load must therefore come before the channel
 * calls, and the tables must outlive it, since lookups decode records from them on demand.
 */
#include "modules/files/soundfont_bank.h"

#include <algorithm>
#include <cstring>

#include "modules/files/little_endian.h"
#include "modules/files/riff_file.h"

namespace {

// Sizes of the packed records in the file. They cannot be replaced by sizeof of the matching
// structs, which the compiler may pad: a preset header is 38 bytes here, but its 32-bit fields
// start at offset 26.
constexpr std::size_t kPresetHeaderSize = 38;
constexpr std::size_t kBagSize = 4;
constexpr std::size_t kModulatorSize = 10;
constexpr std::size_t kGeneratorSize = 4;
constexpr std::size_t kInstrumentSize = 22;
constexpr std::size_t kSampleHeaderSize = 46;
constexpr std::size_t kNameSize = 20;

constexpr std::uint16_t kSupportedMajorVersion = 2;

// Copies all 20 bytes as they are. A name that fills the field has no terminating zero, so readers
// must stop at the array's end as well.
std::array<char, kNameSize> ReadName(const std::uint8_t* bytes) {
  std::array<char, kNameSize> name;
  std::memcpy(name.data(), bytes, name.size());
  return name;
}

// A range generator's bounds: low byte lowest, high byte highest.
int RangeLow(std::int16_t range) { return static_cast<std::uint16_t>(range) & 0xFF; }
// The cast to unsigned comes before the shift, because a high byte of 128 or more would otherwise
// come out negative.
int RangeHigh(std::int16_t range) { return static_cast<std::uint16_t>(range) >> 8; }
// Bounds 60 and 72 pack into 60 + 72 * 256 = 18492, from which RangeLow gives 60 and RangeHigh 72.
std::int16_t MakeRange(int low, int high) { return static_cast<std::int16_t>(low | (high << 8)); }

}  // namespace

// Zero is right for the generators not named here, so the fill has to come first. Times are in
// timecents, 1200 to a doubling: -12000 is 2^-10 seconds, about one millisecond.
void Jzone::SetDefaultGenerators() {
  generators.fill(0);
  generators[8] = 13500;  // initial filter cutoff
  // Delay, attack, hold, decay and release times of the LFOs and envelopes.
  for (int op : {21, 23, 25, 26, 27, 28, 30, 33, 34, 35, 36, 38}) generators[static_cast<std::size_t>(op)] = -12000;
  // Full ranges let a zone without range generators answer to keys and velocities 0 to 127, and
  // give NarrowZones something to cut from.
  generators[kSfKeyRange] = MakeRange(0, 127);
  generators[kSfVelocityRange] = MakeRange(0, 127);
  generators[46] = -1;  // key number
  generators[47] = -1;  // velocity
  generators[58] = -1;  // overriding root key
  generators[56] = 100;  // scale tuning
}

// The chunks may come in any order, so the version is judged after the walk, when the tables are
// already filled. A chunk the file lacks leaves its table with a count of zero, which the later
// steps take as empty.
int CSoundFontBank::Load(DataFile& file) {
  CRiffFile riff;
  std::uint32_t form = 0;
  if (riff.Open(file, form) != 0 || form != FourCharCode("sfbk")) return 1;
  Table version;
  riff.AddMatch({"Version", "INFO", "ifil", &version.bytes, &version.count, 4, nullptr});
  // The ids stay references to char[5] because riff_match takes arrays of that size; a plain
  // pointer would not convert.
  const struct {
    const char* name;
    const char (&list)[5];
    const char (&chunk)[5];
    Table& table;
    std::uint32_t size;
  } rows[] = {
      {"Sample Data", "sdta", "smpl", tables_.smpl, 2},
      {"Preset Headers", "pdta", "phdr", tables_.phdr, kPresetHeaderSize},
      {"Preset Bag Headers", "pdta", "pbag", tables_.pbag, kBagSize},
      {"Preset Layer Modulators", "pdta", "pmod", tables_.pmod, kModulatorSize},
      {"Preset Layers", "pdta", "pgen", tables_.pgen, kGeneratorSize},
      {"Instruments", "pdta", "inst", tables_.inst, kInstrumentSize},
      {"Inst Splits", "pdta", "ibag", tables_.ibag, kBagSize},
      {"Inst Split Modulators", "pdta", "imod", tables_.imod, kModulatorSize},
      {"Inst Split Split Gens", "pdta", "igen", tables_.igen, kGeneratorSize},
      {"Sample Headers", "pdta", "shdr", tables_.shdr, kSampleHeaderSize},
  };
  // The count is bytes read divided by record size, so a cut-off last record is dropped: 100 bytes
  // of preset headers count as 100 / 38 = 2. Any index below the count thus lies wholly inside the
  // bytes.
  for (const auto& row : rows) riff.AddMatch({row.name, row.list, row.chunk, &row.table.bytes, &row.table.count, row.size, nullptr});
  riff.ReadChunks();
  // Other majors say "sfbk" too (compressed samples among them): not ours to play.
  if (version.count > 0 && ReadLittleU16(version.bytes.data()) != kSupportedMajorVersion) {
    // Emptied before Index has run, so a refused bank has no runs and its lookups find no preset.
    tables_ = {};
    return 1;
  }
  CopySamples();
  Index();
  return 0;
}

// Decodes the samples into the machine's byte order between the two pads. With 1000 samples the
// array holds 3 + 1000 + 4 = 1007 values, and sample 0 sits at index 3, where SampleData points.
void CSoundFontBank::CopySamples() {
  const std::size_t count = tables_.smpl.count;
  samples_.assign(kSamplePadBefore + count + kSamplePadAfter, 0);
  for (std::size_t i = 0; i < count; ++i) {
    samples_[kSamplePadBefore + i] = static_cast<std::int16_t>(ReadLittleU16(tables_.smpl.Record(i, 2)));
  }
  // The raw bytes are no longer needed and would double the memory. From here on the length comes
  // from SampleCount, not from this table's count.
  tables_.smpl = {};
}

// Order matters: the instrument summaries walk the runs, and PresetZoneCount, which sizes the zone
// storage, adds up the summaries.
void CSoundFontBank::Index() {
  // Bag runs stop short of the terminal bag because Runs makes one run fewer than there are
  // records. With 5 bags there are runs 0 to 3, so a limit of 4 keeps each bag index valid in the
  // generator runs. Generators are read directly, so their limit is the full count.
  const auto terminal = [](const Table& table) { return table.count == 0 ? 0 : table.count - 1; };
  preset_bag_runs_ = Runs(tables_.phdr, kPresetHeaderSize, 24, terminal(tables_.pbag));
  preset_generator_runs_ = Runs(tables_.pbag, kBagSize, 0, tables_.pgen.count);
  instrument_bag_runs_ = Runs(tables_.inst, kInstrumentSize, 20, terminal(tables_.ibag));
  instrument_generator_runs_ = Runs(tables_.ibag, kBagSize, 0, tables_.igen.count);

  instruments_.assign(instrument_bag_runs_.size(), {});
  for (std::size_t i = 0; i < instruments_.size(); ++i) {
    InstrumentSummary& summary = instruments_[i];
    for (std::uint32_t bag = instrument_bag_runs_[i].begin; bag < instrument_bag_runs_[i].end; ++bag) {
      const Run& generators = instrument_generator_runs_[bag];
      for (std::uint32_t g = generators.begin; g < generators.end; ++g) {
        if (Operator(tables_.igen, g) != kSfSampleId) continue;
        const auto sample = static_cast<std::uint16_t>(Amount(tables_.igen, g));
        if (!IsSample(sample)) continue;
        const bool rom = (GetSampleHeader(sample)->type & kSfSampleRom) != 0;
        (rom ? summary.rom : summary.playable) = true;
        // Only a sample generator that ends its bag makes a zone, the same test AddInstrumentZones
        // applies. The two must stay in step, or the reserved storage no longer fits what is
        // appended.
        if (g + 1 == generators.end) ++summary.zones;
      }
    }
  }

  // Room for the largest preset on all 16 channels at once: at 120 zones that is 1920. This is the
  // one allocation of zones, so later rebuilds need none.
  std::size_t largest = 0;
  for (std::size_t p = 0; p < preset_bag_runs_.size(); ++p) largest = std::max(largest, PresetZoneCount(p));
  zone_capacity_ = kChannels * largest;
  zones_ = std::make_unique<Jzone[]>(zone_capacity_);
  zone_count_.store(0);
}

// With begin fields 0, 3, 2, 5 and a limit of 5, record 0 gets 0 to 3, record 1 is empty because
// it runs backwards, and record 2 is empty because it starts at 2, below the 3 already covered. As
// accepted runs never overlap, walking all of them visits no entry twice.
std::vector<CSoundFontBank::Run> CSoundFontBank::Runs(const Table& table, std::size_t record_size, std::size_t field,
                                                      std::uint32_t limit) const {
  // Record i runs to where record i + 1 begins; the last record only ends the one before it.
  std::vector<Run> runs(table.count == 0 ? 0 : table.count - 1);
  std::uint32_t covered = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::uint32_t begin = ReadLittleU16(table.Record(i, record_size) + field);
    const std::uint32_t end = ReadLittleU16(table.Record(i + 1, record_size) + field);
    if (begin < covered || begin > end || end > limit) continue;
    runs[i] = {begin, end};
    covered = end;
  }
  return runs;
}

// Adds the stored zone counts of the instruments the preset names, without walking their
// generators. One instrument named by several bags counts each time, as BuildChannelZones also
// appends it each time.
std::size_t CSoundFontBank::PresetZoneCount(std::size_t preset) const {
  std::size_t zones = 0;
  for (std::uint32_t bag = preset_bag_runs_[preset].begin; bag < preset_bag_runs_[preset].end; ++bag) {
    const Run& generators = preset_generator_runs_[bag];
    for (std::uint32_t g = generators.begin; g < generators.end; ++g) {
      const auto instrument = static_cast<std::uint16_t>(Amount(tables_.pgen, g));
      if (Operator(tables_.pgen, g) == kSfInstrument && IsInstrument(instrument)) zones += instruments_[instrument].zones;
    }
    // Checked after each bag, so the sum may pass the cap within one; the capped value is
    // returned, not the sum.
    if (zones >= kMaxPresetZones) return kMaxPresetZones;
  }
  return zones;
}

// The last record is the terminal one: 11 records give samples 0 to 10 - 1 = 9. The test for zero
// comes first because 0 - 1 would wrap to a huge unsigned bound.
bool CSoundFontBank::IsSample(std::uint16_t index) const {
  return tables_.shdr.count > 0 && index < tables_.shdr.count - 1;
}

std::uint16_t CSoundFontBank::Operator(const Table& generators, std::uint32_t index) const {
  return ReadLittleU16(generators.Record(index, kGeneratorSize));
}

// Signed, as most amounts are used. Callers that need an index cast it back to unsigned: 40000 is
// held as -25536 and returns as 40000.
std::int16_t CSoundFontBank::Amount(const Table& generators, std::uint32_t index) const {
  return static_cast<std::int16_t>(ReadLittleU16(generators.Record(index, kGeneratorSize) + 2));
}

// The number comes straight from the file, so callers pass it through IsInstrument before indexing
// with it.
std::optional<std::uint16_t> CSoundFontBank::FirstInstrument(const Run& generators) const {
  if (generators.begin == generators.end || Operator(tables_.pgen, generators.begin) != kSfInstrument) return std::nullopt;
  return static_cast<std::uint16_t>(Amount(tables_.pgen, generators.begin));
}

// Of duplicate presets the first wins. The loop follows the runs, so the terminal header is never
// matched. A negative preset matches nothing, which is how a channel without a program finds none.
std::optional<std::size_t> CSoundFontBank::FindPresetIndex(int bank, int preset) const {
  for (std::size_t p = 0; p < preset_bag_runs_.size(); ++p) {
    const std::uint8_t* record = tables_.phdr.Record(p, kPresetHeaderSize);
    if (ReadLittleU16(record + 20) == preset && ReadLittleU16(record + 22) == bank) return p;
  }
  return std::nullopt;
}

std::optional<SfPresetHeader> CSoundFontBank::FindPreset(int bank, int preset) const {
  const std::optional<std::size_t> index = FindPresetIndex(bank, preset);
  if (!index) return std::nullopt;
  const std::uint8_t* record = tables_.phdr.Record(*index, kPresetHeaderSize);
  return SfPresetHeader{ReadName(record),        ReadLittleU16(record + 20), ReadLittleU16(record + 22),
                        ReadLittleU16(record + 24), ReadLittleU32(record + 26), ReadLittleU32(record + 30),
                        ReadLittleU32(record + 34)};
}

// When the name holds no zero, find returns the array's end and all 20 characters are kept.
std::string CSoundFontBank::GetPresetName(int bank, int preset) const {
  const std::optional<SfPresetHeader> header = FindPreset(bank, preset);
  if (!header) return "";
  const auto end = std::find(header->name.begin(), header->name.end(), '\0');
  return std::string(header->name.begin(), end);
}

int CSoundFontBank::CheckPreset(int bank, int preset) const {
  const std::optional<std::size_t> index = FindPresetIndex(bank, preset);
  if (!index) return 1;
  // Only one instrument is looked at: that of the last bag that starts with one.
  std::uint16_t instrument = 0;
  for (std::uint32_t bag = preset_bag_runs_[*index].begin; bag < preset_bag_runs_[*index].end; ++bag) {
    if (const std::optional<std::uint16_t> named = FirstInstrument(preset_generator_runs_[bag])) instrument = *named;
  }
  if (!IsInstrument(instrument)) return 1;
  const InstrumentSummary& summary = instruments_[instrument];
  // Playable is tested first, so an instrument mixing ROM samples with ones in the file still
  // counts as playable.
  return summary.playable ? 0 : summary.rom ? 2 : 1;
}

// Without a preset table every bank is empty.
bool CSoundFontBank::IsBankEmpty(int bank) const {
  for (std::size_t p = 0; p < preset_bag_runs_.size(); ++p) {
    if (ReadLittleU16(tables_.phdr.Record(p, kPresetHeaderSize) + 22) != bank) continue;
    for (std::uint32_t bag = preset_bag_runs_[p].begin; bag < preset_bag_runs_[p].end; ++bag) {
      const std::optional<std::uint16_t> instrument = FirstInstrument(preset_generator_runs_[bag]);
      // One playable instrument settles it; a bank with only ROM samples is reported as empty.
      if (instrument && IsInstrument(*instrument) && instruments_[*instrument].playable) return false;
    }
  }
  return true;
}

// The stored byte is compared as signed, so 255 equals a request for -1. The new program is stored
// before the rebuild because BuildChannelZones reads it back from the settings.
void CSoundFontBank::SetProgram(int channel, int program) {
  if (channel < 0 || channel >= kChannels) return;
  std::atomic<std::uint8_t>& stored = channels[static_cast<std::size_t>(channel)].program;
  if (static_cast<std::int8_t>(stored.load()) == program) return;
  stored.store(static_cast<std::uint8_t>(program));
  BuildChannelZones(channel);
}

// Unlike the program, the bank compares as unsigned, so percussion bank 128 stays 128.
void CSoundFontBank::SetBank(int channel, int bank) {
  if (channel < 0 || channel >= kChannels) return;
  ChannelSettings& settings = channels[static_cast<std::size_t>(channel)];
  if (settings.bank.load() == bank) return;
  settings.bank.store(static_cast<std::uint8_t>(bank));
  // With no program chosen there is no preset to expand; the stored bank is picked up when
  // SetProgram next rebuilds.
  if (settings.program.load() < 128) BuildChannelZones(channel);
}

// Closes the gap left by the channel's old zones, keeping the others in order, and appends the new
// ones at the end. Zones move in place, so pointers from FindZone do not survive a rebuild. False
// means that no preset matched and the channel is left without zones.
bool CSoundFontBank::BuildChannelZones(int channel) {
  Jzone* const zones = zones_.get();
  const std::size_t kept =
      static_cast<std::size_t>(std::remove_if(zones, zones + zone_count_.load(), [channel](const Jzone& zone) {
                                 return zone.channel == channel;
                               }) - zones);
  zone_count_.store(kept);

  const ChannelSettings& settings = channels[static_cast<std::size_t>(channel)];
  const std::optional<std::size_t> preset =
      FindPresetIndex(settings.bank.load(), static_cast<std::int8_t>(settings.program.load()));
  if (!preset) return false;
  // With 40 zones kept and 12 in the preset, appending stops at 52, or at the capacity if that is
  // lower.
  const std::size_t limit = std::min(zone_capacity_, kept + PresetZoneCount(*preset));
  for (std::uint32_t bag = preset_bag_runs_[*preset].begin; bag < preset_bag_runs_[*preset].end; ++bag) {
    const Run& generators = preset_generator_runs_[bag];
    // This channel's zones start at kept: a bag without an instrument narrows only those.
    std::size_t first_new = kept;
    // Last to first: the instrument, a bag's last generator, comes before the ranges that cut it.
    for (std::uint32_t g = generators.end; g-- > generators.begin;) {
      const std::uint16_t op = Operator(tables_.pgen, g);
      const std::int16_t amount = Amount(tables_.pgen, g);
      if (op == kSfInstrument) {
        // Remembered before appending, so the ranges visited next cut just this instrument's zones
        // and not those of earlier bags.
        first_new = zone_count_.load();
        AddInstrumentZones(channel, static_cast<std::uint16_t>(amount), limit);
      } else if (op == kSfKeyRange || op == kSfVelocityRange) {
        NarrowZones(first_new, op, amount);
      }
      // Other preset-level generators are not added to the instrument's.
    }
  }
  return true;
}

// Each bag starts from a copy of base and overlays its own generators, a later duplicate replacing
// an earlier one. A bag that does not end in a sample generator updates base instead, so
// successive global bags add up.
void CSoundFontBank::AddInstrumentZones(int channel, std::uint16_t instrument, std::size_t limit) {
  std::size_t count = zone_count_.load();
  // Instruments without zones are skipped unwalked, which keeps a rebuild's work bounded.
  if (!IsInstrument(instrument) || instruments_[instrument].zones == 0 || count == limit) return;
  Jzone base;
  base.SetDefaultGenerators();
  for (std::uint32_t bag = instrument_bag_runs_[instrument].begin; bag < instrument_bag_runs_[instrument].end; ++bag) {
    const Run& generators = instrument_generator_runs_[bag];
    Jzone work = base;
    for (std::uint32_t g = generators.begin; g < generators.end; ++g) {
      const std::uint16_t op = Operator(tables_.igen, g);
      // Operators come from the file and may be as high as 65535; the bound keeps the write inside
      // the 60 entries.
      if (op < Jzone::kGenerators) work.generators[op] = Amount(tables_.igen, g);
    }
    if (generators.begin == generators.end || Operator(tables_.igen, generators.end - 1) != kSfSampleId) {
      base = work;  // a global zone: the defaults of the zones after it
      continue;
    }
    if (!IsSample(static_cast<std::uint16_t>(work.generators[kSfSampleId]))) continue;
    if (count == limit) break;
    work.channel = static_cast<std::int16_t>(channel);
    zones_[count++] = work;
  }
  // Published once, after the copies, so the new count covers only zones already written.
  zone_count_.store(count);
}

// Intersects ranges: 0 to 60 cut by 48 to 127 leaves 48 to 60. Ranges that do not meet give a low
// bound above the high one; such a zone stays in the list but FindZone can never match it.
void CSoundFontBank::NarrowZones(std::size_t first, int op, std::int16_t range) {
  const std::size_t count = zone_count_.load();
  for (std::size_t z = first; z < count; ++z) {
    std::int16_t& own = zones_[z].generators[static_cast<std::size_t>(op)];
    own = MakeRange(std::max(RangeLow(own), RangeLow(range)), std::min(RangeHigh(own), RangeHigh(range)));
  }
}

const Jzone* CSoundFontBank::FindZone(int channel, int key, int velocity) const {
  // Walks backwards so that the zone appended last wins; testing before the decrement also ends
  // the unsigned loop at once for an empty list.
  for (std::size_t z = zone_count_.load(); z-- > 0;) {
    const Jzone& zone = zones_[z];
    const std::int16_t keys = zone.GetGenerator(kSfKeyRange);
    const std::int16_t velocities = zone.GetGenerator(kSfVelocityRange);
    if (zone.channel == channel && key >= RangeLow(keys) && key <= RangeHigh(keys) && velocity >= RangeLow(velocities) &&
        velocity <= RangeHigh(velocities)) {
      return &zone;
    }
  }
  return nullptr;
}

// Decodes field by field at the packed offsets. Positions are returned as the file holds them,
// without comparison against SampleCount.
std::optional<SfSampleHeader> CSoundFontBank::GetSampleHeader(std::uint16_t index) const {
  if (!IsSample(index)) return std::nullopt;
  const std::uint8_t* record = tables_.shdr.Record(index, kSampleHeaderSize);
  return SfSampleHeader{ReadName(record),
                        ReadLittleU32(record + 20),
                        ReadLittleU32(record + 24),
                        ReadLittleU32(record + 28),
                        ReadLittleU32(record + 32),
                        ReadLittleU32(record + 36),
                        record[40],
                        static_cast<std::int8_t>(record[41]),
                        ReadLittleU16(record + 42),
                        ReadLittleU16(record + 44)};
}

// The count starts at zero, so whoever creates a bank must call this before any Release.
void CSoundFontBank::AddRef() { references_.fetch_add(1); }

void CSoundFontBank::Release() {
  // fetch_sub returns the value before the subtraction, so exactly one caller sees 1 and deletes.
  // A holder must not touch the bank after its own release.
  if (references_.fetch_sub(1) == 1) delete this;
}
