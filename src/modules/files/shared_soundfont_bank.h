// A panel's hold on its bank, shared with engine objects on the audio thread. Acquire raises the
// count without a lock and without a race against a replacement; a replaced bank is parked
// until only the panel holds it, so an engine's release never destroys a bank on the audio
// thread.
#pragma once

#include <atomic>
#include <vector>

#include "modules/files/soundfont_bank.h"

class SharedSoundFontBank {
 public:
  SharedSoundFontBank() = default;
  SharedSoundFontBank(const SharedSoundFontBank&) = delete;
  SharedSoundFontBank& operator=(const SharedSoundFontBank&) = delete;
  ~SharedSoundFontBank();

  // Window thread. Takes over the caller's count on the bank (null: none held).
  void Replace(CSoundFontBank* bank);
  CSoundFontBank* Get() const { return current_.load(); }
  // Any thread: the bank with a count for the caller, or null.
  CSoundFontBank* Acquire();
  // Window thread: releases parked banks that only this holder still counts.
  void ReleaseUnused();

 private:
  std::atomic<CSoundFontBank*> current_{nullptr};
  std::atomic<int> acquiring_{0};
  std::vector<CSoundFontBank*> parked_;
};
