/*
 * Implements the tree of visuals that the panel windows are built from: geometry, hit testing,
 * painting, focus, mouse capture, menus and lifetime. Children are reached through
 * NewChildIterator, so a subclass decides how it stores them; the first child is the frontmost,
 * painted last and hit first. A visual with a document object keeps its rect and selection there,
 * and one without keeps its rect in m_rect. Notices and handlers can delete visuals in mid-walk,
 * so loops that change the tree work on a copied list, and DeleteChild puts off the delete while a
 * window's handler is still running.
 */
#include "gui/visual_ob.h"

#include <algorithm>
#include <vector>

#include "document/doc_ob.h"
#include "document/document_services.h"
#include "gui/layout_groups.h"
#include "gui/panel_view.h"
#include "gui/wnd_ob.h"
#include "platform/gfx/dc.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

// The focus, capture and menu pointers are shared by all trees and own nothing; the destructor
// clears those that point to the dying visual.
CVisualOb* CVisualOb::FocusObject = nullptr;
CVisualOb* CVisualOb::CaptureObject = nullptr;
CVisualOb* CVisualOb::MenuTarget = nullptr;
Point CVisualOb::MenuPoint;
Point CVisualOb::DragAnchor;
std::uint32_t CVisualOb::LastClickTime = 0;
bool CVisualOb::ResizeMode = false;
// Newest grabber last.
std::vector<CVisualOb*> CVisualOb::s_keyGrabbers;

namespace {

// The screen of a window in the visual's tree whose handler runs now (its window may be on its
// way out already); null when none runs.
platform::ui::Screen* ScreenInHandler(CVisualOb& visual) {
  // Searches depth first, the visual itself before its children.
  if (auto* owner = dynamic_cast<CWndOb*>(&visual)) {
    const platform::ui::Window* window = owner->GetWnd();
    if (window != nullptr && window->GetScreen() != nullptr && window->InHandler()) return window->GetScreen();
  }
  std::unique_ptr<VisualObIterator> it = visual.NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    if (platform::ui::Screen* screen = ScreenInHandler(*it->CurrentItem())) return screen;
  }
  return nullptr;
}

}  // namespace

void it_visual_ob_list::Find(CVisualOb* item) { m_at = std::find(m_list.begin(), m_list.end(), item); }

CVisualOb::CVisualOb(CDocOb* docOb) : m_docOb(docOb) {}

// Children are not deleted here: by now the virtual NewChildIterator no longer reaches the
// subclass's version. That is why destructors such as CPortalWnd's call DeleteAllChildren
// themselves.
CVisualOb::~CVisualOb() {
  if (FocusObject == this) FocusObject = nullptr;
  std::erase(s_keyGrabbers, this);
  // A capture holder or menu target deleted by a notice must not be followed by the next
  // relayed move or menu command.
  if (CaptureObject == this) ReleaseMouse();
  if (MenuTarget == this) MenuTarget = nullptr;
}

void CVisualOb::DeleteAllChildren() {
  std::unique_ptr<VisualObIterator> it = NewChildIterator();
  std::vector<CVisualOb*> children;
  for (it->First(); !it->IsDone(); it->Next()) children.push_back(it->CurrentItem());
  // Deletes at once, without the check for running handlers that DeleteChild makes.
  for (CVisualOb* child : children) {
    RemoveChild(child);
    delete child;
  }
}

// ---- Notices

void CVisualOb::OnNotify(Notifier* from, int code, void* extra) {
  switch (code) {
    case notify_code::kGoingAway:
    case notify_code::kRemoved:
      if (from != nullptr) from->RemoveListener(this);
      // A notice from some other object only ends the listening; the visual goes just when its own
      // document object does.
      if (m_docOb != nullptr && from == static_cast<Notifier*>(m_docOb) && m_parent != nullptr) {
        m_parent->DeleteChild(this);  // this object is gone now
      }
      break;
    case notify_code::kRectChanged:
      if (m_docOb != nullptr && from == static_cast<Notifier*>(m_docOb) && NotifiedValue(extra) == GetViewType()) {
        // Goes through the virtual SetRect even though the document object has the rect already,
        // so that a subclass such as CPortalWnd lays out its child again.
        SetRect(m_docOb->GetViewRect(GetViewType()));
      }
      break;
    case notify_code::kObjectsArrived: {
      std::vector<CVisualOb*> raised;
      std::unique_ptr<VisualObIterator> it = NewChildIterator();
      // Collected from back to front: each raised child lands ahead of the one before, so several
      // visuals of the object keep their order among themselves.
      for (it->Last(); !it->IsDone(); it->Prev()) {
        CVisualOb* child = it->CurrentItem();
        if (child->IsOpen() && child->GetDocOb() == static_cast<CDocOb*>(extra)) raised.push_back(child);
      }
      for (CVisualOb* child : raised) child->BringToFront();
      break;
    }
    default: break;
  }
}

// ---- Base operations

std::string CVisualOb::GetToolTipText() {
  return HasFlag(visual_flags::kToolTipFromParent) && m_parent != nullptr ? m_parent->GetToolTipText() : std::string();
}

SkinInfo* CVisualOb::GetSkin() { return m_parent != nullptr ? m_parent->GetSkin() : nullptr; }

platform::ui::Window* CVisualOb::GetOwnerWindow() { return m_parent != nullptr ? m_parent->GetOwnerWindow() : nullptr; }

void CVisualOb::KeyDown(unsigned key, unsigned repeat, unsigned flags) {
  CVisualOb* grabber = KeyGrabber();
  // The grabber may be this visual, and calling it again would recurse without end.
  if (grabber != nullptr && grabber != this) grabber->KeyDown(key, repeat, flags);
}

void CVisualOb::KeyUp(unsigned key, unsigned repeat, unsigned flags) {
  CVisualOb* grabber = KeyGrabber();
  if (grabber != nullptr && grabber != this) grabber->KeyUp(key, repeat, flags);
}

Point CVisualOb::LocalToScreen(Point point) {
  if (m_parent == nullptr) return point;
  const Rect r = GetRect();
  const Point scroll = GetScrollOrigin();
  // The point is in content coordinates: local x 50 in a visual at left 100, scrolled by 30, is
  // 120 in the parent. The chain ends at a visual without a parent, which returns the point as it
  // is.
  return m_parent->LocalToScreen({point.x + r.left - scroll.x, point.y + r.top - scroll.y});
}

void CVisualOb::CaptureMouse() {
  // The parents go first and each sets CaptureObject, so the visual that asked writes last and
  // becomes the holder.
  if (m_parent != nullptr) m_parent->CaptureMouse();
  CaptureObject = this;
}

void CVisualOb::LoseFocus() { FocusObject = nullptr; }

void CVisualOb::KeepChildVisible(CVisualOb& child) {
  const Rect client = GetClientArea();
  const Rect r = child.GetRect();
  // Leaves at least 20 pixels in reach. In a client of 0 to 200, a child at 190 moves by -10 to
  // 180, and one whose right edge is at 5 moves by 15 to 20.
  const int dx = std::max(0, client.left - r.right + 20) - std::max(0, r.left - client.right + 20);
  // Upwards there is no such margin: a top at -8 moves by 8, so the child's upper edge comes back
  // into view.
  const int dy = std::max(0, client.top - r.top) - std::max(0, r.top - client.bottom + 20);
  if (dx != 0 || dy != 0) child.SetRect(r.Offset(dx, dy));
}

int CVisualOb::GetViewType() const { return m_parent != nullptr ? m_parent->GetViewType() : 0; }

void CVisualOb::MoveBy(Point delta) {
  const Rect r = GetRect();
  const int cx = (r.left + r.right) / 2;
  // At least 1, since the grid size divides below.
  const int grid = m_parent != nullptr ? std::max(1, m_parent->GetGridSize()) : 1;
  // Across, the centre snaps to the grid; down, the top edge does. With grid 10, a visual from 12
  // to 42 has its centre at 27; a delta of 6 gives 33, snapped to 30, so it moves by 3.
  const int dx = (cx + delta.x) / grid * grid - cx;
  const int dy = (r.top + delta.y) / grid * grid - r.top;
  if (dx != 0 || dy != 0) SetRect(r.Offset(dx, dy));
}

void CVisualOb::DropSelection(Point point) {
  std::vector<CVisualOb*> children;
  std::unique_ptr<VisualObIterator> it = NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) children.push_back(it->CurrentItem());
  // Selected children are pulled back into reach first; then the first unselected child under the
  // point, the frontmost, is offered the drop, and no other.
  for (CVisualOb* child : children) {
    if (child->IsSelected()) KeepChildVisible(*child);
  }
  for (CVisualOb* child : children) {
    if (child->IsSelected()) continue;
    const Rect r = child->GetRect();
    if (child->HitTest({point.x - r.left, point.y - r.top})) {
      child->AcceptDrop(*this);
      return;
    }
  }
}

void CVisualOb::OnChildClicked(CVisualOb& child, bool giveFocus) {
  if (giveFocus && child.CanTakeFocus()) {
    child.TakeFocus();
    // The innermost visual able to take the focus gets it; further up, the click is still reported
    // but without the offer.
    giveFocus = false;
  }
  if (m_parent != nullptr) m_parent->OnChildClicked(*this, giveFocus);
}

void CVisualOb::OnChildReleased(CVisualOb&) {
  if (m_parent != nullptr) m_parent->OnChildReleased(*this);
}

void CVisualOb::MouseUp(unsigned, int, int) {
  ReleaseMouse();
  if (m_parent != nullptr) m_parent->OnChildReleased(*this);
}

void CVisualOb::BringToFront() {
  if (CVisualOb* parent = m_parent) {
    parent->RemoveChild(this);
    std::unique_ptr<VisualObIterator> it = parent->NewChildIterator();
    // Layers run from high to low, so the visual goes in front of its own layer only: with layers
    // 3, 2, 2, 1 and its own 2, it lands right after the 3.
    it->First();
    while (!it->IsDone() && it->CurrentItem()->GetLayer() > GetLayer()) it->Next();
    it->InsertBefore(this);
    // RemoveChild cleared the parent, so it is set again once the visual is back in the list.
    m_parent = parent;
  }
  RaiseWindow();
}

void CVisualOb::RaiseWindow() {
  std::unique_ptr<VisualObIterator> it = NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) it->CurrentItem()->RaiseWindow();
}

void CVisualOb::TakeFocus() {
  if (FocusObject == this) return;
  // The old holder goes first, because LoseFocus sets FocusObject to null and would wipe out a new
  // value.
  if (FocusObject != nullptr) FocusObject->LoseFocus();
  FocusObject = this;
}

void CVisualOb::SetSelected(bool selected) {
  if (selected != IsSelected() && m_docOb != nullptr) m_docOb->SetSelected(selected, false);
}

bool CVisualOb::IsSelected() const { return m_docOb != nullptr && m_docOb->IsSelected(); }

void CVisualOb::BuildContextMenu(ContextMenu& menu, int x, int y) {
  if (HasFlag(visual_flags::kMenuFromParent)) {
    if (m_parent != nullptr) m_parent->BuildContextMenu(menu, x, y);
  } else if (m_docOb != nullptr) {
    // Names the visual whose document object fills the menu. With kMenuFromParent that is an
    // ancestor, not the visual that was clicked.
    MenuTarget = this;
    m_docOb->BuildContextMenu(menu, x, y, GetViewType());
  }
}

void CVisualOb::OnMenuCommand(int id, int x, int y) {
  // Ids in the parent range skip the document object and climb the tree, with the point mapped at
  // each step; without a document object, every id climbs.
  if (m_docOb != nullptr && (id < kFirstParentMenuCommand || id > kLastParentMenuCommand)) {
    m_docOb->OnMenuCommand(GetViewType(), id);
  } else if (m_parent != nullptr) {
    const Point p = MapPointTo(*m_parent, {x, y});
    m_parent->OnMenuCommand(id, p.x, p.y);
  }
}

void CVisualOb::MoveWindowsBy(Point delta) {
  std::unique_ptr<VisualObIterator> it = NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) it->CurrentItem()->MoveWindowsBy(delta);
}

void CVisualOb::Close() {
  if (!IsOpen()) return;
  std::vector<CVisualOb*> temporary;
  std::vector<CVisualOb*> others;
  std::unique_ptr<VisualObIterator> it = NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    CVisualOb* child = it->CurrentItem();
    (child->HasFlag(visual_flags::kTemporary) ? temporary : others).push_back(child);
  }
  it.reset();
  for (CVisualOb* child : temporary) {
    // Deleting one child may take others with it, so membership is checked before each pointer is
    // used.
    if (HasChild(child)) DeleteChild(child);
  }
  for (CVisualOb* child : others) {
    if (HasChild(child)) child->Close();
  }
  SetFlag(visual_flags::kOpen, false);
  // The base Open does not add the listener again; a subclass's Open such as CPortalWnd's does.
  if (m_docOb != nullptr) m_docOb->RemoveListener(this);
}

void CVisualOb::Open() {
  // Set before the children open, so they find their parent open already.
  SetFlag(visual_flags::kOpen, true);
  std::vector<CVisualOb*> children;
  std::unique_ptr<VisualObIterator> it = NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) children.push_back(it->CurrentItem());
  it.reset();
  for (CVisualOb* child : children) {
    if (HasChild(child) && !child->IsOpen()) child->Open();
  }
}

void CVisualOb::SetRect(const Rect& rect) {
  // The document object holds one rect per view type; m_rect is then not used, and GetRect reads
  // from the same place.
  if (m_docOb != nullptr) {
    m_docOb->SetViewRect(GetViewType(), rect);
  } else {
    m_rect = rect;
  }
}

Rect CVisualOb::GetRect() const { return m_docOb != nullptr ? m_docOb->GetViewRect(GetViewType()) : m_rect; }

// Neither opens the child nor takes it from an earlier parent; callers that move a visual remove
// it first.
void CVisualOb::AddChild(CVisualOb* child, bool front) {
  std::unique_ptr<VisualObIterator> it = NewChildIterator();
  if (front) {
    it->AddHead(child);
  } else {
    it->AddTail(child);
  }
  child->SetParent(this);
}

void CVisualOb::RemoveChild(CVisualOb* child) {
  std::unique_ptr<VisualObIterator> it = NewChildIterator();
  it->Find(child);
  // A visual that is not a child here keeps its parent. After a removal the caller holds the
  // child, as nothing is deleted.
  if (it->IsDone()) return;
  child->SetParent(nullptr);
  it->RemoveCurrent();
}

void CVisualOb::OnChildResized(CVisualOb&) {
  if (!HasFlag(visual_flags::kAutoSize)) return;
  const Rect r = GetRect();
  const Point size = GetPreferredSize();
  const Rect sized{r.left, r.top, r.left + size.x, r.top + size.y};
  // Ends the climb as soon as a size stays the same, so ancestors are bothered only by real
  // changes.
  if (sized == r) return;
  SetRect(sized);
  if (m_parent != nullptr) m_parent->OnChildResized(*this);
}

// ---- Non-virtual operations

void CVisualOb::SetFlag(VisualObFlags mask, bool on) { m_flags = on ? m_flags | mask : m_flags & ~mask; }

CVisualOb* CVisualOb::FindObjectAt(Point point) {
  bool solid = false;
  return FindObjectAt(point, solid);
}

// Finds the frontmost visual that wants the mouse. solidHit reports separately whether something
// solid lies under the point, even when nothing there wants the mouse.
CVisualOb* CVisualOb::FindObjectAt(Point point, bool& solidHit) {
  solidHit = false;
  const Point scroll = GetScrollOrigin();
  const Point p{point.x + scroll.x, point.y + scroll.y};
  bool solidBelow = false;
  std::unique_ptr<VisualObIterator> it = NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    CVisualOb* child = it->CurrentItem();
    const Rect r = child->GetRect();
    if (!r.Contains(p)) continue;
    bool childSolid = false;
    // The child gets the point relative to its own rect, with this visual's scroll position
    // already added.
    if (CVisualOb* found = child->FindObjectAt({p.x - r.left, p.y - r.top}, childSolid)) {
      solidHit = true;
      return found;
    }
    solidBelow = solidBelow || childSolid;
  }
  if (!HitTest(point)) return nullptr;
  // A hollow visual counts only where a solid child lies below the point. A label that does not
  // want the mouse thus makes its hollow group hit, while a gap between children lets the search
  // go on to visuals behind.
  if (HasFlag(visual_flags::kHollow) && !solidBelow) return nullptr;
  solidHit = true;
  return WantsMouse() ? this : nullptr;
}

Point CVisualOb::MapPointTo(CVisualOb& target, Point point) {
  // Both origins go through LocalToScreen, so the visuals need not be related, just end in the
  // same root coordinates.
  const Point from = LocalToScreen({0, 0});
  const Point to = target.LocalToScreen({0, 0});
  return {point.x + from.x - to.x, point.y + from.y - to.y};
}

bool CVisualOb::HasChild(CVisualOb* child) {
  std::unique_ptr<VisualObIterator> it = NewChildIterator();
  it->Find(child);
  return !it->IsDone();
}

void CVisualOb::AddTemporaryChild(CVisualOb* child, bool front) {
  child->SetFlag(visual_flags::kTemporary, true);
  AddChild(child, front);
}

void CVisualOb::DeleteChild(CVisualOb* child) {
  // Asked before Close, which may take the windows away. The child leaves the tree at once either
  // way; only the delete waits.
  platform::ui::Screen* busy = ScreenInHandler(*child);
  child->Close();
  RemoveChild(child);
  // A handler of one of its windows is still inside it: it goes once that handler returns.
  if (busy != nullptr) {
    busy->AfterHandlers([child] { delete child; });
  } else {
    delete child;
  }
}

void CVisualOb::OffsetBy(Point delta) { SetRect(GetRect().Offset(delta.x, delta.y)); }

void CVisualOb::GrowBy(Point delta) {
  Rect r = GetRect();
  // Shrinking stops at zero: a width of 30 with delta -50 becomes 0.
  r.right = std::max(r.left, r.right + delta.x);
  r.bottom = std::max(r.top, r.bottom + delta.y);
  SetRect(r);
}

void CVisualOb::NotifyClicked() {
  if (m_parent != nullptr) m_parent->OnChildClicked(*this, true);
}

void CVisualOb::ReleaseMouse() {
  // Cleared first, so whatever the platform call sets off finds no holder.
  CaptureObject = nullptr;
  platform::ui::ReleaseCapture();
}

CWndOb* CVisualOb::FindParentWndOb() {
  for (CVisualOb* at = m_parent; at != nullptr; at = at->m_parent) {
    if (auto* window = dynamic_cast<CWndOb*>(at)) return window;
  }
  return nullptr;
}

CVisualOb* CVisualOb::FindParentView() {
  CVisualOb* group = nullptr;
  // The nearest view wins even when a group lies closer; the nearest group is the answer only if
  // no view is found up to the root.
  for (CVisualOb* at = m_parent; at != nullptr; at = at->m_parent) {
    if (dynamic_cast<CMyView_base*>(at) != nullptr) return at;
    if (group == nullptr && dynamic_cast<CGroup*>(at) != nullptr) group = at;
  }
  return group;
}

DocumentServices* CVisualOb::FindOwnerDocument() {
  for (CVisualOb* at = this; at != nullptr; at = at->m_parent) {
    // The first visual upwards with a document object decides, even if that object has no
    // document.
    if (at->m_docOb != nullptr) return at->m_docOb->GetDocument();
  }
  return nullptr;
}

Rect CVisualOb::GetRectInWindow() {
  const Rect r = GetRect();
  CWndOb* window = FindParentWndOb();
  if (window == nullptr || m_parent == nullptr) return r;
  const Point at = m_parent->MapPointTo(*window, {r.left, r.top});
  const Point scroll = window->GetScrollOrigin();
  // MapPointTo yields the window's content coordinates; taking off its scroll gives client ones.
  // Content x 100 in a window scrolled by 40 is at 60.
  return r.MovedTo(at.x - scroll.x, at.y - scroll.y);
}

Rect CVisualOb::GetChildrenUnion() {
  Rect all;
  bool any = false;
  std::unique_ptr<VisualObIterator> it = NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    const Rect r = it->CurrentItem()->GetRect();
    // Starts from the first child's rect, not from the empty one at the origin; without children
    // the result stays empty.
    all = any ? all.Union(r) : r;
    any = true;
  }
  return all;
}

Point CVisualOb::GetChildrenExtent() {
  const Rect extent = GetChildrenUnion();
  // The far corner measured from the origin, not the size: a single child from 50 to 80 gives 80.
  return {extent.right, extent.bottom};
}

void CVisualOb::PaintChildren(platform::gfx::Dc& dc) {
  std::unique_ptr<VisualObIterator> it = NewChildIterator();
  // Back to front, the reverse of the order in FindObjectAt, so what is painted on top is also hit
  // first.
  for (it->Last(); !it->IsDone(); it->Prev()) {
    CVisualOb* child = it->CurrentItem();
    const Rect r = child->GetRect();
    // Tested before the origin moves, as the rect is in this visual's coordinates.
    if (!dc.RectVisible(r)) continue;
    const Point previous = dc.OffsetViewportOrg(r.left, r.top);
    child->Paint(dc);
    dc.SetViewportOrg(previous.x, previous.y);
  }
}

CVisualOb& CVisualOb::GetRoot() {
  CVisualOb* at = this;
  while (at->m_parent != nullptr) at = at->m_parent;
  return *at;
}

CVisualOb* CVisualOb::InMyTree(CVisualOb* object) {
  return object != nullptr && &object->GetRoot() == &GetRoot() ? object : nullptr;
}

void CVisualOb::GrabKeys(CVisualOb& grabber) {
  // Grabbing again moves the visual to the newest place without listing it twice.
  std::erase(s_keyGrabbers, &grabber);
  s_keyGrabbers.push_back(&grabber);
}

CVisualOb* CVisualOb::KeyGrabber() {
  // Newest first; grabbers in other trees are passed over, so each tree has its own current one.
  for (auto it = s_keyGrabbers.rbegin(); it != s_keyGrabbers.rend(); ++it) {
    if (CVisualOb* grabber = InMyTree(*it)) return grabber;
  }
  return nullptr;
}

void CVisualOb::AfterHandlers(std::function<void()> action) {
  platform::ui::Window* owner = GetOwnerWindow();
  platform::ui::Screen* screen = owner != nullptr ? owner->GetScreen() : nullptr;
  if (screen == nullptr) {
    // Without a screen there is no queue, so the action runs now, inside the caller.
    action();
    return;
  }
  // The visual may be deleted while the action waits. The weak pointer then has expired and the
  // action, which may use the visual, is dropped.
  screen->AfterHandlers([alive = Lifetime(), action = std::move(action)] {
    if (!alive.expired()) action();
  });
}

std::weak_ptr<bool> CVisualOb::Lifetime() {
  // Made on first use; m_alive is a member, so the weak pointers expire with the visual.
  if (m_alive == nullptr) m_alive = std::make_shared<bool>(true);
  return m_alive;
}
