// The application and document behind a patch whose engine objects are built for a real master,
// with sub-blocks of kHostBlock samples.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "document/document_services.h"
#include "engine/ov_audio_master.h"
#include "support/engine_only_application.h"
#include "support/fake_application.h"

namespace container_engine_test {

inline constexpr int kHostBlock = 64;

class RunningDocument : public DocumentServices, public engine_test::EngineOnlyApplication {
 public:
  RunningDocument() : EngineOnlyApplication(master) { master.SetSubBlockSize(kHostBlock); }
  void SetModifiedFlag(bool) override {}
  void OpenWindow(CDocOb&, int, const std::string&, int) override {}
  ApplicationServices* GetApplication() const override { return const_cast<RunningDocument*>(this); }
  void UpdateAllViews(int, CDocOb*) override {}
  std::string GetIdText() const override { return "Test"; }

  // Runs host blocks on an audio thread while the window thread repeats round(n) until they are
  // done. The blocks wait for the first round, so the two overlap however the threads are
  // scheduled. Returns the rounds.
  template <class Round>
  int RunBlocksWhile(int blocks, Round&& round) {
    return RunBlocksWhile(blocks, round, [] {});
  }
  // The same, with after_block() on the audio thread after each block (a reader of the engine's
  // MIDI, which reads at every slice as a module does).
  template <class Round, class AfterBlock>
  int RunBlocksWhile(int blocks, Round&& round, AfterBlock&& after_block) {
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    std::thread audio([&] {
      while (!started.load()) std::this_thread::yield();
      for (int block = 0; block < blocks; ++block) {
        master.ProcessBlock(kHostBlock);
        after_block();
      }
      done.store(true);
    });
    int rounds = 0;
    while (!done.load()) {
      round(rounds++);
      started.store(true);
    }
    audio.join();
    return rounds;
  }

  engine_test::FakeApplication host;
  mutable OvAudioMaster master{host};
};

}  // namespace container_engine_test
