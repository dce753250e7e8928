/*
 * Shows the visuals of the objects on a paged group's current page and moves visuals between
 * itself and the panel view around it. Open first removes the assigned objects' visuals from that
 * panel view, then builds those of the page here through ShowObject; a page change deletes and
 * builds again. Dropping works on the existing visuals instead: they are closed, given a new
 * parent, shifted into its coordinates and opened, while the group's assignments follow. m_group
 * turns null when the group goes, and the methods check it.
 */
#include "gui/tab_box_wnd.h"

#include <vector>

#include "document/container.h"
#include "gui/control_frames.h"
#include "platform/os/messages.h"

namespace {

// A snapshot, so that callers can delete or move children while they loop.
std::vector<CVisualOb*> ChildrenOf(CVisualOb& visual) {
  std::vector<CVisualOb*> children;
  std::unique_ptr<VisualObIterator> it = visual.NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) children.push_back(it->CurrentItem());
  return children;
}

// The frame of a paged group.
bool HoldsPagedGroup(CVisualOb& visual) {
  if (dynamic_cast<control_frame2*>(&visual) == nullptr) return false;
  for (CVisualOb* child : ChildrenOf(visual)) {
    if (dynamic_cast<CTabBoxWnd*>(child) != nullptr) return true;
  }
  return false;
}

bool OnPage(const PageAssignment& assignment, int page) { return assignment.page == page || assignment.page == -1; }

}  // namespace

CTabBoxWnd::CTabBoxWnd(CContainer& container, PagedGroup& group) : CMyView_base(container), m_group(&group) {
  SetFlag(visual_flags::kLocked | visual_flags::kMovable | visual_flags::kTemporary | visual_flags::kThickBorder, true);
}

CTabBoxWnd::~CTabBoxWnd() {
  if (m_group != nullptr) m_group->GetGroupObject().RemoveListener(this);
  Close();
}

// The direct parent is the group's frame, and the frame's parent is the panel view.
CVisualOb* CTabBoxWnd::HoldingView() const { return GetParent() != nullptr ? GetParent()->GetParent() : nullptr; }

void CTabBoxWnd::Open() {
  if (m_group != nullptr && !m_group->GetGroupObject().HasListener(this)) m_group->GetGroupObject().AddListener(this);
  // The base Open comes before ShowPage, which does nothing while this view is not open.
  CMyView_base::Open();
  TakeOwnedVisuals();
  if (m_group != nullptr) ShowPage(m_group->GetCurrentPage());
}

void CTabBoxWnd::Close() {
  if (m_group != nullptr) m_group->GetGroupObject().RemoveListener(this);
  CMyView_base::Close();
}

void CTabBoxWnd::TakeVisualOf(CVisualOb& view, CDocOb& object) {
  for (CVisualOb* child : ChildrenOf(view)) {
    // Compared by document object, so several visuals of one object are all removed.
    if (child->GetDocOb() == &object) view.DeleteChild(child);
  }
  if (object.HasListener(&view)) object.RemoveListener(&view);
}

void CTabBoxWnd::TakeOwnedVisuals() {
  CVisualOb* view = HoldingView();
  if (view == nullptr || m_group == nullptr) return;
  for (const PageAssignment& assignment : std::vector<PageAssignment>(m_group->GetAssignments())) {
    TakeVisualOf(*view, *assignment.object);
  }
}

// ShowPage deletes only children flagged kTemporary, and this method does not set that flag on
// what it adds.
void CTabBoxWnd::ShowObject(CDocOb& object) {
  CVisualOb* visual = object.CreateVisual(GetViewType());
  if (visual == nullptr) return;
  AddChild(visual, false);
  visual->Open();
}

void CTabBoxWnd::ShowPage(int page) {
  if (!IsOpen() || m_group == nullptr) return;
  for (CVisualOb* child : ChildrenOf(*this)) {
    if (child->HasFlag(visual_flags::kTemporary) && HasChild(child)) DeleteChild(child);
  }
  // A copy: an object's visual may change the assignments while it is built.
  for (const PageAssignment& assignment : std::vector<PageAssignment>(m_group->GetAssignments())) {
    // Looked up again because building an earlier visual may have ended this assignment.
    if (OnPage(assignment, page) && m_group->FindAssignment(*assignment.object) != nullptr) ShowObject(*assignment.object);
  }
}

void CTabBoxWnd::RebuildVisualOf(CDocOb& object) {
  // The panel view has just built the object's visual again; an assigned object's is ours.
  const PageAssignment* assignment = m_group != nullptr ? m_group->FindAssignment(object) : nullptr;
  if (assignment == nullptr) return;
  // Worked out before the deletions below, so the assignment pointer is not needed after them.
  const bool shown = OnPage(*assignment, m_group->GetCurrentPage());
  if (CVisualOb* view = HoldingView()) TakeVisualOf(*view, object);
  if (CVisualOb* old = FindChildOf(&object)) DeleteChild(old);
  if (shown && IsOpen()) ShowObject(object);
}

void CTabBoxWnd::OnNotify(Notifier* from, int code, void* extra) {
  if (from != nullptr && from == static_cast<Notifier*>(GetContainer()) && code == notify_code::kObjectAdded) return;
  if (m_group != nullptr && from == static_cast<Notifier*>(&m_group->GetGroupObject())) {
    if (code == notify_code::kPageChanged) {
      AfterHandlers([this] {
        // The group may go while this waits, hence the second check. The page is read when the
        // action runs, so after several quick changes the latest one is shown.
        if (m_group != nullptr) ShowPage(m_group->GetCurrentPage());
      });
      return;
    }
    // Cleared before the base handler, which may delete this view.
    if (code == notify_code::kGoingAway || code == notify_code::kRemoved) m_group = nullptr;
  }
  CMyView_base::OnNotify(from, code, extra);
}

void CTabBoxWnd::AcceptDrop(CVisualOb& source) {
  if (m_group == nullptr) return;
  // This view's origin in the source's coordinates. With o = {40, 30}, a child at x 50 in the
  // source passes the test there and ends at x 10 here.
  const Point o = MapPointTo(source, {0, 0});
  const Rect area = GetClientArea().Offset(o.x, o.y);
  const auto inside = [&area](std::int32_t x, std::int32_t y) {
    return area.left <= x && x <= area.right && area.top <= y && y <= area.bottom;
  };
  // Moving a child makes the snapshot stale, so each move restarts the search; a moved child has
  // left the source, which lets the loop end.
  for (bool moved = true; moved;) {
    moved = false;
    for (CVisualOb* child : ChildrenOf(source)) {
      const Rect r = child->GetRect();
      if (!child->IsSelected() || !inside(r.left, r.top) || !inside(r.right, r.bottom)) continue;
      if (HoldsPagedGroup(*child)) {
        platform::os::ShowMessage(kNestedPagedGroupText, platform::os::MessageIcon::exclamation);
        // Ends the whole drop; children moved in earlier rounds stay here.
        return;
      }
      child->Close();
      source.RemoveChild(child);
      AddChild(child, false);
      if (CDocOb* object = child->GetDocOb()) m_group->AddAssignment(*object, m_group->GetCurrentPage());
      // Follows AddChild because the rect is kept per view type, and the base class asks the
      // parent for that type.
      child->OffsetBy({-o.x, -o.y});
      child->Open();
      moved = true;
      break;
    }
  }
}

void CTabBoxWnd::DropSelection(Point point) {
  CVisualOb* view = HoldingView();
  // A drop inside the client area stays on the page, so nothing is reassigned.
  if (GetClientArea().Contains(point) || view == nullptr || m_group == nullptr) return;
  const Point o = MapPointTo(*view, {0, 0});
  for (bool moved = true; moved;) {
    moved = false;
    for (CVisualOb* child : ChildrenOf(*this)) {
      if (!child->IsSelected()) continue;
      child->Close();
      RemoveChild(child);
      view->AddChild(child, false);
      if (CDocOb* object = child->GetDocOb()) m_group->RemoveAssignment(*object);
      // The reverse of the shift in AcceptDrop: x 10 here becomes 50 in a panel view where this
      // view starts at 40.
      child->OffsetBy(o);
      child->Open();
      moved = true;
      break;
    }
  }
}
