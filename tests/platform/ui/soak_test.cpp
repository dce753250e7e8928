// Random input against windows whose handlers make, move, destroy (themselves, their parent),
// capture, focus, scroll, time, and open menus, message boxes and modal dialogs (with such
// windows inside): a bounded run that must stay consistent (and clean under the sanitizers).

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "platform/ui/dialog.h"
#include "platform/ui/headless.h"
#include "platform/ui/message_box.h"
#include "recording_window.h"

namespace {

using namespace platform::ui;
using namespace ui_test;

// Declared ahead because each window keeps a reference to the soak, whose own body needs the
// window type.
class Soak;

// Each handler may do anything, including destroying its own window, so nothing here touches the
// window after the action returns. The soak owns these objects and outlives them, which keeps the
// reference valid.
class ChaosWindow : public Window {
 public:
  ChaosWindow(Soak& soak) : m_soak(soak) {}
  void OnPaint(PaintDc& dc) override;
  void OnLButtonDown(unsigned, Point) override { Act(); }
  void OnLButtonUp(unsigned, Point) override { Act(); }
  void OnMouseMove(unsigned, Point) override { Act(); }
  bool OnMouseWheel(unsigned, int, Point) override {
    Act();
    return false;
  }
  void OnKeyDown(unsigned, unsigned, unsigned) override { Act(); }
  void OnChar(unsigned, unsigned, unsigned) override { Act(); }
  void OnTimer(unsigned) override { Act(); }
  void OnCommand(int, int, Window*) override { Act(); }
  void OnVScroll(int, int, Window*) override { Act(); }
  void OnContextMenu(Window*, Point) override { Act(); }
  void OnSetFocus(Window*) override { Act(); }
  void OnKillFocus(Window*) override { Act(); }

 private:
  void Act();
  Soak& m_soak;
};

class Soak {
 public:
  // Declared first and so destroyed last: dialogs and windows still held at the end go before the
  // screen they belong to.
  HeadlessScreen screen{200, 150, Solid(platform::gfx::Rgb(255, 255, 255))};
  // The one source of chance for both the outside steps and the handlers. The fixed seed makes a
  // run repeatable with the same standard library, so one extra draw anywhere changes all that
  // follows.
  std::mt19937 random{20261215};
  // Handlers add to this list while other windows' handlers are on the stack. The pointers keep
  // each object at its address when the vector grows. Handlers destroy windows but do not erase
  // the objects; that is left to Step.
  std::vector<std::unique_ptr<ChaosWindow>> windows;
  std::vector<std::unique_ptr<Dialog>> dialogs;
  int acts = 0;  // handler actions taken
  int dialogEnds = 0;

  // Answers 0 to n - 1, so n must be at least 1. Callers that pick from a list check first that it
  // is not empty.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
  // The corner may lie up to 20 pixels outside the 200 by 150 screen on any side, and width or
  // height may be 0, so empty and wholly hidden windows occur as well.
  Rect AnyRect() {
    const int x = Below(240) - 20;
    const int y = Below(190) - 20;
    return {x, y, x + Below(120), y + Below(100)};
  }
  // The root is in the list from the start, so there is always something to pick. Objects whose
  // window is already destroyed are passed over.
  Window* AnyLiving() {
    std::vector<Window*> living{&screen.Root()};
    for (const auto& w : windows) {
      if (IsWindow(w.get())) living.push_back(w.get());
    }
    return living[static_cast<std::size_t>(Below(static_cast<int>(living.size())))];
  }
  void Make(Window& parent) {
    // Bounds the growth, since handlers can make windows that make more. Destroyed windows count
    // too until Step sweeps them out.
    if (windows.size() > 60) return;
    windows.push_back(std::make_unique<ChaosWindow>(*this));
    const std::uint32_t style = WS_VISIBLE | (Below(3) == 0 ? WS_BORDER : 0) | (Below(4) == 0 ? WS_VSCROLL : 0);
    windows.back()->Create(Below(2) == 0 ? WindowClass{} : Solid(platform::gfx::Rgb(Below(256), 0, 200)), style,
                           AnyRect(), parent, Below(100));
  }

  void OpenDialog() {
    // Ended dialogs keep their place in the count until Step deletes one, so a full list stops new
    // ones for a while.
    if (dialogs.size() > 6) return;
    dialogs.push_back(std::make_unique<Dialog>());
    // Refers to the dialog object, not to the vector's slot, so it stays good if the vector grows.
    Dialog& dialog = *dialogs.back();
    dialog.Create(screen.Get(), Below(2) == 0 ? "" : "Soak", {Below(150), Below(120)});
    for (int i = Below(3); i > 0; --i) Make(dialog);
    dialog.Show([this](int) { ++dialogEnds; });
  }
  // May pick a dialog that has already ended, so EndDialog is also tried on those.
  Dialog* AnyDialog() { return dialogs.empty() ? nullptr : dialogs[static_cast<std::size_t>(Below(static_cast<int>(dialogs.size())))].get(); }

  // Inside a handler: anything a panel might do, to this window or another.
  void Act(Window& self) {
    ++acts;
    Window* other = AnyLiving();
    switch (Below(18)) {
      case 0: Make(self); break;
      case 1: self.DestroyWindow(); break;
      // The root is left out here, and in the moves and hides below, because the screen and the
      // later steps depend on it.
      case 2: if (self.GetParent() != nullptr && self.GetParent() != &screen.Root()) self.GetParent()->DestroyWindow(); break;
      case 3: self.SetCapture(); break;
      case 4: ReleaseCapture(); break;
      case 5: other->SetFocus(); break;
      case 6: self.SetTimer(static_cast<unsigned>(Below(3)), static_cast<unsigned>(Below(200))); break;
      case 7: self.KillTimer(static_cast<unsigned>(Below(3))); break;
      case 8: self.ScrollWindow(Below(41) - 20, Below(41) - 20); break;
      case 9: if (other != &screen.Root()) other->MoveWindow(AnyRect()); break;
      case 10: if (other != &screen.Root()) other->ShowWindow(Below(4) != 0); break;
      case 11: {
        // The minimum may exceed the maximum and the position may lie outside both, so
        // SetScrollInfo also gets values that do not fit together.
        ScrollInfo info;
        info.min = Below(50);
        info.max = Below(200);
        info.page = static_cast<unsigned>(Below(100));
        info.pos = Below(300) - 50;
        self.SetScrollInfo(SB_VERT, info);
        break;
      }
      case 12: {
        Menu menu;
        menu.CreatePopupMenu();
        // The count may be 0, so an empty menu is tracked too. The Menu itself ends with this case
        // while its popup may still be open.
        for (int i = Below(30); i > 0; --i) menu.AppendMenu(Below(5) == 0 ? MF_SEPARATOR : MF_STRING, static_cast<unsigned>(i), "item");
        Point at{Below(300) - 50, Below(250) - 50};
        self.ClientToScreen(&at);
        menu.TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, &self);
        break;
      }
      // One in eight on top of one in 18: a message box takes all input until it is closed, so
      // frequent ones would keep the other handlers from running.
      case 13: if (Below(8) == 0) MessageBox(&self, "soak", "Orvanta", MB_ICONEXCLAMATION); break;
      case 14: self.UpdateWindow(); break;
      case 15: OpenDialog(); break;
      case 16: if (Dialog* dialog = AnyDialog()) dialog->EndDialog(Below(3)); break;
      default: other->InvalidateRect(nullptr, Below(2) == 0); break;
    }
  }

  // From the outside, between handlers.
  void Step() {
    switch (Below(15)) {
      case 0: screen.Move(Below(240) - 20, Below(190) - 20); break;
      case 1: screen.Press(static_cast<MouseButton>(Below(3))); break;
      case 2: screen.Release(static_cast<MouseButton>(Below(3))); break;
      case 3: screen.Wheel(Below(5) - 2); break;
      case 4: screen.KeyDown(static_cast<unsigned>(Below(256))); break;
      case 5: screen.KeyUp(static_cast<unsigned>(Below(256))); break;
      case 6: screen.Step(static_cast<std::uint32_t>(Below(700))); break;
      case 7:
        // Removes only objects whose window is gone, which makes room under the limit in Make. The
        // loop after it runs down to 0 inclusive, so one to four windows are tried.
        std::erase_if(windows, [](const auto& w) { return !IsWindow(w.get()); });
        for (int i = Below(4); i >= 0; --i) Make(*AnyLiving());
        break;
      case 8: {
        // A window object deleted while it may still be linked.
        if (windows.empty()) break;
        // Unlike the sweep above, this may delete an object whose window is alive and has
        // children, focus or capture.
        windows.erase(windows.begin() + Below(static_cast<int>(windows.size())));
        break;
      }
      case 10: screen.Key(VK_ESCAPE); break;  // closes a box or a menu
      // Menus hold at most 29 items, so positions up to 39 also ask for ones that do not exist.
      case 9: if (MenuPopup* menu = TrackedMenu(); menu != nullptr) screen.ChooseMenuPosition(static_cast<std::size_t>(Below(40))); break;
      case 11:
        // A dialog object deleted, open, ending or ended.
        if (!dialogs.empty() && Below(20) == 0) dialogs.erase(dialogs.begin() + Below(static_cast<int>(dialogs.size())));
        break;
      case 12: screen.Key(Below(2) == 0 ? VK_TAB : VK_RETURN); break;
      default: screen.Pump(); break;
    }
  }

  // Each child must name as its parent the window that lists it. A failed ASSERT leaves only the
  // current level of the recursion; the callers go on.
  void CheckTree(const Window& window) {
    for (const Window* child : window.Children()) {
      ASSERT_EQ(child->GetParent(), &window);
      CheckTree(*child);
    }
  }
};

void ChaosWindow::OnPaint(PaintDc& dc) {
  Rect client;
  GetClientRect(&client);
  dc.FillSolidRect(client.left, client.top, 3, 3, platform::gfx::Rgb(0, 0, 0));
  // Only one paint in ten acts, as many actions cause further paints. The drawing is done first
  // because the action may destroy this window.
  if (m_soak.Below(10) == 0) m_soak.Act(*this);
}

void ChaosWindow::Act() {
  // Half the messages do nothing, so the input also reaches windows that stay as they are.
  if (m_soak.Below(2) == 0) m_soak.Act(*this);
}

TEST(UiSoak, RandomInputAndHandlersThatRebuildTheTreeStayConsistent) {
  Soak soak;
  for (int i = 0; i < 8; ++i) soak.Make(soak.screen.Root());
  for (int step = 0; step < 100000; ++step) {
    soak.Step();
    // The walk visits the whole tree, so it runs at every 500th step, 200 times in all, and once
    // more after the last pump.
    if (step % 500 == 0) soak.CheckTree(soak.screen.Root());
  }
  soak.screen.Pump();
  soak.CheckTree(soak.screen.Root());
  // Both counts guard against a run that passes because little happened, for instance with a box
  // left open that swallows the input.
  EXPECT_GT(soak.acts, 1000) << "the handlers ran often enough to matter";
  EXPECT_GT(soak.dialogEnds, 20) << "dialogs came and went";
}

}  // namespace
