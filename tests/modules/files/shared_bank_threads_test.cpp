// A panel's bank replaced on one thread while an engine takes and drops counted references on
// another: no bank is destroyed while counted, and a parked bank goes once only its holder counts.
#include "modules/files/shared_soundfont_bank.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

CSoundFontBank* NewCountedBank() {
  auto* bank = new CSoundFontBank;
  bank->AddRef();
  return bank;
}

TEST(SharedSoundFontBankTest, AReplacedBankStaysWhileAnEngineCountsIt) {
  SharedSoundFontBank shared;
  CSoundFontBank* first = NewCountedBank();
  shared.Replace(first);
  CSoundFontBank* engine = shared.Acquire();
  ASSERT_EQ(engine, first);
  shared.Replace(NewCountedBank());
  EXPECT_EQ(first->GetReferenceCount(), 2);  // the parked hold and the engine's
  engine->Release();
  shared.ReleaseUnused();  // first goes now (ASan sees a second free or a leak)
  EXPECT_EQ(shared.Get()->GetReferenceCount(), 1);
}

TEST(SharedSoundFontBankTest, ReplacingWhileAnotherThreadAcquiresIsClean) {
  SharedSoundFontBank shared;
  shared.Replace(NewCountedBank());
  std::atomic<bool> stop{false};
  std::thread engine([&] {
    while (!stop.load()) {
      if (CSoundFontBank* bank = shared.Acquire()) {
        // A destroyed bank would be read here.
        EXPECT_GE(bank->GetReferenceCount(), 2);
        bank->Release();
      }
    }
  });
  for (int i = 0; i < 2000; ++i) shared.Replace(i % 3 == 0 ? nullptr : NewCountedBank());
  stop.store(true);
  engine.join();
  shared.ReleaseUnused();
}

}  // namespace
