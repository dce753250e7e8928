// A stand-in for a SoundFont panel behind engine modules: a document that holds a bank made from
// bytes and the channel table the engine reads, as the panels do.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>

#include "app/data_file.h"
#include "modules/files/shared_soundfont_bank.h"
#include "modules/files/soundfont_bank_link.h"
#include "support/fake_application.h"

namespace engine_test {

class BankDocument : public FakeDocument, public SoundFontBankLink {
 public:
  explicit BankDocument(OvAudioMaster* master) : FakeDocument("SoundFont", master) {}
  CSoundFontBank* AcquireBank() override { return shared.Acquire(); }
  int GetSelectedChannel() const override { return selected; }
  SoundFontChannelRecord GetChannelRecord(int channel) const override {
    return records[static_cast<std::size_t>(channel)];
  }
  std::uint32_t GetChannelTableVersion() const override { return version; }
  void OnChannelTableTaken(std::uint32_t taken_version) override { taken = taken_version; }

  // A new bank from the bytes, every channel on bank 0, program 0 (channel 10 on bank 128);
  // std::runtime_error when they are no bank.
  CSoundFontBank& Load(std::span<const std::uint8_t> bytes) {
    auto* bank = new CSoundFontBank;
    bank->AddRef();
    std::unique_ptr<DataFile> file = MakeMemoryFile(bytes, "test.sf2");
    if (bank->Load(*file) != 0) {
      bank->Release();
      throw std::runtime_error("not a SoundFont bank");
    }
    for (int channel = 0; channel < CSoundFontBank::kChannels; ++channel) {
      bank->SetBank(channel, channel == 9 ? 128 : 0);
      bank->SetProgram(channel, 0);
    }
    shared.Replace(bank);
    return *bank;
  }

  SharedSoundFontBank shared;
  int selected = 0;
  std::array<SoundFontChannelRecord, 16> records{};
  std::uint32_t version = 0;
  std::uint32_t taken = 0;
};

}  // namespace engine_test
