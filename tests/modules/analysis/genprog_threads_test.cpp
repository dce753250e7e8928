// "GenProg" records on the audio thread while the panel paints and scores on another: the
// spectra and the count of recordings are shared without a lock, and every answer of the panel
// reaches the waiting engine.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "genprog_rig.h"
#include "platform/gfx/dc.h"
#include "skins/skin_manager.h"

namespace genprog_test {
namespace {

TEST(GenProgThreads, TheEngineRecordsWhileThePanelPaintsAndScores) {
  GenProgRig rig({.original = NoteTone(1000.0, 0.5, 44100.0), .clone = NoteTone(1500.0, 0.5, 44100.0)});
  rig.Run(kBlock);
  std::atomic<bool> playing = true;
  std::thread audio([&] {
    while (playing.load()) rig.master.ProcessBlock(kBlock);
  });
  auto canvas = platform::gfx::Bitmap::Create(128, 100);
  platform::gfx::Dc dc;
  dc.SelectObject(canvas);
  const SkinInfo& skin = SkinManager::BuiltInSkin();
  const GenProgSpectra& spectra = rig.panel->GetSpectra();
  for (long pass = 0; pass < 1000000 && spectra.clone_recordings.load() < 3; ++pass) {
    rig.RunRefreshes();
    rig.panel->Paint(dc, {128, 100}, &skin);
    rig.panel->OnLButtonDown({95, 50});  // the next mode
  }
  playing = false;
  audio.join();
  rig.RunRefreshes();
  EXPECT_GE(spectra.clone_recordings.load(), 3);
  EXPECT_LT(rig.panel->GetSearch()->GetFitness(0), 0.0f) << "member 0 scored";
}

}  // namespace
}  // namespace genprog_test
