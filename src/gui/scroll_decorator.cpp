/*
 * Scrolls one child visual inside a native child window. The child keeps a fixed rect at the
 * content's origin; m_position alone says which part is seen, and painting and mouse input are
 * shifted by it. Size changes run through UpdateScrollBars, which measures the content, sets both
 * bars and then has HoldPosition clamp the position to the new limits. Bar messages, the wheel and
 * auto scrolling all end in ScrollTo, which stores the position, moves the pixels and tells the
 * child.
 */
#include "gui/scroll_decorator.h"

#include <algorithm>

#include "document/document_services.h"
#include "platform/gfx/device_rect.h"
#include "platform/ui/messages.h"

using platform::gfx::ClampToInt32;

namespace {

// Range 0 .. o + o/4 with page o/4; content that fits gives 0 .. 0, page 0: no bar.
platform::ui::ScrollInfo BarFor(std::int64_t overflow) {
  // An overflow of 200 gives max 250 and page 50, so the range less the page is the overflow
  // again.
  platform::ui::ScrollInfo info;
  info.mask = platform::ui::SIF_RANGE | platform::ui::SIF_PAGE;
  if (overflow <= 0) return info;
  info.max = ClampToInt32(overflow + overflow / 4);
  info.page = static_cast<unsigned>(ClampToInt32(overflow / 4));
  return info;
}

}  // namespace

ScrollDecorator::ScrollDecorator() {
  SetFlag(visual_flags::kFillCellHeight | visual_flags::kTemporary | visual_flags::kFillCellWidth, true);
}

ScrollDecorator::~ScrollDecorator() {
  Close();
  DeleteAllChildren();
}

Point ScrollDecorator::GetPreferredSize() {
  // The nearest ancestor that is a ScrollModeSource decides; with none, m_mode keeps what it had.
  // This side effect matters to callers that drop the returned size.
  for (CVisualOb* at = CWndOb::GetParent(); at != nullptr; at = at->GetParent()) {
    if (const auto* source = dynamic_cast<const ScrollModeSource*>(at)) {
      m_mode = source->GetScrollMode();
      break;
    }
  }
  const int vb = platform::ui::GetSystemMetrics(platform::ui::SM_CXVSCROLL);
  const int hb = platform::ui::GetSystemMetrics(platform::ui::SM_CYHSCROLL);
  if (m_mode != 3 || m_child == nullptr) return {vb, hb};
  const Point preferred = m_child->GetPreferredSize();
  Point most{1000, 1000};
  if (DocumentServices* document = FindOwnerDocument(); document != nullptr && document->GetApplication() != nullptr) {
    most = document->GetApplication()->GetMaxViewSize();
  }
  // With bars 17 thick and a limit of 1000 x 1000, content of 1200 x 300 gives 1000 x 317: the
  // width is cut, so the height makes room for the horizontal bar. The second test sees the height
  // already grown, so content 1010 high gets 1017 there and needs no vertical bar.
  std::int64_t w = std::min(preferred.x, most.x);
  std::int64_t h = std::min(preferred.y, most.y);
  if (w < preferred.x) h += hb;
  if (h < preferred.y) w += vb;
  return {ClampToInt32(w), ClampToInt32(h)};
}

void ScrollDecorator::SetRect(const Rect& rect) {
  if (m_child != nullptr) {
    const Point s = m_child->GetPreferredSize();
    // The child's rect is in content coordinates and does not change with scrolling. It is set
    // before the bars are updated, because they measure the child.
    m_child->SetRect({0, 0, s.x, s.y});
  }
  CWndOb::SetRect(rect);
  UpdateScrollBars();
}

void ScrollDecorator::Open() {
  if (!platform::ui::IsWindow(this)) {
    CWndOb* owner = FindParentWndOb();
    platform::ui::Window* parent = owner != nullptr ? owner->GetWnd() : nullptr;
    // Without a parent window nothing is created and the base Open is not reached, so a later Open
    // can try again.
    if (parent == nullptr) return;
    Create({}, platform::ui::WS_CHILD | platform::ui::WS_VISIBLE | platform::ui::WS_CLIPSIBLINGS | platform::ui::WS_HSCROLL |
                   platform::ui::WS_VSCROLL,
           GetRectInWindow(), *parent, 1);
    m_toolTip.Create(*this);
  }
  CWndOb::Open();
  UpdateScrollBars();
}

void ScrollDecorator::Close() {
  if (m_timer != 0 && platform::ui::IsWindow(this)) KillTimer(m_timer);
  m_timer = 0;
  CWndOb::Close();
}

void ScrollDecorator::UpdateScrollBars() {
  const int hb = platform::ui::GetSystemMetrics(platform::ui::SM_CYHSCROLL);
  const int vb = platform::ui::GetSystemMetrics(platform::ui::SM_CXVSCROLL);
  const Rect r = GetRect();
  m_client = r.MovedTo(0, 0);
  Point extent{};
  if (m_child != nullptr) {
    // Content that is already scrolled is measured by its preferred size in every mode, so its
    // bars stay in step with the position. Unscrolled, mode 1 takes the client size as the extent,
    // which leaves no overflow and so no bars; the other modes from 0 up measure how far the
    // children reach.
    if (m_mode < 0 || m_position != Point{}) {
      extent = m_child->GetPreferredSize();
    } else if (m_mode == 1) {
      extent = {ClampToInt32(m_client.Width()), ClampToInt32(m_client.Height())};
    } else {
      extent = m_child->GetChildrenExtent();
    }
  }
  std::int64_t width = m_client.Width();
  std::int64_t height = m_client.Height();
  if (extent.x > width || extent.y > height) {
    // The vertical test needs the height from before the horizontal bar was taken off. A client of
    // 300 x 200 with content of 400 x 150 and bars 17 thick: 317 < 400 cuts the height to 183,
    // while 217 < 150 fails, so the width stays 300 and only the horizontal bar has overflow, 100.
    const std::int64_t heightBefore = height;
    if (width + vb < extent.x) height -= hb;
    if (heightBefore + hb < extent.y) width -= vb;
  }
  m_client.right = ClampToInt32(m_client.left + width);
  m_client.bottom = ClampToInt32(m_client.top + height);
  if (platform::ui::IsWindow(this)) {
    SetScrollInfo(platform::ui::SB_HORZ, BarFor(std::int64_t{extent.x} - width), true);
    SetScrollInfo(platform::ui::SB_VERT, BarFor(std::int64_t{extent.y} - height), true);
  }
  // Comes after the new ranges are set, because the limits it clamps to derive from them.
  HoldPosition();
}

void ScrollDecorator::HoldPosition() {
  // Before the window exists there are no limits to clamp to, so only negative values are cut. A
  // position set early thus survives until Open creates the window and updates the bars.
  const bool window = platform::ui::IsWindow(this);
  const int x = window ? std::clamp(m_position.x, 0, std::max(0, GetScrollLimit(platform::ui::SB_HORZ))) : std::max(0, m_position.x);
  const int y = window ? std::clamp(m_position.y, 0, std::max(0, GetScrollLimit(platform::ui::SB_VERT))) : std::max(0, m_position.y);
  ScrollTo(x, y);
}

void ScrollDecorator::ScrollTo(int x, int y) {
  const Point old = m_position;
  m_position = {x, y};
  const bool window = platform::ui::IsWindow(this);
  if (window) {
    SetScrollPos(platform::ui::SB_HORZ, x, true);
    SetScrollPos(platform::ui::SB_VERT, y, true);
  }
  // The position is stored even when this returns; moving pixels and telling the child need a
  // window and a real change.
  if (m_child == nullptr || old == m_position || !window) return;
  // Going from 0 to 30 scrolls the pixels by -30, so the content moves up or left.
  ScrollWindow(old.x - x, old.y - y);
  if (m_tick) UpdateWindow();
  m_child->OnNotify(nullptr, notify_code::kScrolled, &m_position);
}

void ScrollDecorator::ScrollBy(int bar, int code, int thumb) {
  if (!platform::ui::IsWindow(this)) return;
  const std::int64_t limit = GetScrollLimit(bar);
  const std::int64_t pos = GetScrollPos(bar);
  int min = 0;
  int max = 0;
  GetScrollRange(bar, &min, &max);
  std::int64_t step = 0;
  switch (code) {
    case platform::ui::SB_LINEUP: step = -kLineStep; break;
    case platform::ui::SB_LINEDOWN: step = kLineStep; break;
    // A page is the distance between the range's end and the limit: max 250 and limit 201 give 49.
    case platform::ui::SB_PAGEUP: step = limit - max; break;
    case platform::ui::SB_PAGEDOWN: step = max - limit; break;
    case platform::ui::SB_THUMBTRACK: step = std::int64_t{thumb} - pos; break;
    default: break;
  }
  // True only for a negative limit, where std::clamp below would get its bounds in the wrong
  // order.
  if (-pos > limit - pos) return;
  // Keeps the result within 0 and the limit: at 195 of 200, a line step of 10 becomes 5.
  step = std::clamp(step, -pos, limit - pos);
  if (step == 0) return;
  const int moved = ClampToInt32(pos + step);
  if (bar == platform::ui::SB_HORZ) {
    ScrollTo(moved, m_position.y);
  } else {
    ScrollTo(m_position.x, moved);
  }
}

Point ScrollDecorator::AutoScroll(Point) {
  if (!m_tick) return {};
  const Point old = m_position;
  const int limitX = std::max(0, GetScrollLimit(platform::ui::SB_HORZ));
  const int limitY = std::max(0, GetScrollLimit(platform::ui::SB_VERT));
  Point to = m_position;
  // m_lastMouse is in window coordinates, so it is compared with the client's edges and not with
  // the content's. A pointer at x 5 and a position of 30 give 20, and the method returns 10, the
  // shift of the content on screen.
  if (m_lastMouse.x < kAutoScrollMargin) to.x = std::max(0, to.x - kAutoScrollMargin);
  if (m_lastMouse.x > m_client.Width() - kAutoScrollMargin) to.x = std::min(limitX, to.x + kAutoScrollMargin);
  if (m_lastMouse.y < kAutoScrollMargin) to.y = std::max(0, to.y - kAutoScrollMargin);
  if (m_lastMouse.y > m_client.Height() - kAutoScrollMargin) to.y = std::min(limitY, to.y + kAutoScrollMargin);
  ScrollTo(to.x, to.y);
  m_tick = false;
  return {old.x - m_position.x, old.y - m_position.y};
}

// ---- Window messages

void ScrollDecorator::OnPaint(platform::ui::PaintDc& dc) {
  // Shifting the origin lets the tree draw in content coordinates; the old origin is put back
  // because the device context belongs to the caller.
  const Point previous = dc.OffsetViewportOrg(-m_position.x, -m_position.y);
  // Content smaller than the window (a plug-in's parameter list) leaves the rest to the window.
  PaintWindow(dc, true);
  dc.SetViewportOrg(previous.x, previous.y);
}

void ScrollDecorator::OnLButtonDown(unsigned flags, Point point) {
  RelayToolTipMessage(platform::ui::ToolTip::Relay::buttonDown, m_toolTip);
  m_lastMouse = point;
  // FindObjectAt adds the scroll position itself and so gets the raw point, while MapPointTo
  // expects content coordinates and so gets the scrolled one. Swapping the two would miss by the
  // scroll position.
  if (CVisualOb* target = FindObjectAt(point)) {
    const Point at = MapPointTo(*target, Scrolled(point));
    target->MouseDown(flags, at.x, at.y);
  }
}

void ScrollDecorator::OnLButtonUp(unsigned flags, Point point) {
  RelayToolTipMessage(platform::ui::ToolTip::Relay::buttonUp, m_toolTip);
  if (m_timer != 0) KillTimer(m_timer);
  m_timer = 0;
  if (!HoldsCapture()) return;
  const Point at = Scrolled(point);
  RelayMouseUp(flags, at.x, at.y);
}

void ScrollDecorator::OnMouseMove(unsigned flags, Point point) {
  RelayToolTipMessage(platform::ui::ToolTip::Relay::move, m_toolTip);
  if (!HoldsCapture()) return;
  m_lastMouse = point;
  const Point at = Scrolled(point);
  RelayMouseMove(flags, at.x, at.y);
}

void ScrollDecorator::OnChar(unsigned ch, unsigned repeat, unsigned flags) {
  if (ch == ' ') {
    DocumentServices* document = FindOwnerDocument();
    if (ApplicationServices* application = document != nullptr ? document->GetApplication() : nullptr) application->ToggleEngine();
    return;
  }
  // The focus is shared by all visual trees, so a focus object in another tree must not get this
  // window's characters.
  CVisualOb* focus = InMyTree(FocusObject);
  if (focus != nullptr && focus != this) focus->KeyChar(ch, repeat, flags);
}

void ScrollDecorator::OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) {
  RelayKeyUp(vk, repeat, flags);
  platform::ui::Window::OnKeyUp(vk, repeat, flags);
}

void ScrollDecorator::OnContextMenu(platform::ui::Window*, Point screenPoint) {
  // No menu opens while a visual of this tree holds the mouse, as during a drag.
  if (InMyTree(CaptureObject) != nullptr) return;
  Point client = screenPoint;
  ScreenToClient(&client);
  DragAnchor = client;
  ShowContextMenu(screenPoint, client);
}

void ScrollDecorator::OnTimer(unsigned) {
  m_tick = true;
  if (!HoldsCapture()) return;
  const Point at = Scrolled(m_lastMouse);
  RelayMouseMove(0, at.x, at.y);
}

void ScrollDecorator::OnHScroll(int code, int position, platform::ui::Window* bar) {
  // A non-null bar is a separate scroll bar control, not the window's own.
  if (bar == nullptr) ScrollBy(platform::ui::SB_HORZ, code, position);
}

void ScrollDecorator::OnVScroll(int code, int position, platform::ui::Window* bar) {
  if (bar == nullptr) ScrollBy(platform::ui::SB_VERT, code, position);
}

bool ScrollDecorator::OnMouseWheel(unsigned, int delta, Point) {
  const std::int64_t limit = GetScrollLimit(platform::ui::SB_VERT);
  const std::int64_t pos = GetScrollPos(platform::ui::SB_VERT);
  const std::int64_t low = -pos;
  // At 150 with a limit of 201, a delta of -120 asks for 120 but high is 50, so the position ends
  // at 200. A limit of 0 makes the interval empty, and the message is reported as not handled.
  const std::int64_t high = limit - pos - 1;
  if (low > high) return false;
  const std::int64_t step = std::clamp(-std::int64_t{delta}, low, high);
  if (step == 0) return false;
  ScrollTo(m_position.x, ClampToInt32(pos + step));
  return true;
}

int ScrollDecorator::OnToolHitTest(Point point, platform::ui::ToolInfo* tool) const {
  // The class library's hit test is const; the visual walk is not.
  auto& self = const_cast<ScrollDecorator&>(*this);
  return self.ToolHitTest(point, *tool) != nullptr ? kVisualToolId : -1;
}
