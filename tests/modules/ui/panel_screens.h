// Self-drawing panels on a panel of the headless screen with the built-in skin (or none): one
// owner's window alone at the rect asked for, with the keys' focus; or modules' boxes, made by
// the plug-in's visual factory, as the editor's panel shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/doc_ob.h"
#include "document/document_services.h"
#include "document/visual_factory.h"
#include "gui/gui_fixtures.h"
#include "gui/owner_drawn.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/ui/headless.h"
#include "skins/anim_bitmap.h"
#include "skins/skin_info.h"
#include "skins/skin_manager.h"
#include "widgets/widget_visual_factory.h"

namespace panel_test {

using gui_test::AllBelow;
using gui_test::FindBelow;

class SkinnedPanel : public gui_test::RelayingWindow {
 public:
  SkinInfo* GetSkin() override { return skinned ? &SkinManager::BuiltInSkin() : nullptr; }
  int GetViewType() const override { return 128; }
  bool skinned = true;
};

// The skin's panel background tiled under everything, as the editor's panel has it; the window
// colour without one.
class SkinBackground : public CPaintObject {
 public:
  void Draw(platform::gfx::Dc& dc) override {
    SkinInfo* skin = GetSkin();
    const std::shared_ptr<CAnimBitmap> image = skin != nullptr ? skin->GetImage("background", 0) : nullptr;
    const std::shared_ptr<platform::gfx::Bitmap> tile = image != nullptr ? image->GetGdiBitmap() : nullptr;
    if (tile == nullptr || tile->Width() <= 0 || tile->Height() <= 0) {
      FillWindowBackground(dc);
      return;
    }
    platform::gfx::Dc memory;
    memory.SelectObject(tile);
    const Rect area = GetClientArea();
    for (std::int64_t y = area.top; y < area.bottom; y += tile->Height()) {
      for (std::int64_t x = area.left; x < area.right; x += tile->Width()) {
        dc.BitBlt(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), tile->Width(), tile->Height(), memory, 0, 0);
      }
    }
    memory.SelectObject(std::shared_ptr<platform::gfx::Bitmap>());
  }
};

// The pixels of the screen's rect, painted afresh.
inline std::shared_ptr<platform::gfx::Bitmap> ScreenShot(platform::ui::HeadlessScreen& screen, const Rect& r) {
  screen.Get().PaintAll();
  screen.Pump();
  auto shot = platform::gfx::Bitmap::Create(static_cast<std::int32_t>(r.Width()), static_cast<std::int32_t>(r.Height()));
  for (int y = 0; y < r.Height(); ++y) {
    for (int x = 0; x < r.Width(); ++x) shot->Row(y)[x] = screen.Snapshot().Pixel(r.left + x, r.top + y);
  }
  return shot;
}

struct OwnerDrawnScreen {
  OwnerDrawnScreen(hasOwnerDrawn& owner, Rect rect, bool skinned = true) {
    panel.skinned = skinned;
    panel.root = &screen.Root();
    panel.SetRect({0, 0, 400, 200});
    window = &owner.CreateOwnerDrawnWindow(panel);
    window->SetRect(rect);
    panel.Open();
    window->SetFocus();
    screen.Pump();
  }
  ~OwnerDrawnScreen() {
    panel.Close();
    panel.DeleteChildren();
  }
  OwnerDrawnScreen(const OwnerDrawnScreen&) = delete;
  OwnerDrawnScreen& operator=(const OwnerDrawnScreen&) = delete;

  // The window's pixels, painted afresh.
  std::shared_ptr<platform::gfx::Bitmap> Shot() { return ScreenShot(screen, window->GetRect()); }
  platform::ui::HeadlessScreen screen{400, 200};
  SkinnedPanel panel;
  CMyOwnerDrawn* window = nullptr;
};

struct BoxedPanel {
  explicit BoxedPanel(CDocOb& module) : BoxedPanel(std::vector<CDocOb*>{&module}) {}
  // Each module's box at its panel rect, on a panel of that size.
  explicit BoxedPanel(const std::vector<CDocOb*>& modules, Point size = {400, 200})
      : replaced(GetDocumentVisualFactory()), screen(size.x, size.y) {
    SetDocumentVisualFactory(&factory);
    panel.root = &screen.Root();
    panel.SetRect({0, 0, size.x, size.y});
    for (CDocOb* module : modules) {
      CVisualOb* made = module->CreateVisual(view_kind::kPanel);
      panel.AddChild(made, false);
      if (box == nullptr) box = made;
    }
    panel.Add<SkinBackground>({0, 0, size.x, size.y});
    panel.Open();
    screen.Pump();
  }
  ~BoxedPanel() {
    panel.Close();
    panel.DeleteChildren();
    SetDocumentVisualFactory(replaced);
  }
  BoxedPanel(const BoxedPanel&) = delete;
  BoxedPanel& operator=(const BoxedPanel&) = delete;

  CMyOwnerDrawn* Window() { return FindBelow<CMyOwnerDrawn>(panel); }
  // The first module's window on the screen.
  Rect WindowRect() { return Window()->GetRectInWindow(); }
  // The panel's pixels, painted afresh.
  const platform::gfx::Bitmap& Shot() {
    screen.Get().PaintAll();
    screen.Pump();
    return screen.Snapshot();
  }
  // A click at the middle of the visual, and the pump that delivers it.
  void Click(CVisualOb& visual) {
    const Rect r = visual.GetRectInWindow();
    screen.Click(static_cast<std::int32_t>(r.left + r.Width() / 2), static_cast<std::int32_t>(r.top + r.Height() / 2));
    screen.Pump();
  }

  DocumentVisualFactory* replaced;
  WidgetVisualFactory factory;
  platform::ui::HeadlessScreen screen;
  SkinnedPanel panel;
  CVisualOb* box = nullptr;  // the first module's, owned by the panel
};

}  // namespace panel_test
