#pragma once
// The base of everything drawn on a panel or in the structure view. Visuals form a tree: one
// parent (null at the root, a window object) and children reached through NewChildIterator,
// the head of a child list being the top layer. A visual with a document object shows and
// edits that object's rectangle for the visual's view kind. Window thread only.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "document/geometry.h"
#include "document/iterator.h"
#include "document/notifier.h"

namespace platform::gfx {
class Dc;
}
namespace platform::ui {
class Window;
}

class CDocOb;
class CWndOb;
class ContextMenu;
class DocumentServices;
class SkinInfo;
class generic_parameter;

namespace visual_flags {
inline constexpr std::uint32_t kButtonFace = 0x2;  // a module box fills its area
inline constexpr std::uint32_t kCentreInCell = 0x4;
inline constexpr std::uint32_t kOpen = 0x8;
inline constexpr std::uint32_t kFillCellWidth = 0x10;
inline constexpr std::uint32_t kThickBorder = 0x20;
inline constexpr std::uint32_t kReadOnly = 0x40;
inline constexpr std::uint32_t kPanelMark = 0x80;
inline constexpr std::uint32_t kTemporary = 0x100;
inline constexpr std::uint32_t kMovable = 0x200;
inline constexpr std::uint32_t kLocked = 0x400;
inline constexpr std::uint32_t kFillCellHeight = 0x800;
inline constexpr std::uint32_t kHollow = 0x1000;
inline constexpr std::uint32_t kMenuFromParent = 0x2000;
inline constexpr std::uint32_t kHasToolTip = 0x4000;
inline constexpr std::uint32_t kCanTakeFocus = 0x10000;
inline constexpr std::uint32_t kRepaintAfterSetRect = 0x40000;
inline constexpr std::uint32_t kToolTipFromParent = 0x80000;
inline constexpr std::uint32_t kNoScrollDecorator = 0x100000;
inline constexpr std::uint32_t kAutoSize = 0x200000;
}  // namespace visual_flags
using VisualObFlags = std::uint32_t;

// Commands of popup menus that document objects handle themselves, not their parents.
inline constexpr int kFirstParentMenuCommand = 32908;
inline constexpr int kLastParentMenuCommand = 33908;
// The program list popup: item i has command kFirstProgramMenuItem + i.
inline constexpr int kFirstProgramMenuItem = 34927;
inline constexpr int kLastProgramMenuItem = 35127;
inline constexpr const char* kLockedLayoutText =
    "Orvanta is in 'Locked' Mode.  To make changes, first un-select menu 'Edit->Lock Layout'.";

class CVisualOb;

// The child iterators: the document model's iterator with the list operations visuals use.
class VisualObIterator : public GenericIterator<CVisualOb> {
 public:
  // Answers the item taken out (null when done); the next one becomes current.
  virtual CVisualOb* RemoveCurrent() = 0;
  // Moves to the item; IsDone when it is not there.
  virtual void Find(CVisualOb* item) = 0;
  virtual void AddHead(CVisualOb* item) = 0;
  virtual void AddTail(CVisualOb* item) = 0;
  // Before the current item; at the tail when done.
  virtual void InsertBefore(CVisualOb* item) = 0;
  virtual void Last() = 0;
  virtual void Prev() = 0;
};

class it_visual_ob_list_empty final : public VisualObIterator {
 public:
  void First() override {}
  void Next() override {}
  bool IsDone() const override { return true; }
  CVisualOb* CurrentItem() override { return nullptr; }
  CVisualOb* RemoveCurrent() override { return nullptr; }
  void Find(CVisualOb*) override {}
  void AddHead(CVisualOb*) override {}
  void AddTail(CVisualOb*) override {}
  void InsertBefore(CVisualOb*) override {}
  void Last() override {}
  void Prev() override {}
};

// Walks an ordered list, head (top layer) first.
class it_visual_ob_list final : public VisualObIterator {
 public:
  explicit it_visual_ob_list(std::list<CVisualOb*>& list) : m_list(list), m_at(list.begin()) {}
  void First() override { m_at = m_list.begin(); }
  void Next() override {
    if (m_at != m_list.end()) ++m_at;
  }
  bool IsDone() const override { return m_at == m_list.end(); }
  CVisualOb* CurrentItem() override { return *m_at; }
  CVisualOb* RemoveCurrent() override {
    if (m_at == m_list.end()) return nullptr;
    CVisualOb* item = *m_at;
    m_at = m_list.erase(m_at);
    return item;
  }
  void Find(CVisualOb* item) override;
  void AddHead(CVisualOb* item) override { m_list.push_front(item); }
  void AddTail(CVisualOb* item) override { m_list.push_back(item); }
  void InsertBefore(CVisualOb* item) override { m_list.insert(m_at, item); }
  void Last() override { m_at = m_list.empty() ? m_list.end() : std::prev(m_list.end()); }
  void Prev() override { m_at = m_at == m_list.begin() ? m_list.end() : std::prev(m_at); }

 private:
  std::list<CVisualOb*>& m_list;
  std::list<CVisualOb*>::iterator m_at;
};

// Walks one child slot (null: empty); adding fills the slot, removing empties it.
class it_visual_ob_single final : public VisualObIterator {
 public:
  explicit it_visual_ob_single(CVisualOb*& slot) : m_slot(slot) {}
  void First() override { m_done = m_slot == nullptr; }
  void Next() override { m_done = true; }
  bool IsDone() const override { return m_done; }
  CVisualOb* CurrentItem() override { return m_slot; }
  CVisualOb* RemoveCurrent() override {
    CVisualOb* item = m_done ? nullptr : m_slot;
    m_slot = nullptr;
    m_done = true;
    return item;
  }
  void Find(CVisualOb* item) override { m_done = m_slot == nullptr || m_slot != item; }
  void AddHead(CVisualOb* item) override { m_slot = item; }
  void AddTail(CVisualOb* item) override { m_slot = item; }
  void InsertBefore(CVisualOb* item) override { m_slot = item; }
  void Last() override { First(); }
  void Prev() override { m_done = true; }

 private:
  CVisualOb*& m_slot;
  bool m_done = true;
};

class CVisualOb : public Notifiable {
 public:
  // ---- Process-wide state, shared by every panel of every instance (window thread only).
  static CVisualOb* FocusObject;
  static CVisualOb* CaptureObject;
  static CVisualOb* MenuTarget;
  // The screen point at which the last context menu opened, for the command that follows.
  static Point MenuPoint;
  static Point DragAnchor;
  static std::uint32_t LastClickTime;
  static bool ResizeMode;

  explicit CVisualOb(CDocOb* docOb = nullptr);
  // Clears every process-wide pointer to it (the capture released).
  ~CVisualOb() override;
  CVisualOb(const CVisualOb&) = delete;
  CVisualOb& operator=(const CVisualOb&) = delete;

  // ---- Virtual operations, in table order
  void OnNotify(Notifier* from, int code, void* extra) override;
  virtual Point GetScrollOrigin() const { return {}; }
  virtual void Reserved3() {}
  virtual std::string GetToolTipText();
  virtual int GetGridSize() const { return 1; }
  virtual SkinInfo* GetSkin();
  // A new iterator over the children; the caller owns it.
  virtual std::unique_ptr<VisualObIterator> NewChildIterator() { return std::make_unique<it_visual_ob_list_empty>(); }
  virtual platform::ui::Window* GetOwnerWindow();
  // Forwarded to this tree's key grabber (KeyGrabber).
  virtual void KeyDown(unsigned key, unsigned repeat, unsigned flags);
  virtual void KeyUp(unsigned key, unsigned repeat, unsigned flags);
  virtual void KeyChar(unsigned, unsigned, unsigned) {}
  virtual Point LocalToScreen(Point point);
  virtual void CaptureMouse();
  virtual bool CanTakeFocus() const { return HasFlag(visual_flags::kCanTakeFocus); }
  virtual bool WantsMouse() const { return false; }
  virtual void LoseFocus();
  virtual void KeepChildVisible(CVisualOb& child);
  virtual int GetViewType() const;
  virtual void MoveBy(Point delta);
  virtual void AcceptDrop(CVisualOb&) {}
  virtual void DropSelection(Point point);
  virtual void OnChildClicked(CVisualOb& child, bool giveFocus);
  virtual void OnChildReleased(CVisualOb& child);
  virtual void MouseDown(unsigned flags, int x, int y) { HandleMouseDown(flags, x, y); }
  virtual void MouseUp(unsigned flags, int x, int y);
  virtual void MouseMove(unsigned flags, int x, int y) { HandleMouseMove(flags, x, y); }
  virtual void MouseDoubleClick(unsigned, int, int) {}
  virtual void Paint(platform::gfx::Dc& dc) = 0;
  virtual void BringToFront();
  virtual void RaiseWindow();
  virtual void TakeFocus();
  virtual CDocOb* GetDocOb() const { return m_docOb; }
  virtual void SetDocOb(CDocOb* docOb) { m_docOb = docOb; }
  virtual bool Reserved34() { return true; }
  virtual void SetSelected(bool selected);
  virtual bool IsSelected() const;
  virtual void BuildContextMenu(ContextMenu& menu, int x, int y);
  virtual void OnMenuCommand(int id, int x, int y);
  virtual void MoveWindowsBy(Point delta);
  // Both walk the children as they were at the start and skip those that an earlier child's
  // Open or Close took away (a paged group takes its objects' visuals from its view).
  virtual void Close();
  virtual void Open();
  virtual void SetRect(const Rect& rect);
  virtual Rect GetRect() const;
  virtual Rect GetClientArea() = 0;
  virtual int GetLayer() const { return 100; }
  virtual bool HitTest(Point point) { return GetClientArea().Contains(point); }
  virtual void InvalidateArea(int, int, int, int) {}
  virtual Point GetPreferredSize() { return {10, 10}; }
  virtual void AddChild(CVisualOb* child, bool front);
  virtual void RemoveChild(CVisualOb* child);
  virtual void OnChildResized(CVisualOb& child);

  // ---- Tree, geometry and routing
  CVisualOb* GetParent() const { return m_parent; }
  void SetParent(CVisualOb* parent) { m_parent = parent; }
  int GetTabOrder() const { return m_tabOrder; }
  void SetTabOrder(int order) { m_tabOrder = order; }
  VisualObFlags GetFlags() const { return m_flags; }
  void SetFlag(VisualObFlags mask, bool on);
  // True when any bit of the mask is set.
  bool HasFlag(VisualObFlags mask) const { return (m_flags & mask) != 0; }
  bool IsOpen() const { return HasFlag(visual_flags::kOpen); }

  // The deepest object under a point in client coordinates that wants the mouse.
  CVisualOb* FindObjectAt(Point point);
  CVisualOb* FindObjectAt(Point point, bool& solidHit);
  Point MapPointTo(CVisualOb& target, Point point);
  // Compares addresses only: the child may be gone already.
  bool HasChild(CVisualOb* child);
  void AddTemporaryChild(CVisualOb* child, bool front);
  // Closes, removes and destroys the child; while a handler of a window in the child's tree
  // runs, the destruction waits until the outermost handler has returned.
  void DeleteChild(CVisualOb* child);
  void OffsetBy(Point delta);
  // Right and bottom move; width and height stay at 0 or more.
  void GrowBy(Point delta);
  void NotifyClicked();
  void ReleaseMouse();
  CWndOb* FindParentWndOb();
  // The nearest panel view above; without one the nearest grid group; else null.
  CVisualOb* FindParentView();
  DocumentServices* FindOwnerDocument();
  Rect GetRectInWindow();
  // The union of the children's rects (the first one's, empty or not, to start).
  Rect GetChildrenUnion();
  Point GetChildrenExtent();
  // The children from the bottom layer up, each with the viewport at its top-left corner;
  // children whose rect the DC does not show are skipped.
  void PaintChildren(platform::gfx::Dc& dc);
  // The top of the tree this visual is in.
  CVisualOb& GetRoot();
  // The object when it is in this object's tree (the state is shared by every editor of the
  // process: an object of another editor counts as none here).
  CVisualOb* InMyTree(CVisualOb* object);
  // Each editor has its own key grab: the visual that grabbed last among those in a tree gets
  // every key given to that tree's painted objects. A grab ends with its visual.
  static void GrabKeys(CVisualOb& grabber);
  CVisualOb* KeyGrabber();
  // Runs the action once the handlers running on this visual's screen have returned (at once
  // when none runs or there is no screen), and not at all when the visual has gone by then:
  // what frees visuals must not free one under its own handler.
  void AfterHandlers(std::function<void()> action);
  // Expires with the visual: for what is kept about it beyond a call (a held key's press).
  std::weak_ptr<bool> Lifetime();

  void HandleMouseDown(unsigned flags, int x, int y);
  void HandleMouseMove(unsigned flags, int x, int y);
  // Tab (Shift+Tab backward) and Enter move the focus and give 0; other characters come back.
  unsigned HandleNavigationKey(unsigned ch);
  void FocusNext(bool forward);
  // Items "%d:%s" with commands from kFirstProgramMenuItem, at most as many as there are program
  // commands (menu_command::kFirstProgram to kLastProgram), this object the menu target; (x, y)
  // a screen point.
  void ShowProgramMenu(int x, int y, generic_parameter& parameter);

  // The millisecond clock of button presses: the current screen's clock.
  static std::uint32_t ClickClock();

 protected:
  // The children's list of a visual that keeps one; deleted with it.
  void DeleteAllChildren();

 private:
  Rect m_rect;
  CDocOb* m_docOb = nullptr;
  VisualObFlags m_flags = 0;
  CVisualOb* m_parent = nullptr;
  int m_tabOrder = -1;
  // Made by the first Lifetime; what waits on the visual holds it weakly.
  std::shared_ptr<bool> m_alive;

  static std::vector<CVisualOb*> s_keyGrabbers;  // in the order grabbed
};
