// One SoundFont 2 bank in memory: its sample data and tables as the file stores them, the
// program and bank of each MIDI channel, and the zones each channel's preset expands into.
// Rebuilding a channel and finding a zone run on the audio thread: they never allocate or lock.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/data_file.h"

// Generator operators the bank itself acts on.
enum SfGenerator : int {
  kSfInstrument = 41,
  kSfKeyRange = 43,
  kSfVelocityRange = 44,
  kSfSampleId = 53,
};

// Bits of a sample header's type.
inline constexpr std::uint16_t kSfSampleMono = 1;
inline constexpr std::uint16_t kSfSampleRight = 2;
inline constexpr std::uint16_t kSfSampleLeft = 4;
inline constexpr std::uint16_t kSfSampleRom = 0x8000;  // the file does not carry its data

struct SfPresetHeader {
  std::array<char, 20> name;
  std::uint16_t preset;
  std::uint16_t bank;
  std::uint16_t bag_index;
  std::uint32_t library;
  std::uint32_t genre;
  std::uint32_t morphology;
};

struct SfSampleHeader {
  std::array<char, 20> name;
  std::uint32_t start;
  std::uint32_t end;
  std::uint32_t loop_start;
  std::uint32_t loop_end;
  std::uint32_t sample_rate;
  std::uint8_t original_key;
  std::int8_t correction;  // cents
  std::uint16_t link;
  std::uint16_t type;
};

// One playable zone of a channel: the instrument-level generators, indexed by operator. Key and
// velocity ranges hold the lowest value in the low byte and the highest in the high byte.
struct Jzone {
  static constexpr int kGenerators = 60;

  std::int16_t GetGenerator(int op) const { return generators[static_cast<std::size_t>(op)]; }
  // The defaults of the SoundFont 2 standard.
  void SetDefaultGenerators();

  std::int16_t channel = 0;
  std::array<std::int16_t, kGenerators> generators{};
};

class CSoundFontBank {
 public:
  static constexpr int kChannels = 16;
  // MIDI channel 10 plays the percussion bank.
  static constexpr int kPercussionChannel = 9;
  static constexpr int kPercussionBank = 128;
  // Far above real banks, so that a damaged one cannot ask for unbounded zone storage.
  static constexpr std::size_t kMaxPresetZones = 4096;

  // What the panel shows and edits per MIDI channel. The program byte reads as signed: 128-255
  // mean no program.
  struct ChannelSettings {
    std::atomic<std::uint8_t> program{255};
    std::atomic<std::uint8_t> bank{255};
    std::atomic<std::uint8_t> enabled{1};
  };

  CSoundFontBank() = default;
  CSoundFontBank(const CSoundFontBank&) = delete;
  CSoundFontBank& operator=(const CSoundFontBank&) = delete;

  // 0 when read; 1 when the file is not a RIFF "sfbk" of major version 2. Once, on a new bank.
  int Load(DataFile& file);

  std::optional<SfPresetHeader> FindPreset(int bank, int preset) const;
  // Up to 20 characters, ending at the first zero; "" without such a preset.
  std::string GetPresetName(int bank, int preset) const;
  // 0 playable, 1 missing or without samples, 2 only samples held in ROM.
  int CheckPreset(int bank, int preset) const;
  bool IsBankEmpty(int bank) const;

  void SetProgram(int channel, int program);
  void SetBank(int channel, int bank);
  // Of overlapping zones, the one appended last; null when none holds the key and velocity.
  const Jzone* FindZone(int channel, int key, int velocity) const;
  // The index is unsigned 16-bit, as a zone's sample generator holds it; null past the real
  // samples (the terminal record is none).
  std::optional<SfSampleHeader> GetSampleHeader(std::uint16_t index) const;
  // The 16-bit sample data, from its first sample. Zeros pad it, kSamplePadBefore before and
  // kSamplePadAfter after, so that the interpolator's taps around any real sample stay inside.
  static constexpr std::size_t kSamplePadBefore = 3;
  static constexpr std::size_t kSamplePadAfter = 4;
  const std::int16_t* SampleData() const { return samples_.data() + kSamplePadBefore; }
  std::size_t SampleCount() const { return samples_.size() - kSamplePadBefore - kSamplePadAfter; }
  // The zones of every channel together, in the order they were appended.
  std::span<const Jzone> Zones() const { return {zones_.get(), zone_count_.load()}; }

  // Every holder counts itself; the release that brings the count to zero destroys the bank,
  // which must then have been made with new.
  void AddRef();
  void Release();
  int GetReferenceCount() const { return references_.load(); }

  std::array<ChannelSettings, kChannels> channels;

 private:
  struct Table {
    std::vector<std::uint8_t> bytes;
    std::uint32_t count = 0;
    const std::uint8_t* Record(std::size_t index, std::size_t size) const { return bytes.data() + index * size; }
  };
  struct Tables {
    Table smpl, phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
  };
  // Where each record's run in the next table begins and ends. A run that goes backwards,
  // leaves its table or overlaps an earlier run is empty, so damage never widens a walk.
  struct Run {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
  };
  struct InstrumentSummary {
    std::uint32_t zones = 0;      // what AddInstrumentZones appends
    bool playable = false;        // a sample generator names a sample with data
    bool rom = false;             // one names a ROM sample
  };

  void Index();
  std::vector<Run> Runs(const Table& table, std::size_t record_size, std::size_t field, std::uint32_t limit) const;
  std::optional<std::size_t> FindPresetIndex(int bank, int preset) const;
  std::size_t PresetZoneCount(std::size_t preset) const;
  bool IsInstrument(std::uint16_t index) const { return index < instrument_bag_runs_.size(); }
  bool IsSample(std::uint16_t index) const;
  std::uint16_t Operator(const Table& generators, std::uint32_t index) const;
  std::int16_t Amount(const Table& generators, std::uint32_t index) const;
  // The instrument named by the first generator of the bag, when there is one.
  std::optional<std::uint16_t> FirstInstrument(const Run& generators) const;

  bool BuildChannelZones(int channel);
  void AddInstrumentZones(int channel, std::uint16_t instrument, std::size_t limit);
  void NarrowZones(std::size_t first, int op, std::int16_t range);

  void CopySamples();

  Tables tables_;
  std::vector<std::int16_t> samples_ = std::vector<std::int16_t>(kSamplePadBefore + kSamplePadAfter);
  std::vector<Run> preset_bag_runs_;
  std::vector<Run> preset_generator_runs_;
  std::vector<Run> instrument_bag_runs_;
  std::vector<Run> instrument_generator_runs_;
  std::vector<InstrumentSummary> instruments_;

  // Reserved at load for 16 channels of the largest preset; filled only on the audio thread.
  std::unique_ptr<Jzone[]> zones_;
  std::size_t zone_capacity_ = 0;
  std::atomic<std::size_t> zone_count_{0};

  std::atomic<int> references_{0};
};
