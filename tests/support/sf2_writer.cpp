/*
 * Turns a nested bank description into SoundFont bytes in two steps. MakeTables flattens presets
 * and instruments into tables that point into each other by index and closes them with terminal
 * records. WriteSf2 then stores the records as they stand, neither checking nor repairing an
 * index.
 */
#include "support/sf2_writer.h"

namespace files_test {

namespace {

// The low bound fills the low byte and the high bound the high byte: 36 and 60 give 36 + 60 * 256
// = 15396. Bounds outside 0 to 255 would spill into each other.
std::int16_t Range(int low, int high) { return static_cast<std::int16_t>(low | (high << 8)); }

// Appends the bags and their generators; answers where the first bag went.
std::uint16_t AddBags(const std::vector<Sf2Bag>& bags, std::vector<Sf2BagRecord>& bag_table,
                      std::vector<Sf2Generator>& generator_table) {
  // Read before anything is appended. An owner without bags gets the same index as the owner after
  // it, which makes its range empty.
  const auto first = static_cast<std::uint16_t>(bag_table.size());
  for (const Sf2Bag& bag : bags) {
    // A bag stores only where its generators begin; the next bag's start is their end. Bags of two
    // and three generators start at 0 and 2, and the terminal bag at 5.
    bag_table.push_back({static_cast<std::uint16_t>(generator_table.size()), 0});
    generator_table.insert(generator_table.end(), bag.begin(), bag.end());
  }
  return first;
}

void AppendGenerators(Bytes& bytes, const std::vector<Sf2Generator>& generators) {
  for (const Sf2Generator& g : generators) {
    AppendU16(bytes, g.op);
    AppendU16(bytes, static_cast<std::uint16_t>(g.amount));
  }
}

void AppendBags(Bytes& bytes, const std::vector<Sf2BagRecord>& bags) {
  for (const Sf2BagRecord& bag : bags) {
    AppendU16(bytes, bag.generator);
    AppendU16(bytes, bag.modulator);
  }
}

void AddChunk(std::vector<Bytes>& chunks, std::string_view id, const Bytes& data) {
  if (!data.empty()) chunks.push_back(Chunk(id, data));
}

}  // namespace

Sf2Generator Instrument(int index) { return {41, static_cast<std::int16_t>(index)}; }
Sf2Generator SampleId(int index) { return {53, static_cast<std::int16_t>(index)}; }
Sf2Generator KeyRange(int low, int high) { return {43, Range(low, high)}; }
Sf2Generator VelocityRange(int low, int high) { return {44, Range(low, high)}; }

Sf2Tables MakeTables(const Sf2Bank& bank) {
  Sf2Tables tables;
  tables.major = bank.major;
  tables.minor = bank.minor;
  for (const Sf2Preset& p : bank.presets) {
    tables.phdr.push_back({p.name, p.preset, p.bank, AddBags(p.bags, tables.pbag, tables.pgen)});
  }
  // Points at the terminal bag pushed next, which ends the last preset's range. Pushing that bag
  // first would put this index one too far; the same order matters for the terminal generator and
  // for the instruments below.
  tables.phdr.push_back({"EOP", 0, 0, static_cast<std::uint16_t>(tables.pbag.size())});
  tables.pbag.push_back({static_cast<std::uint16_t>(tables.pgen.size()), 0});
  tables.pgen.push_back({0, 0});
  // Instruments fill bag and generator tables of their own, so their indices start again at 0.
  for (const Sf2Instrument& i : bank.instruments) {
    tables.inst.push_back({i.name, AddBags(i.bags, tables.ibag, tables.igen)});
  }
  tables.inst.push_back({"EOI", static_cast<std::uint16_t>(tables.ibag.size())});
  tables.ibag.push_back({static_cast<std::uint16_t>(tables.igen.size()), 0});
  tables.igen.push_back({0, 0});
  tables.shdr = bank.samples;
  // The zeros are spelled out because the defaults of Sf2Sample describe a usable sample (end 8,
  // rate 44100).
  tables.shdr.push_back({.name = "EOS", .end = 0, .loop_start = 0, .loop_end = 0, .rate = 0, .key = 0, .type = 0});
  tables.smpl = bank.sample_data;
  return tables;
}

Bytes WriteSf2(const Sf2Tables& tables) {
  Bytes version;
  AppendU16(version, tables.major);
  AppendU16(version, tables.minor);

  Bytes smpl;
  for (std::int16_t s : tables.smpl) AppendU16(smpl, static_cast<std::uint16_t>(s));

  Bytes phdr;
  for (const Sf2PresetRecord& p : tables.phdr) {
    // A longer name is cut at 20 bytes and then has no closing zero. The whole record takes 20 + 6
    // + 12 = 38 bytes.
    AppendText(phdr, p.name, 20);
    AppendU16(phdr, p.preset);
    AppendU16(phdr, p.bank);
    AppendU16(phdr, p.bag);
    for (int i = 0; i < 3; ++i) AppendU32(phdr, 0);  // library, genre, morphology
  }
  Bytes pbag, pgen, ibag, igen;
  AppendBags(pbag, tables.pbag);
  AppendGenerators(pgen, tables.pgen);
  AppendBags(ibag, tables.ibag);
  AppendGenerators(igen, tables.igen);
  Bytes inst;
  for (const Sf2InstrumentRecord& i : tables.inst) {
    AppendText(inst, i.name, 20);
    AppendU16(inst, i.bag);
  }
  Bytes shdr;
  for (const Sf2Sample& s : tables.shdr) {
    // Each record takes 46 bytes: the name's 20, five 32-bit numbers, two single bytes and two
    // 16-bit numbers.
    AppendText(shdr, s.name, 20);
    for (std::uint32_t v : {s.start, s.end, s.loop_start, s.loop_end, s.rate}) AppendU32(shdr, v);
    shdr.push_back(s.key);
    shdr.push_back(static_cast<std::uint8_t>(s.correction));
    AppendU16(shdr, s.link);
    AppendU16(shdr, s.type);
  }
  // One terminal modulator per level, as real banks carry.
  const Bytes modulators(10, 0);

  // The SoundFont format fixes the order of these chunks.
  std::vector<Bytes> pdta;
  AddChunk(pdta, "phdr", phdr);
  AddChunk(pdta, "pbag", pbag);
  AddChunk(pdta, "pmod", modulators);
  AddChunk(pdta, "pgen", pgen);
  AddChunk(pdta, "inst", inst);
  AddChunk(pdta, "ibag", ibag);
  AddChunk(pdta, "imod", modulators);
  AddChunk(pdta, "igen", igen);
  AddChunk(pdta, "shdr", shdr);
  std::vector<Bytes> sdta;
  // Without sample data the sdta list is still written, holding only its type (size 4).
  AddChunk(sdta, "smpl", smpl);
  return Riff("sfbk", {List("INFO", {Chunk("ifil", version)}), List("sdta", sdta), List("pdta", pdta)});
}

}  // namespace files_test
