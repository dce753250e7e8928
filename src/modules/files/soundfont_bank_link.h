// How a SoundFont engine module reaches the panel that loaded its bank: a counted reference to
// the bank, the selected channel and the panel's channel table. The panel's document class
// implements it; the engine reads it on the audio thread.
//
// While an engine runs, only the engine changes the bank's channels (zone lookups and rebuilds
// never overlap): the panel edits its table and counts each edit, and the engine, taking the
// table into the bank (notice 1), hands back the count it took. Until then the panel does not
// read the bank's channels as its own.
#pragma once

#include <cstdint>

class CSoundFontBank;

struct SoundFontChannelRecord {
  std::int8_t program = 0;
  std::uint8_t bank = 0;
  std::uint8_t on = 1;
  bool operator==(const SoundFontChannelRecord&) const = default;
};

class SoundFontBankLink {
 public:
  // UI notices from the panel to its engine modules; the table's carries the table's version at
  // the post, so that a notice taken before a newer bank's does not mark the newer table taken.
  static constexpr int kChannelTableNotice = 1;
  static constexpr int kNewBankNotice = 9;

  // The panel's bank with a count raised for the caller, who releases it; null when none.
  virtual CSoundFontBank* AcquireBank() = 0;
  virtual int GetSelectedChannel() const = 0;
  virtual SoundFontChannelRecord GetChannelRecord(int channel) const = 0;
  // The version of the notice whose table the engine took.
  virtual void OnChannelTableTaken(std::uint32_t version) = 0;

 protected:
  ~SoundFontBankLink() = default;
};
