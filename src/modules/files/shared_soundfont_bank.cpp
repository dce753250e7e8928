#include "modules/files/shared_soundfont_bank.h"

#include <algorithm>

SharedSoundFontBank::~SharedSoundFontBank() {
  Replace(nullptr);
  for (CSoundFontBank* bank : parked_) bank->Release();
}

void SharedSoundFontBank::Replace(CSoundFontBank* bank) {
  CSoundFontBank* old = current_.exchange(bank);
  if (old != nullptr) parked_.push_back(old);
  ReleaseUnused();
}

CSoundFontBank* SharedSoundFontBank::Acquire() {
  // While acquiring_ is raised no parked bank is released, so the one read stays alive until
  // its count is raised.
  acquiring_.fetch_add(1);
  CSoundFontBank* bank = current_.load();
  if (bank != nullptr) bank->AddRef();
  acquiring_.fetch_sub(1);
  return bank;
}

void SharedSoundFontBank::ReleaseUnused() {
  if (acquiring_.load() != 0) return;
  const auto unused = std::partition(parked_.begin(), parked_.end(),
                                     [](CSoundFontBank* bank) { return bank->GetReferenceCount() > 1; });
  for (auto bank = unused; bank != parked_.end(); ++bank) (*bank)->Release();
  parked_.erase(unused, parked_.end());
}
