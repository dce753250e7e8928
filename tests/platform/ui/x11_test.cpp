// The X11 backend on a real server (run under Xvfb): the window shows the buffer byte for byte,
// input arrives in editor coordinates, and closing leaves nothing behind.

#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include <X11/keysym.h>

#include "platform/gfx/colour.h"
#include "platform/ui/edit.h"
#include "platform/ui/menu.h"
#include "platform/ui/native_child.h"
#include "platform/ui/x11_backend.h"
#include "recording_window.h"
#include "support/x11_host.h"

namespace {

using namespace platform::ui;
using namespace ui_test;
using Log = std::vector<std::string>;

// The probe: a grey ramp with coloured children.
struct Probe {
  RecordingWindow a;
  RecordingWindow b;
  explicit Probe(Window& root) {
    a.Create(Solid(platform::gfx::Rgb(200, 30, 60)), WS_VISIBLE, {5, 5, 60, 40}, root, 1);
    b.Create(Solid(platform::gfx::Rgb(17, 180, 250)), WS_VISIBLE | WS_BORDER, {50, 30, 110, 70}, root, 2);
  }
};

struct Editor {
  std::unique_ptr<Screen> screen;
  X11Backend* backend = nullptr;
  Editor(XHost& host, bool shm, int width = 120, int height = 80) {
    std::string error;
    auto made = X11Backend::Open(host.Parent(), width, height, shm, &error);
    if (made == nullptr) {
      ADD_FAILURE() << error;
      return;
    }
    backend = made.get();
    const Point origin = made->ScreenOrigin();
    screen = Screen::Create(width, height, origin, std::move(made), {}, Solid(platform::gfx::Rgb(90, 90, 90)));
  }
  // Pumps until the server has answered, a few times over.
  void Settle(int rounds = 5) {
    for (int i = 0; i < rounds; ++i) {
      screen->Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
};

// A buffer's 0xRRGGBB pixel as a screen of the depth holds it: each channel's high bits, or the
// whole channel at the top of a wider one.
std::uint32_t OnScreen(std::uint32_t p, int depth) {
  switch (depth) {
    case 16: return (p >> 19 & 0x1F) << 11 | (p >> 10 & 0x3F) << 5 | (p >> 3 & 0x1F);
    case 30: return (p >> 16 & 0xFF) << 22 | (p >> 8 & 0xFF) << 12 | (p & 0xFF) << 2;
    default: return p;
  }
}

std::vector<std::uint32_t> Expected(const platform::gfx::Bitmap& bitmap, int depth) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) pixels.push_back(OnScreen(bitmap.Pixel(x, y), depth));
  }
  return pixels;
}

class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // Held for the whole run: a server whose last client leaves resets and refuses new ones for
    // a moment.
    static XHost keeper;
    if (!keeper.Connected()) GTEST_SKIP() << "no X display";
  }
};

TEST_F(X11Test, TheWindowShowsTheBufferByteForByte) {
  struct Case {
    int parentDepth;
    bool shm;
  };
  for (const Case c : {Case{0, true}, Case{0, false}, Case{32, true}}) {
    XHost host(c.parentDepth);
    Editor editor(host, c.shm);
    ASSERT_NE(editor.screen, nullptr);
    EXPECT_EQ(editor.backend->UsesSharedMemory(), c.shm);
    Probe probe(editor.screen->Root());
    editor.Settle();
    EXPECT_EQ(host.Grab(editor.backend->WindowId(), 120, 80), Expected(*editor.screen->Buffer(), host.ScreenDepth()))
        << "parent depth " << c.parentDepth << " shm " << c.shm;
  }
}

TEST_F(X11Test, InputArrivesInEditorCoordinates) {
  XHost host;
  Editor editor(host, true);
  Probe probe(editor.screen->Root());
  editor.Settle();
  // The parent sits at the root's origin; a's client starts at (5, 5).
  host.Move(42, 26);
  host.Button(1, true);
  editor.Settle();
  EXPECT_EQ(host.FocusWindow(), editor.backend->WindowId());
  probe.a.SetCapture();
  host.Move(300, 200);  // outside: the implicit grab keeps it coming
  host.Button(1, false);
  editor.Settle();
  ReleaseCapture();
  host.Move(20, 20);
  host.Button(4, true);
  host.Button(4, false);
  editor.Settle();
  EXPECT_EQ(probe.a.log, (Log{"move 0 37,21", "down 1 37,21", "move 1 295,195", "up 0 295,195", "move 0 15,15",
                              "wheel 120 0 20,20"}));
}

// The server's focus in the editor and the layer's on a, its log cleared.
void FocusA(XHost& host, Editor& editor, Probe& probe) {
  host.Move(20, 20);
  host.Button(1, true);
  host.Button(1, false);
  editor.Settle();
  probe.a.SetFocus();
  probe.a.log.clear();
}

TEST_F(X11Test, AHeldKeyRepeatsWithTheRepeatBit) {
  XHost host;
  Editor editor(host, true);
  Probe probe(editor.screen->Root());
  FocusA(host, editor, probe);
  host.Key(XK_a, true);
  // The server repeats on its own clock: hold until it has repeated twice (bounded, as a loaded
  // server may be slow to).
  const auto downsSoFar = [&] {
    return std::ranges::count_if(probe.a.log, [](const std::string& line) { return line.starts_with("keydown 0x41"); });
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (downsSoFar() < 3 && std::chrono::steady_clock::now() < until) editor.Settle(1);
  host.Key(XK_a, false);
  editor.Settle();
  int downs = 0;
  int ups = 0;
  for (const std::string& line : probe.a.log) {
    if (line.starts_with("keydown 0x41")) {
      EXPECT_EQ(line, downs == 0 ? "keydown 0x41 1 0x0" : "keydown 0x41 1 0x4000");
      ++downs;
    }
    if (line.starts_with("keyup 0x41")) ++ups;
  }
  EXPECT_GT(downs, 2);
  EXPECT_EQ(ups, 1);
}

// Another window takes the keyboard while a key is held: its release will go there, so the
// editor lets the key go at once.
TEST_F(X11Test, AKeyHeldWhenAnotherWindowTakesTheFocusGoesUp) {
  XHost host;
  Editor editor(host, true);
  Probe probe(editor.screen->Root());
  FocusA(host, editor, probe);
  const auto ups = [&] {
    return std::ranges::count_if(probe.a.log, [](const std::string& line) { return line.starts_with("keyup 0x51"); });
  };
  host.Key(XK_q, true);
  editor.Settle();
  ASSERT_EQ(ups(), 0);
  host.FocusParent();
  editor.Settle();
  EXPECT_EQ(ups(), 1);
  EXPECT_FALSE(editor.screen->KeyIsDown('Q'));
  host.Key(XK_q, false);
  editor.Settle();
  EXPECT_EQ(ups(), 1);
}

TEST_F(X11Test, TheKeysOfANumberGiveTheirCharacters) {
  XHost host;
  Editor editor(host, true);
  Probe probe(editor.screen->Root());
  FocusA(host, editor, probe);
  for (const unsigned long key : {XK_minus, XK_7, XK_period, XK_comma, XK_5}) {
    host.Key(key, true);
    host.Key(key, false);
  }
  editor.Settle();
  Log chars;
  for (const std::string& line : probe.a.log) {
    if (line.starts_with("char")) chars.push_back(line.substr(0, line.find(' ', 5)));
  }
  EXPECT_EQ(chars, (Log{"char 0x2D", "char 0x37", "char 0x2E", "char 0x2C", "char 0x35"}));
}

// The host's window takes the focus back while the pointer stays over the editor: the server
// still gives the editor the presses, but a release goes to the host's window once the pointer
// has left. The editor lets the key go at its next poll all the same, a modifier too (one held
// down for good would silence every key that ignores its combinations).
TEST_F(X11Test, AKeyLetGoWhileTheHostHasTheFocusGoesUpAtTheNextPoll) {
  const struct {
    unsigned long keysym;
    unsigned vk;
  } cases[] = {{XK_q, 'Q'}, {XK_Shift_L, VK_SHIFT}, {XK_slash, VK_PACKET}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vk);
    XHost host;
    Editor editor(host, true);
    Probe probe(editor.screen->Root());
    FocusA(host, editor, probe);
    host.FocusParent();
    editor.Settle();
    host.Move(20, 20);
    host.Key(c.keysym, true);
    editor.Settle();
    ASSERT_TRUE(editor.screen->KeyIsDown(c.vk)) << "pressed over the editor";
    host.Move(300, 300);  // beyond the host's window too
    host.Key(c.keysym, false);
    editor.Settle();
    EXPECT_FALSE(editor.screen->KeyIsDown(c.vk));
    char up[32];
    std::snprintf(up, sizeof up, "keyup 0x%X", c.vk);
    EXPECT_EQ(std::ranges::count_if(probe.a.log, [&](const std::string& line) { return line.starts_with(up); }), 1);
  }
}

// Every character a key types reaches the focused field as its byte of code page 1252: the
// punctuation the key table lacks, Shift's second level, Latin-1, the code page's own letters
// above 0x7F on keys of their own; a character the code page lacks types nothing. Backspace,
// which the table names, still deletes.
TEST_F(X11Test, EveryCharacterAKeyTypesReachesTheFocusedField) {
  XHost host;
  Editor editor(host, true);
  Edit field;
  ASSERT_TRUE(field.Create(0, {0, 0, 120, 20}, editor.screen->Root(), 1));
  host.Move(20, 10);
  host.Button(1, true);
  host.Button(1, false);
  editor.Settle();
  field.SetFocus();
  host.Type(U"samples/kick_01 (hard).wav");
  host.Type(U"!:;@[]\\");
  host.Type(U"\u00e9\u00df\u20ac\u0160\u0416x");
  host.Key(XK_BackSpace, true);
  host.Key(XK_BackSpace, false);
  editor.Settle();
  EXPECT_EQ(field.GetWindowText(), "samples/kick_01 (hard).wav!:;@[]\\\xE9\xDF\x80\x8A");
}

// The SysV segments this process made that still exist (other processes make theirs).
int SharedSegments() {
  shm_info summary{};
  const int highest = shmctl(0, SHM_INFO, reinterpret_cast<shmid_ds*>(&summary));
  int count = 0;
  for (int index = 0; index <= highest; ++index) {
    shmid_ds segment{};
    if (shmctl(index, SHM_STAT, &segment) >= 0 && segment.shm_cpid == getpid()) ++count;
  }
  return count;
}

TEST_F(X11Test, ClosingLeavesNothingBehind) {
  XHost host;
  const int segments = SharedSegments();
  for (int i = 0; i < 20; ++i) {
    Editor editor(host, i % 2 == 0);
    Probe probe(editor.screen->Root());
    editor.Settle(1);
    EXPECT_EQ(X11Backend::Connections(), 1);
  }
  EXPECT_EQ(host.Children(), 0u);
  EXPECT_EQ(X11Backend::Connections(), 0);
  EXPECT_EQ(SharedSegments(), segments);
}

TEST_F(X11Test, AHostThatDestroysItsWindowFirstGetsNoError) {
  XHost::CountErrors();
  {
    XHost host;
    Editor editor(host, true);
    editor.Settle(1);
    host.DestroyParent();
    editor.Settle();
    EXPECT_TRUE(editor.backend->Lost());
  }
  EXPECT_EQ(XHost::ErrorsSeen(), 0);
  EXPECT_EQ(X11Backend::Connections(), 0);
}

// xkill on the editor (or the server gone): the next call on the connection finds it broken,
// whichever it is, the editor is lost and closes, and the process goes on.
TEST_F(X11Test, AKilledConnectionLosesTheEditorAndTheProcessGoesOn) {
  XHost host;
  struct Case {
    const char* name;
    std::function<void(Editor&)> call;  // the first calls after the kill, before the close
  };
  const Case cases[] = {
      {"idle", [](Editor& editor) { editor.Settle(); }},
      {"paint", [](Editor& editor) {
         editor.screen->Root().InvalidateRect(nullptr);
         editor.screen->PaintAndPresent();
         editor.screen->Pump();
       }},
      {"close at once", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor editor(host, true);
    ASSERT_NE(editor.screen, nullptr);
    Probe probe(editor.screen->Root());
    editor.Settle(1);
    host.KillClientOf(editor.backend->WindowId());
    if (c.call) {
      c.call(editor);
      EXPECT_TRUE(editor.backend->Lost());
    }
    editor.screen.reset();
    EXPECT_EQ(X11Backend::Connections(), 0);
    EXPECT_EQ(host.Children(), 0u);
  }
  Editor again(host, true);
  EXPECT_NE(again.screen, nullptr) << "a new editor after the lost ones";
}

// The buffer with the native child's background over the part of it that shows (buffer coordinates).
std::vector<std::uint32_t> WithNative(const platform::gfx::Bitmap& buffer, const platform::gfx::Region& native,
                                      int depth) {
  std::shared_ptr<platform::gfx::Bitmap> copy = platform::gfx::Bitmap::Create(buffer.Width(), -buffer.Height());
  const std::uint32_t window = platform::gfx::PixelOf(platform::gfx::GetSysColor(platform::gfx::kColourWindow));
  for (int y = 0; y < buffer.Height(); ++y) {
    for (int x = 0; x < buffer.Width(); ++x) copy->Row(y)[x] = native.Contains({x, y}) ? window : buffer.Pixel(x, y);
  }
  return Expected(*copy, depth);
}

TEST_F(X11Test, ANativeChildShowsWhereItsWindowShowsAndPopupsAndScrollingCutIt) {
  XHost host;
  const int depth = host.ScreenDepth();
  Editor editor(host, true);
  ASSERT_NE(editor.screen, nullptr);
  RecordingWindow frame;
  frame.Create(Solid(platform::gfx::Rgb(200, 30, 60)), WS_VISIBLE, {10, 5, 110, 75}, editor.screen->Root(), 1);
  NativeChildWindow child;
  ASSERT_TRUE(child.Create(Solid(platform::gfx::Rgb(17, 180, 250)), WS_VISIBLE, {10, 10, 90, 60}, frame, 88));
  EXPECT_NE(child.Handle(), 0u);
  editor.Settle();
  using platform::gfx::Region;
  const Region whole(Rect{20, 15, 100, 65});
  EXPECT_EQ(host.Grab(editor.backend->WindowId(), 120, 80), WithNative(*editor.screen->Buffer(), whole, depth));

  Menu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 1, "Over");
  menu.TrackPopupMenu(TPM_LEFTALIGN, editor.backend->ScreenOrigin().x + 30, editor.backend->ScreenOrigin().y + 20,
                      &frame);
  editor.Settle();
  const Rect menuArea = editor.screen->Popups().back()->Area();
  EXPECT_EQ(host.Grab(editor.backend->WindowId(), 120, 80),
            WithNative(*editor.screen->Buffer(), whole.Subtract(Region(menuArea)), depth));
  editor.screen->Popups().back()->Close();

  frame.ScrollWindow(-30, 0);
  editor.Settle();
  EXPECT_EQ(host.Grab(editor.backend->WindowId(), 120, 80),
            WithNative(*editor.screen->Buffer(), Region(Rect{10, 15, 70, 65}), depth));
  frame.ShowWindow(false);
  editor.Settle();
  EXPECT_EQ(host.Grab(editor.backend->WindowId(), 120, 80), Expected(*editor.screen->Buffer(), depth));
}

TEST_F(X11Test, AForeignCallOnWindowsTheHostDestroyedFirstEndsNothing) {
  // The host's close may come before or after the editor read the destruction.
  for (const bool settled : {true, false}) {
    SCOPED_TRACE(settled ? "destruction read" : "destruction not read yet");
    XHost::CountErrors();
    XHost host;
    Editor editor(host, true);
    NativeChildWindow child;
    ASSERT_TRUE(child.Create({}, WS_VISIBLE, {0, 0, 50, 50}, editor.screen->Root(), 88));
    editor.Settle(1);
    const int before = XHost::ErrorsSeen();
    host.DestroyParent();
    if (settled) {
      editor.Settle();
      ASSERT_TRUE(editor.backend->Lost());
    }
    // The plug-in's close on its own connection, on windows that are gone.
    XHost plugin;
    child.RunForeign([&] { plugin.DestroyWindow(child.Handle()); });
    EXPECT_EQ(XHost::ErrorsSeen(), before);
    EXPECT_TRUE(editor.backend->Lost());
    // The handler before is back.
    plugin.DestroyWindow(child.Handle());
    EXPECT_EQ(XHost::ErrorsSeen(), before + 1);
  }
}

// A plug-in's editor opened from a click installs its own error handler there.
class InstallsAnErrorHandler : public RecordingWindow {
 public:
  void OnLButtonDown(unsigned, Point) override { XHost::CountErrors(); }
};

TEST_F(X11Test, AnErrorHandlerInstalledByAWindowHandlerStaysInstalled) {
  XHost host;
  Editor editor(host, true);
  InstallsAnErrorHandler window;
  window.Create(Solid(platform::gfx::Rgb(200, 30, 60)), WS_VISIBLE, {0, 0, 120, 80}, editor.screen->Root(), 1);
  editor.Settle(1);
  XHost::IgnoreErrors();
  host.Move(20, 20);
  host.Button(1, true);
  host.Button(1, false);
  editor.Settle();
  const int before = XHost::ErrorsSeen();
  host.DestroyWindow(0x7FFFFFF);
  EXPECT_EQ(XHost::ErrorsSeen(), before + 1);
}

TEST_F(X11Test, AParentThatIsGoneMakesOpenFailCleanly) {
  std::string error;
  EXPECT_EQ(X11Backend::Open(0x7FFFFFF, 10, 10, true, &error), nullptr);
  EXPECT_EQ(error, "the host's window is gone");
  EXPECT_EQ(X11Backend::Connections(), 0);
}

}  // namespace
