/*
 * Shows the editor's visual tree in a child window and carries that window's messages into the
 * tree. The parent has to be set before Open, which makes the window and the tooltip control and
 * then places the content. A left press goes to the object found under the pointer, while moves
 * and releases go on only as long as this window holds the mouse capture. Characters go to the
 * focused object.
 */
#include "plugin/ov_vst_view.h"

#include "document/doc_ob.h"
#include "gui/paint_object.h"
#include "platform/ui/messages.h"

namespace {

// The content without a main container: the window colour over the whole view.
class WindowBackground : public CPaintObject {
 public:
  void Draw(platform::gfx::Dc& dc) override { FillWindowBackground(dc); }
};

}  // namespace

bool COrvantaViewVST::IsViewCommand(int id) {
  // Ids 34913 and 34914 fall between the first two ranges and belong to neither.
  return (id >= 34909 && id <= 34912) || (id >= 34915 && id <= 34924) ||
         (id >= kFirstProgramMenuItem && id <= kLastProgramMenuItem);
}

COrvantaViewVST::COrvantaViewVST(COrvantaAppBase& application) : COrvantaViewBase(application) {
  SetViewType(128);
  SetFlag(visual_flags::kNoScrollDecorator, true);
}

// Closes while the tooltip member and the window base still exist.
COrvantaViewVST::~COrvantaViewVST() { Close(); }

void COrvantaViewVST::Open() {
  // Without a parent, or with the window already made, a call changes nothing.
  if (m_parentWindow == nullptr || IsWindow(this)) return;
  const Rect r = GetRect();
  Create({}, platform::ui::WS_CHILD | platform::ui::WS_VISIBLE | platform::ui::WS_CLIPSIBLINGS, r, *m_parentWindow, 0);
  m_toolTip.Create(*this);
  if (GetContent() == nullptr) AddTemporaryChild(new WindowBackground, false);
  // The view's place counts from the parent, the content's from the view: a view at 10, 20 still
  // has its content at 0, 0.
  GetContent()->SetRect(r.MovedTo(0, 0));
  CWndOb::Open();
}

Point COrvantaViewVST::GetPreferredSize() {
  return GetContent() != nullptr ? GetContent()->GetPreferredSize() : CWndOb::GetPreferredSize();
}

void COrvantaViewVST::SetRect(const Rect& rect) {
  if (GetContent() != nullptr) GetContent()->SetRect(rect.MovedTo(0, 0));
  COrvantaViewBase::SetRect(rect);
}

void COrvantaViewVST::OnLButtonDown(unsigned flags, Point point) {
  RelayToTip(platform::ui::ToolTip::Relay::buttonDown);
  if (CVisualOb* target = FindObjectAt(point)) {
    const Point at = MapPointTo(*target, point);
    target->MouseDown(flags, at.x, at.y);
  }
}

void COrvantaViewVST::OnLButtonUp(unsigned flags, Point point) {
  RelayToTip(platform::ui::ToolTip::Relay::buttonUp);
  if (HoldsCapture()) RelayMouseUp(flags, point.x, point.y);
}

void COrvantaViewVST::OnMouseMove(unsigned flags, Point point) {
  RelayToTip(platform::ui::ToolTip::Relay::move);
  if (HoldsCapture()) RelayMouseMove(flags, point.x, point.y);
}

void COrvantaViewVST::OnRButtonDown(unsigned, Point) { RelayToTip(platform::ui::ToolTip::Relay::buttonDown); }

void COrvantaViewVST::OnRButtonUp(unsigned flags, Point point) {
  RelayToTip(platform::ui::ToolTip::Relay::buttonUp);
  // On Windows the default handling of a right release sends the context menu message, so
  // OnContextMenu depends on this call.
  platform::ui::Window::OnRButtonUp(flags, point);
}

void COrvantaViewVST::OnMButtonDown(unsigned, Point) { RelayToTip(platform::ui::ToolTip::Relay::buttonDown); }

void COrvantaViewVST::OnContextMenu(platform::ui::Window*, Point screenPoint) {
  // No menu opens while an object of this view holds the capture, as in the middle of a drag.
  if (InMyTree(CaptureObject) != nullptr) return;
  Point client = screenPoint;
  ScreenToClient(&client);
  ShowContextMenu(screenPoint, client);
}

void COrvantaViewVST::OnChar(unsigned ch, unsigned repeat, unsigned flags) {
  CVisualOb* focus = InMyTree(FocusObject);
  if (focus != nullptr && focus != this) focus->KeyChar(ch, repeat, flags);
}

void COrvantaViewVST::OnCommand(int id, int, platform::ui::Window*) {
  if (IsViewCommand(id)) OnCommandRange(id);
}

int COrvantaViewVST::OnToolHitTest(Point point, platform::ui::ToolInfo* tool) const {
  // The class library's hit test is const; the visual walk is not.
  auto& self = const_cast<COrvantaViewVST&>(*this);
  return self.ToolHitTest(point, *tool) != nullptr ? kVisualToolId : -1;
}
