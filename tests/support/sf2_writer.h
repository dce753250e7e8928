#pragma once
// Small SoundFont 2 banks made in the test. A bank is described as its tables' records, terminal
// records left out; a test may damage the records (or drop a table) before writing.

#include <cstdint>
#include <string>
#include <vector>

#include "support/riff_writer.h"

namespace files_test {

struct Sf2Generator {
  std::uint16_t op;
  std::int16_t amount;
};
Sf2Generator Instrument(int index);
Sf2Generator SampleId(int index);
Sf2Generator KeyRange(int low, int high);
Sf2Generator VelocityRange(int low, int high);

using Sf2Bag = std::vector<Sf2Generator>;

struct Sf2Preset {
  std::string name;
  std::uint16_t preset = 0;
  std::uint16_t bank = 0;
  std::vector<Sf2Bag> bags;
};

struct Sf2Instrument {
  std::string name;
  std::vector<Sf2Bag> bags;
};

struct Sf2Sample {
  std::string name;
  std::uint32_t start = 0;
  std::uint32_t end = 8;
  std::uint32_t loop_start = 2;
  std::uint32_t loop_end = 6;
  std::uint32_t rate = 44100;
  std::uint8_t key = 60;
  std::int8_t correction = 0;
  std::uint16_t link = 0;
  std::uint16_t type = 1;
};

struct Sf2Bank {
  std::uint16_t major = 2;
  std::uint16_t minor = 1;
  std::vector<Sf2Preset> presets;
  std::vector<Sf2Instrument> instruments;
  std::vector<Sf2Sample> samples;
  std::vector<std::int16_t> sample_data = std::vector<std::int16_t>(16);
};

// The records as the file stores them, terminal records included; every index as told.
struct Sf2PresetRecord {
  std::string name;
  std::uint16_t preset, bank, bag;
};
struct Sf2BagRecord {
  std::uint16_t generator, modulator;
};
struct Sf2InstrumentRecord {
  std::string name;
  std::uint16_t bag;
};
struct Sf2Tables {
  std::uint16_t major = 2;
  std::uint16_t minor = 1;
  std::vector<Sf2PresetRecord> phdr;
  std::vector<Sf2BagRecord> pbag;
  std::vector<Sf2Generator> pgen;
  std::vector<Sf2InstrumentRecord> inst;
  std::vector<Sf2BagRecord> ibag;
  std::vector<Sf2Generator> igen;
  std::vector<Sf2Sample> shdr;
  std::vector<std::int16_t> smpl;
};

Sf2Tables MakeTables(const Sf2Bank& bank);
// An empty table is left out of the file.
Bytes WriteSf2(const Sf2Tables& tables);
inline Bytes WriteSf2(const Sf2Bank& bank) { return WriteSf2(MakeTables(bank)); }

}  // namespace files_test
