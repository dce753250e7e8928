// The panel's tests: document objects that stand in for modules (a rect on the panel and a leaf
// visual that writes down what reaches it), a container in a fake document, the framework's
// factory installed for the test, and a root window of the panel's kind with the built-in skin
// that runs the commands of its menus at the menu's point, as the editor's view does.
#pragma once

#include <memory>
#include <string>

#include "document/container.h"
#include "document/document_fakes.h"
#include "gui/context_menu.h"
#include "gui/gui_fixtures.h"
#include "gui/panel_view.h"
#include "gui/panel_visual_factory.h"
#include "platform/gfx/dc.h"
#include "platform/ui/headless.h"
#include "skins/skin_manager.h"

namespace gui_test {

class StandIn;

class StandInVisual : public Leaf {
 public:
  explicit StandInVisual(StandIn& object);
  void OnLButtonDown(unsigned, int x, int y) override { log.push_back("down " + std::to_string(x) + "," + std::to_string(y)); }
  void BuildContextMenu(ContextMenu& menu, int x, int y) override {
    MenuTarget = this;
    log.push_back("menu " + std::to_string(x) + "," + std::to_string(y));
    menu.AppendMenu(platform::ui::MF_STRING, 34915, "Tweak");
  }
  void KeyChar(unsigned key, unsigned, unsigned) override { log.push_back("char " + std::to_string(key)); }
  // Listens to its object while open, as the framework's visuals do.
  void Open() override;
  Point GetPreferredSize() override;
  // Its object's colour over its client area, when it has one.
  void Draw(platform::gfx::Dc& dc) override;
};

// A module stand-in with a panel rect; its visual is a StandInVisual.
class StandIn : public CDocOb {
 public:
  explicit StandIn(Rect rect, Point preferred = {20, 20}) : rect(rect), preferred(preferred) {}
  ~StandIn() override { DetachAll(notify_code::kRemoved); }
  CVisualOb* CreateVisual(int viewKind) override {
    if (viewKind != 128) return nullptr;
    ++builds;
    return made = new StandInVisual(*this);
  }
  Rect GetViewRect(int viewKind) const override { return viewKind == 128 ? rect : Rect{}; }
  void SetViewRect(int viewKind, const Rect& r) override {
    if (viewKind != 128 || r == rect) return;
    rect = r;
    Notify(notify_code::kRectChanged, NotifyValue(128));
  }
  Rect rect;
  Point preferred;
  StandInVisual* made = nullptr;
  int builds = 0;
  platform::gfx::ColourRef colour = 0;
};

inline StandInVisual::StandInVisual(StandIn& object) : Leaf() {
  SetDocOb(&object);
  SetFlag(visual_flags::kTemporary, true);
}

inline Point StandInVisual::GetPreferredSize() { return static_cast<StandIn*>(GetDocOb())->preferred; }

inline void StandInVisual::Draw(platform::gfx::Dc& dc) {
  const platform::gfx::ColourRef colour = static_cast<StandIn*>(GetDocOb())->colour;
  if (colour != 0) dc.FillSolidRect(GetClientArea(), colour);
}

inline void StandInVisual::Open() {
  if (!GetDocOb()->HasListener(this)) GetDocOb()->AddListener(this);
  Leaf::Open();
}

// The root of a test panel: a window of the panel's kind with the built-in skin that passes the
// mouse and keys on to its visuals; a chosen command goes to the menu target at the menu's point.
class PanelRoot : public RelayingWindow {
 public:
  SkinInfo* GetSkin() override { return &SkinManager::BuiltInSkin(); }
  int GetViewType() const override { return 128; }
  void OnContextMenu(platform::ui::Window*, Point screenPoint) override {
    Point client = screenPoint;
    ScreenToClient(&client);
    ShowContextMenu(screenPoint, client);
  }
  void OnCommand(int id, int, platform::ui::Window*) override {
    CVisualOb* target = InMyTree(MenuTarget);
    if (target == nullptr) return;
    const Point origin = target->LocalToScreen({0, 0});
    target->OnMenuCommand(id, MenuPoint.x - origin.x, MenuPoint.y - origin.y);
    MenuTarget = nullptr;
  }
};

// A container of a fake document whose panel view the factory fills, on a root window of that
// size on the headless screen.
template <class Factory = PanelVisualFactory>
struct BasicPanelFixture {
  explicit BasicPanelFixture(Point size = {400, 200})
      : size(size), replaced(GetDocumentVisualFactory()), screen(size.x, size.y) {
    SetDocumentVisualFactory(&factory);
    container.SetDocument(&document);
    root.root = &screen.Root();
    root.SetDocOb(&container);
    root.SetRect({0, 0, size.x, size.y});
  }
  ~BasicPanelFixture() {
    root.Close();
    root.DeleteChildren();
    root.SetDocOb(nullptr);
    SetDocumentVisualFactory(replaced);
    // Neither may point into the deleted panel in the next test.
    CVisualOb::CaptureObject = nullptr;
    CVisualOb::FocusObject = nullptr;
  }
  // The container's view built into the root without a decorator (as the editor's), sized (as
  // the root unless told) and open.
  CMyView& OpenPanel() { return OpenPanel({0, 0, size.x, size.y}); }
  CMyView& OpenPanel(Rect viewRect) {
    root.SetFlag(visual_flags::kNoScrollDecorator, true);
    container.BuildWindow(&root);
    auto& view = dynamic_cast<CMyView&>(*root.children.front());
    view.SetRect(viewRect);
    root.Open();
    return view;
  }
  StandIn& Add(Rect rect) {
    auto object = std::make_unique<StandIn>(rect);
    StandIn& made = *object;
    container.AddChild(std::move(object));
    return made;
  }

  const Point size;
  DocumentVisualFactory* replaced;
  Factory factory;
  document_test::FakeDocument document;
  CContainer container;
  platform::ui::HeadlessScreen screen;
  PanelRoot root;
};

using PanelFixture = BasicPanelFixture<>;

}  // namespace gui_test
