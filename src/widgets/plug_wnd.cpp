/*
 * Keeps a label in step with one plug: name, direction and data type are read from the plug, and
 * the point where its lines attach is written back to it. The constructor starts listening, and
 * from then on OnNotify brings colour changes, moves and repaints. Once the plug has announced
 * that it is going, m_plug is null, so the methods test it before use.
 */
#include "widgets/plug_wnd.h"

#include "document/plug.h"
#include "platform/gfx/device_rect.h"
#include "platform/gfx/geometry.h"

namespace {

constexpr platform::gfx::ColourRef kGuiLinkBackColour = 0xC9BCA7;

}  // namespace

CPlugWnd::CPlugWnd(CPlug2& plug) : CMyTextLabel({}, {}, false), m_plug(&plug) {
  SetFontCategory("plug");
  SetFlag(visual_flags::kHasToolTip | visual_flags::kMenuFromParent | visual_flags::kTemporary | visual_flags::kPanelMark,
          true);
  plug.AddListener(this);
  UpdateLabel();
}

CPlugWnd::~CPlugWnd() {
  // Listening ends first, so that the plug cannot notify a label that is being taken down.
  if (m_plug != nullptr) m_plug->RemoveListener(this);
  Close();
}

void CPlugWnd::UpdateLabel() {
  if (m_plug == nullptr) return;
  const std::string name = m_plug->GetName();
  const bool output = m_plug->GetDirection() == DR_OUT;
  SetLabelFlag(label_flags::kRightAligned, output);
  SetTransparent(true);
  SetTextColour(CPlug2::GetDataTypeColour(m_plug->GetDataType(), false));
  SetText(output ? name + "-" : "-" + name);
}

void CPlugWnd::Open() {
  UpdateLabel();
  CMyTextLabel::Open();
  // This has to follow UpdateLabel, which makes the label transparent each time; a later
  // UpdateLabel would take the background away again.
  if (m_plug != nullptr && (m_plug->GetFlags() & io_flags::kNoEnginePlug) != 0) {
    SetBackColour(kGuiLinkBackColour);
    SetTransparent(false);
  }
}

// The point lies one pixel outside the label. For a label 60 by 14 an output answers (61, 7) and
// an input (-1, 7).
Point CPlugWnd::AttachPoint() {
  const Rect r = GetRect();
  const bool output = m_plug != nullptr && m_plug->GetDirection() == DR_OUT;
  return {output ? platform::gfx::ClampToInt32(r.Width() + 1) : -1, platform::gfx::ClampToInt32(r.Height() / 2)};
}

void CPlugWnd::OnNotify(Notifier* from, int code, void* extra) {
  switch (code) {
    case notify_code::kGoingAway:
      // Other notifiers may send the same code, so only the plug's own farewell clears the
      // pointer. After that the destructor leaves the plug alone.
      if (from == m_plug && m_plug != nullptr) {
        m_plug->RemoveListener(this);
        m_plug = nullptr;
      }
      return;
    case notify_code::kLineHighlight:
      SetTextColour(static_cast<platform::gfx::ColourRef>(NotifiedValue(extra)));
      return;
    case notify_code::kPlugMoved: {
      CVisualOb* group = GetParent();
      CVisualOb* box = group != nullptr ? group->GetParent() : nullptr;
      if (m_plug == nullptr || box == nullptr) return;
      // Label, group and box each add their corner: the point lands in the view's coordinates.
      Point at = AttachPoint();
      // With no scrolling, a point (61, 7) in a label at (40, 10), a group at (5, 20) and a box at
      // (100, 200) becomes (206, 237). A level's scroll origin is taken off again.
      for (CVisualOb* level : {static_cast<CVisualOb*>(this), group, box}) {
        const Rect r = level->GetRect();
        const Point scroll = level->GetScrollOrigin();
        at = {platform::gfx::WrappedSub(platform::gfx::WrappedAdd(at.x, r.left), scroll.x),
              platform::gfx::WrappedSub(platform::gfx::WrappedAdd(at.y, r.top), scroll.y)};
      }
      m_plug->SetPosition(at.x, at.y);
      return;
    }
    case notify_code::kRepaintPlugLines:
      if (m_plug != nullptr) m_plug->NotifyLines(notify_code::kSelectionChanged);
      return;
    default: CMyTextLabel::OnNotify(from, code, extra);
  }
}

std::string CPlugWnd::GetToolTipText() {
  if (m_plug == nullptr) return {};
  std::string hint = m_plug->GetHint();
  const std::size_t stop = hint.find('.');
  // "Cutoff. In steps." becomes "Cutoff". A hint that begins with a full stop is kept whole, as
  // cutting there would leave nothing to show.
  if (stop != std::string::npos && stop != 0) hint.resize(stop);
  return hint;
}
