// "GenProg" in a patch built as the application builds it, with two identical "Midi to CV"
// instruments in containers of their own: their recordings line up with their notes, so the
// first score is a perfect match.
#include <gtest/gtest.h>

#include "app/application/app_fixture.h"
#include "engine/ov_audio_master.h"
#include "genprog_patch.h"
#include "modules/analysis/ctl_genprog.h"

namespace genprog_test {
namespace {

TEST(GenProgPatch, IdenticalInstrumentsScoreAPerfectMatch) {
  app_test::TestApp app;
  app.SetSampleRate(48000.0f);
  app_test::TestDocument document{app};
  const std::unique_ptr<CContainer> root = app_test::MakeRoot(document, "Main");
  const GenProgPatch patch = AddGenProgPatch(*root, "0", false);
  app.SetEngineRoot(root.get());
  ASSERT_TRUE(app.BuildEngine(64));
  OvAudioMaster& master = *app.GetEngineMaster();
  master.Start(*app.GetEngineRootObject());
  master.SetRunning(true);
  const GenProgSpectra& spectra = patch.genprog->GetSpectra();
  for (int block = 0; block < 2000 && spectra.clone_recordings.load() == 0; ++block) master.ProcessBlock(64);
  ASSERT_EQ(spectra.clone_recordings.load(), 1);
  float loudest = 0.0f;
  for (int frame = 0; frame < GenProgSpectra::kFrames; ++frame) {
    for (int band = 0; band < GenProgSpectra::kBands; ++band) loudest = std::max(loudest, spectra.Original(frame, band));
  }
  EXPECT_GT(loudest, 0.5f) << "the Original sounded";
  app.OnIdle();
  const GenProgSearch* search = patch.genprog->GetSearch();
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->GetFitness(0), 0.0f);
  master.SetRunning(false);
  app.DestroyEngine();
}

}  // namespace
}  // namespace genprog_test
