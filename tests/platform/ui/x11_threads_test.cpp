// The X11 backend beside a host's own X thread, on a real server (run under Xvfb, and in the
// thread-sanitizer tree): the editor opens, shows and closes while the host's thread meets errors
// of its own requests, and each of those reaches the host's handler once.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <latch>
#include <memory>
#include <string>
#include <thread>

#include "platform/gfx/colour.h"
#include "platform/ui/x11_backend.h"
#include "recording_window.h"
#include "support/x11_host.h"

namespace {

using platform::ui::Point;
using platform::ui::Screen;
using platform::ui::X11Backend;
using ui_test::Solid;

std::atomic<int> g_hostErrors{0};

int CountHostError(Display*, XErrorEvent*) {
  g_hostErrors.fetch_add(1);
  return 0;
}

TEST(X11ThreadsTest, AHostThreadMeetsXErrorsWhileTheEditorOpensShowsAndCloses) {
  ui_test::XHost host;
  if (!host.Connected()) GTEST_SKIP() << "no X display";
  Display* hostThreadsDisplay = XOpenDisplay(nullptr);
  ASSERT_NE(hostThreadsDisplay, nullptr);
  const XErrorHandler before = XSetErrorHandler(CountHostError);

  std::latch start(2);
  std::atomic<bool> editorDone{false};
  std::atomic<int> requests{0};
  int missed = 0;  // requests whose error the host's handler did not hear exactly once
  std::thread hostThread([&] {
    start.arrive_and_wait();
    while (!editorDone.load()) {
      const int heard = g_hostErrors.load();
      XDestroyWindow(hostThreadsDisplay, 0x7FFFFFF);
      XSync(hostThreadsDisplay, False);
      ++requests;
      if (g_hostErrors.load() != heard + 1) ++missed;
    }
  });

  start.arrive_and_wait();
  int opened = 0;
  // Twenty editors, and on until the host's thread has met errors beside them.
  for (int i = 0; i < 20 || requests.load() < 20; ++i) {
    std::string error;
    auto backend = X11Backend::Open(host.Parent(), 120, 80, i % 2 == 0, &error);
    if (backend == nullptr) {
      ADD_FAILURE() << error;
      break;
    }
    ++opened;
    const Point origin = backend->ScreenOrigin();
    auto screen = Screen::Create(120, 80, origin, std::move(backend), {}, Solid(platform::gfx::Rgb(90, 90, 90)));
    screen->Pump();
    screen->Root().InvalidateRect(nullptr);
    screen->PaintAndPresent();
    screen->Pump();
  }
  editorDone.store(true);
  hostThread.join();

  EXPECT_GE(opened, 20);
  EXPECT_EQ(missed, 0) << "of " << requests.load();
  EXPECT_EQ(g_hostErrors.load(), requests.load());
  EXPECT_EQ(XSetErrorHandler(before), CountHostError);
  EXPECT_EQ(X11Backend::Connections(), 0);
  XCloseDisplay(hostThreadsDisplay);
}

}  // namespace
