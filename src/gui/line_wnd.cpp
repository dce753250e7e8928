/*
 * Routes a connection line between the positions of its two plugs and picks the colour it is
 * painted in. Opening registers the visual with the line and routes it once; later rect
 * notifications from the line route it again while the visual is open. The route is built from
 * points relative to the current rect, and the base class then moves rect and points together.
 */
#include "gui/line_wnd.h"

#include "document/cug.h"
#include "document/line.h"
#include "document/plug.h"
#include "platform/gfx/device_rect.h"

using platform::gfx::ClampToInt32;

namespace {

constexpr platform::gfx::ColourRef kFeedbackColour = 0x0000FF;
constexpr int kPenWidth = 2;
// An output closer to the input than this turns out and back in.
constexpr std::int64_t kStraightGap = 20;
constexpr std::int32_t kTurn = 10;

bool OwnerSelected(const CPlug2* plug) { return plug != nullptr && plug->GetOwner() != nullptr && plug->GetOwner()->IsSelected(); }

}  // namespace

CLineWnd::CLineWnd(CLine2& line) : MultiLine() {
  SetDocOb(&line);
  SetFlag(visual_flags::kLocked, true);
  SetPenWidth(kPenWidth);
}

CLine2* CLineWnd::Line() const { return static_cast<CLine2*>(GetDocOb()); }

void CLineWnd::Open() {
  // The check keeps a second opening from registering twice.
  if (!Line()->HasListener(this)) Line()->AddListener(this);
  RouteLine();
  CPaintObject::Open();
}

void CLineWnd::OnNotify(Notifier* from, int code, void* extra) {
  if (code == notify_code::kRectChanged && from == static_cast<Notifier*>(Line())) {
    if (IsOpen()) RouteLine();
    return;
  }
  MultiLine::OnNotify(from, code, extra);
}

// With the rect's left at 100 and plugs at x 150 and 165, the relative ends are 50 and 65. As 50
// is not below 65 - 20, the points run through x 50, 60, 55 and 65.
void CLineWnd::RouteLine() {
  const CPlug2* out = Line()->GetFromPlug();
  const CPlug2* in = Line()->GetToPlug();
  if (out == nullptr || in == nullptr) {
    ClearPoints();
    InvalidateSelf();
    return;
  }
  const Rect r = GetRect();
  // FitRectToPoints adds the rect's corner back, so it has to come off here.
  const auto relative = [&r](Point p) { return Point{ClampToInt32(std::int64_t{p.x} - r.left), ClampToInt32(std::int64_t{p.y} - r.top)}; };
  const Point from = relative(out->GetPosition());
  const Point to = relative(in->GetPosition());
  MoveTo(from.x, from.y);
  if (from.x < std::int64_t{to.x} - kStraightGap) {
    LineTo(to.x, to.y);
  } else {
    LineTo(ClampToInt32(std::int64_t{from.x} + kTurn), from.y);
    LineTo(ClampToInt32(std::int64_t{to.x} - kTurn), to.y);
    LineTo(to.x, to.y);
  }
  FitRectToPoints();
}

void CLineWnd::Draw(platform::gfx::Dc& dc) {
  const CPlug2* out = Line()->GetFromPlug();
  if (Line()->IsHighlighted()) {
    SetColour(kFeedbackColour);
  } else if (out != nullptr) {
    // Selecting the owner of either plug is enough for the selected shade.
    SetColour(CPlug2::GetDataTypeColour(out->GetDataType(), OwnerSelected(out) || OwnerSelected(Line()->GetToPlug())));
  }
  MultiLine::Draw(dc);
}
