// Loads hostile bytes as a SoundFont bank, then plays every preset its header table names on
// every channel and looks zones up across keys and velocities. A crash, a hang, a leak, or a
// zone on another channel or without a sample is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "modules/files/little_endian.h"
#include "modules/files/riff_file.h"
#include "modules/files/soundfont_bank.h"

namespace {

struct PresetNumber {
  int bank, preset;
};

// The (bank, preset) pairs of the file's header table, read independently of the bank.
std::vector<PresetNumber> PresetNumbers(std::span<const std::uint8_t> bytes) {
  std::unique_ptr<DataFile> file = MakeMemoryFile(bytes, "fuzz.sf2");
  CRiffFile riff;
  std::uint32_t form = 0;
  std::vector<PresetNumber> numbers;
  if (riff.Open(*file, form) != 0) return numbers;
  std::vector<std::uint8_t> phdr;
  riff.AddMatch({"Preset Headers", "pdta", "phdr", &phdr, nullptr, 38, nullptr});
  riff.ReadChunks();
  for (std::size_t at = 0; at + 38 <= phdr.size(); at += 38) {
    numbers.push_back({ReadLittleU16(phdr.data() + at + 22), ReadLittleU16(phdr.data() + at + 20)});
  }
  return numbers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  CSoundFontBank bank;
  std::unique_ptr<DataFile> file = MakeMemoryFile(bytes, "fuzz.sf2");
  if (bank.Load(*file) != 0) return 0;
  const std::vector<PresetNumber> presets = PresetNumbers(bytes);
  for (std::size_t i = 0; i < presets.size(); ++i) {
    const PresetNumber& p = presets[i];
    bank.GetPresetName(p.bank, p.preset);
    bank.CheckPreset(p.bank, p.preset);
    bank.IsBankEmpty(p.bank);
    for (int channel = 0; channel < CSoundFontBank::kChannels; ++channel) {
      bank.SetBank(channel, p.bank);
      bank.SetProgram(channel, p.preset);
    }
    // Lookups are linear in the zones: the grid thins as they grow, so that one input stays
    // within the time limit.
    const int step = 1 + static_cast<int>(bank.Zones().size() / 512);
    const int channel = static_cast<int>(i % CSoundFontBank::kChannels);
    for (int key = 0; key < 128; key += step) {
      for (int velocity = 0; velocity < 128; velocity += 8 * step) {
        const Jzone* zone = bank.FindZone(channel, key, velocity);
        if (zone == nullptr) continue;
        if (zone->channel != channel || !bank.GetSampleHeader(zone->GetGenerator(kSfSampleId))) std::abort();
      }
    }
  }
  return 0;
}
