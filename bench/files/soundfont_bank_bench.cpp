// What a program change and a note cost on the audio thread with the reference bank: rebuilding
// a channel for the preset with the most zones, and one zone lookup with all 16 channels set.
#include <benchmark/benchmark.h>

#include <memory>

#include "modules/files/soundfont_bank.h"
#include "support/reference_soundfont.h"

namespace {

constexpr int kNoProgram = 255;

std::unique_ptr<CSoundFontBank> LoadReference(benchmark::State& state) {
  auto bank = std::make_unique<CSoundFontBank>();
  std::unique_ptr<DataFile> file = OpenDiskFile(files_test::kReferenceBank);
  if (file == nullptr || bank->Load(*file) != 0) {
    state.SkipWithError("the reference bank is missing (scripts/setup installs it)");
    return nullptr;
  }
  return bank;
}

struct Preset {
  int bank = 0;
  int program = 0;
};

// The preset that builds the most zones, left set on channel 0.
Preset SetLargestPreset(CSoundFontBank& bank) {
  Preset largest;
  std::size_t most = 0;
  for (int b : {0, 128}) {
    bank.SetBank(0, b);
    for (int program = 0; program < 128; ++program) {
      bank.SetProgram(0, program);
      if (bank.Zones().size() > most) {
        most = bank.Zones().size();
        largest = {b, program};
      }
    }
  }
  bank.SetBank(0, largest.bank);
  bank.SetProgram(0, largest.program);
  return largest;
}

void BM_RebuildLargestPreset(benchmark::State& state) {
  std::unique_ptr<CSoundFontBank> bank = LoadReference(state);
  if (!bank) return;
  const Preset largest = SetLargestPreset(*bank);
  state.counters["zones"] = static_cast<double>(bank->Zones().size());
  for (auto _ : state) {
    bank->SetProgram(0, kNoProgram);  // so that the change below rebuilds
    bank->SetProgram(0, largest.program);
    benchmark::DoNotOptimize(bank->Zones().size());
  }
}
BENCHMARK(BM_RebuildLargestPreset);

void BM_FindZone(benchmark::State& state) {
  std::unique_ptr<CSoundFontBank> bank = LoadReference(state);
  if (!bank) return;
  SetLargestPreset(*bank);
  // Channel 0's zones come first in the list, so its lookups walk past every other channel's.
  for (int channel = 1; channel < CSoundFontBank::kChannels; ++channel) {
    bank->SetBank(channel, channel == 9 ? 128 : 0);
    bank->SetProgram(channel, channel);
  }
  for (auto _ : state) benchmark::DoNotOptimize(bank->FindZone(0, 60, 100));
  state.counters["zones"] = static_cast<double>(bank->Zones().size());
}
BENCHMARK(BM_FindZone);

}  // namespace
