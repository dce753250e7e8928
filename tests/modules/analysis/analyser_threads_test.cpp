// The engine writes the analyser's display on the audio thread while a headless panel paints it
// on the window thread and takes its refreshes: relaxed atomics and the queued flag, no lock.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "analyser_patch.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font_catalogue.h"
#include "skins/skin_manager.h"

namespace analysis_test {
namespace {

// The audio thread fills the refresh queue and the window thread empties it, each under the
// queue's lock, as the plug-in's application does.
class LockedRefreshes : public engine_test::FakeApplication {
 public:
  void QueueRefresh(Refreshable& item) override {
    const std::lock_guard lock(mutex_);
    refreshes.push_back(&item);
  }
  // Runs each refresh queued as the window thread runs it; how many ran.
  std::size_t RunQueued() {
    std::vector<Refreshable*> taken;
    {
      const std::lock_guard lock(mutex_);
      taken.swap(refreshes);
    }
    for (Refreshable* item : taken) {
      item->ClearRefreshQueued();
      item->Refresh();
    }
    return taken.size();
  }

 private:
  std::mutex mutex_;
};

TEST(AnalyserThreads, ThePanelPaintsWhileTheEngineAnalyses) {
  platform::gfx::UseFixedFontSet();
  auto owned = std::make_unique<LockedRefreshes>();
  LockedRefreshes& application = *owned;
  AnalyserPatch patch(std::make_unique<engine_test::EngineBench>(engine_test::BenchConfig{}, std::move(owned)));
  patch.bench.FeedSine(patch.analyser, "Signal in", 46 * 44100.0 / 1024, 0.7);  // bin 46
  patch.bench.Start();

  std::atomic<bool> playing = true;
  std::latch started(1);
  std::thread audio([&] {
    patch.bench.ProcessHostBlock(patch.bench.GetHostBlockSize());
    started.count_down();
    while (playing.load()) patch.bench.ProcessHostBlock(patch.bench.GetHostBlockSize());
  });
  started.wait();
  const auto bitmap = platform::gfx::Bitmap::Create(128, 50);
  platform::gfx::Dc dc;
  dc.SelectObject(bitmap);
  std::size_t analyses = 0;
  while (analyses < 60) {
    analyses += application.RunQueued();
    patch.panel->Paint(dc, {128, 50}, &SkinManager::BuiltInSkin());
  }
  playing = false;
  audio.join();
  // The Hann window halves the sine's peak of 512 x 0.7.
  EXPECT_NEAR(patch.panel->GetDisplay().Linear(46), 10.0f * std::log10(0.7f * 256.0f * 0.008398438f), 0.01f);
}

}  // namespace
}  // namespace analysis_test
