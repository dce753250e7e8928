// How a SoundFont engine module reaches the panel that loaded its bank: a counted reference to
// the bank, the selected channel and the panel's channel table. The panel's document class
// implements it; the engine reads it on the audio thread.
#pragma once

#include <cstdint>

class CSoundFontBank;

struct SoundFontChannelRecord {
  std::int8_t program = 0;
  std::uint8_t bank = 0;
  std::uint8_t on = 1;
};

class SoundFontBankLink {
 public:
  // The panel's bank with a count raised for the caller, who releases it; null when none.
  virtual CSoundFontBank* AcquireBank() = 0;
  virtual int GetSelectedChannel() const = 0;
  virtual SoundFontChannelRecord GetChannelRecord(int channel) const = 0;

 protected:
  ~SoundFontBankLink() = default;
};
