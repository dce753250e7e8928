// A stand-in for a SoundFont panel behind engine modules: a document that holds a bank made from
// bytes and the channel table the engine reads, as the panels do.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/data_file.h"
#include "engine/ug_container.h"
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
  std::uint32_t taken = 0;
};

// A module in the root whose document is the bank document, with one document plug per
// declaration, as the panel's module has them.
template <class Module>
Module& AddBankModule(ug_container& root, BankDocument& document) {
  auto module = std::make_unique<Module>();
  std::vector<InterfaceObject> declarations;
  module->DeclarePlugs(declarations);
  for (std::size_t i = 0; i < declarations.size(); ++i) {
    document.plugs.push_back({declarations[i].GetFlags(), declarations[i].GetDirection(),
                              declarations[i].GetDatatype(), static_cast<int>(i), false, false, ""});
  }
  module->SetupFromDocument(document);
  auto& added = static_cast<Module&>(root.AddChild(std::move(module)));
  document.engine_object = &added;
  return added;
}

}  // namespace engine_test
