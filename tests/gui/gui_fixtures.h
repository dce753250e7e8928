// Small visuals for the framework's tests: a painted group that keeps a child list, a leaf that
// records what reaches it, and a window object on a window of the headless screen.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "gui/paint_object.h"
#include "gui/wnd_ob.h"
#include "platform/ui/headless.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace gui_test {

// Children in a list (head on top), owned and deleted with the group.
template <class Base>
class WithChildren : public Base {
 public:
  using Base::Base;
  ~WithChildren() override { this->DeleteAllChildren(); }
  void DeleteChildren() { this->DeleteAllChildren(); }
  std::unique_ptr<VisualObIterator> NewChildIterator() override { return std::make_unique<it_visual_ob_list>(children); }
  template <class Child, class... Args>
  Child& Add(Rect rect, Args&&... args) {
    auto* child = new Child(std::forward<Args>(args)...);
    child->SetRect(rect);
    this->AddChild(child, false);
    return *child;
  }
  std::list<CVisualOb*> children;
};

class Group : public WithChildren<CPaintObject> {
 public:
  int grid = 1;
  int GetGridSize() const override { return grid; }
  std::vector<Rect> invalidated;
  void InvalidateArea(int left, int top, int right, int bottom) override {
    invalidated.push_back({left, top, right, bottom});
    CPaintObject::InvalidateArea(left, top, right, bottom);
  }
};

// Wants the mouse and writes down what it gets.
class Leaf : public CPaintObject {
 public:
  explicit Leaf(int layer = 100) : layer(layer) {}
  bool WantsMouse() const override { return wants; }
  int GetLayer() const override { return layer; }
  void OnLButtonDblClk(unsigned, int x, int y) override { log.push_back("double " + std::to_string(x) + "," + std::to_string(y)); }
  void OnMenuCommand(int id, int x, int y) override {
    log.push_back("command " + std::to_string(id) + " at " + std::to_string(x) + "," + std::to_string(y));
  }
  void OnMouseMove(unsigned, int x, int y) override { log.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
  void OnKeyDown(unsigned key, unsigned, unsigned) override { log.push_back("key down " + std::to_string(key)); }
  void OnKeyUp(unsigned key, unsigned, unsigned) override { log.push_back("key up " + std::to_string(key)); }
  std::string GetToolTipText() override { return "tip"; }
  bool wants = true;
  int layer;
  std::vector<std::string> log;
};

// A leaf of a chosen preferred size.
class Sized : public Leaf {
 public:
  explicit Sized(Point size = {10, 10}, VisualObFlags flags = 0) : preferred(size) { SetFlag(flags, true); }
  Point GetPreferredSize() override { return preferred; }
  Point preferred;
};

// The first child of the class (top layer first); null when none.
template <class Child>
Child* FirstChildOf(CVisualOb& parent) {
  std::unique_ptr<VisualObIterator> it = parent.NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    if (auto* child = dynamic_cast<Child*>(it->CurrentItem())) return child;
  }
  return nullptr;
}

// The children, top layer first.
inline std::vector<CVisualOb*> ChildrenOf(CVisualOb& parent) {
  std::vector<CVisualOb*> children;
  std::unique_ptr<VisualObIterator> it = parent.NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) children.push_back(it->CurrentItem());
  return children;
}

// The first visual in the tree below the visual (not the visual itself; depth first, top layer
// first) that the test accepts; null when none.
inline CVisualOb* FindBelow(CVisualOb& visual, const std::function<bool(CVisualOb&)>& wanted) {
  std::unique_ptr<VisualObIterator> it = visual.NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    if (wanted(*it->CurrentItem())) return it->CurrentItem();
    if (CVisualOb* found = FindBelow(*it->CurrentItem(), wanted)) return found;
  }
  return nullptr;
}

// The first visual of that class in the tree below the visual; null when none.
template <class Visual>
Visual* FindBelow(CVisualOb& visual) {
  return dynamic_cast<Visual*>(FindBelow(visual, [](CVisualOb& below) { return dynamic_cast<Visual*>(&below) != nullptr; }));
}

// Every visual of that class in the tree below the visual, in the order the tree walks (a parent
// before its children).
template <class Visual>
std::vector<Visual*> AllBelow(CVisualOb& visual) {
  std::vector<Visual*> found;
  std::unique_ptr<VisualObIterator> it = visual.NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    if (auto* one = dynamic_cast<Visual*>(it->CurrentItem())) found.push_back(one);
    for (Visual* below : AllBelow<Visual>(*it->CurrentItem())) found.push_back(below);
  }
  return found;
}

// The top left of the window's client area on the headless screen's buffer.
inline Point BufferOrigin(const platform::ui::Window& window) {
  Point origin{0, 0};
  window.ClientToScreen(&origin);
  return {origin.x - platform::ui::kHeadlessOrigin.x, origin.y - platform::ui::kHeadlessOrigin.y};
}

// A window object on a child window of the screen's root, its rect the window's.
class TestWindow : public platform::ui::Window, public WithChildren<CWndOb> {
 public:
  void Open() override {
    if (!platform::ui::IsWindow(this) && root != nullptr) Create({}, platform::ui::WS_CHILD | platform::ui::WS_VISIBLE, GetRect(), *root, 1);
    CWndOb::Open();
  }
  void OnPaint(platform::ui::PaintDc& dc) override { PaintWindow(dc); }
  bool OnToolTipNeedText(platform::ui::ToolTipNeedText& request) override { return CWndOb::OnToolTipNeedText(request); }
  platform::ui::Window* root = nullptr;
};

// A test window that passes the mouse and keys on to its visuals as the editor's view does.
class RelayingWindow : public TestWindow {
 public:
  void OnLButtonDown(unsigned flags, Point point) override {
    if (CVisualOb* target = FindObjectAt(point)) {
      const Point at = MapPointTo(*target, point);
      target->MouseDown(flags, at.x, at.y);
    }
  }
  void OnLButtonUp(unsigned flags, Point point) override { RelayMouseUp(flags, point.x, point.y); }
  void OnMouseMove(unsigned flags, Point point) override { RelayMouseMove(flags, point.x, point.y); }
  void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override { RelayKeyDown(vk, repeat, flags); }
  void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) override { RelayKeyUp(vk, repeat, flags); }
  void OnContextMenu(platform::ui::Window*, Point screenPoint) override {
    if (InMyTree(CaptureObject) != nullptr) return;
    Point client = screenPoint;
    ScreenToClient(&client);
    ShowContextMenu(screenPoint, client);
  }
};

}  // namespace gui_test
