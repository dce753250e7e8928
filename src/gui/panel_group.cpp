/*
 * Keeps a titled rectangle in the document and paints it as a frame cut from one skin image. The
 * document object holds the title and rectangle and notifies its listeners when they are set; its
 * window listens and repaints on a new title. Painting measures the title, has LayOutFrame turn
 * the sizes into a list of image copies, and then draws that list. The layout and the edge test
 * work on plain numbers, so they need no window or device context. Without the image, which is
 * fetched on opening, the window neither draws nor takes hits.
 */
#include "gui/panel_group.h"

#include <algorithm>

#include "document/document_version.h"
#include "document/parameter_cug_xtra2.h"
#include "document/parameter_iterators.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/device_rect.h"
#include "registry/module_class_binding.h"
#include "registry/module_registry.h"
#include "skins/anim_bitmap.h"
#include "skins/skin_font_info.h"
#include "skins/skin_info.h"

const platform::archive::ClassRecord CPanelBox2::kClassRecord =
    platform::archive::ClassRecord::For<CPanelBox2>("CPanelBox2", 1);

OV_DOCUMENT_CLASS(CPanelBox2);

using platform::gfx::ClampToInt32;

namespace {

// Documents up to this version store no document object part for a panel group.
constexpr int kLastVersionWithoutDocObPart = 40;
constexpr const char* kFontCategory = "panel_group";


Rect RectOf(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
  return {ClampToInt32(left), ClampToInt32(top), ClampToInt32(left + width), ClampToInt32(top + height)};
}

// Enough bytes of the title to reach past any frame: a longer title would pass the corner anyway.
std::string_view MeasuredPart(std::string_view title, std::int64_t frameWidth) {
  // Four bytes per pixel of width plus four: a frame 200 wide measures at most 804 bytes of title,
  // and a negative width counts as 0 and keeps 4.
  const std::int64_t most = std::max<std::int64_t>(frameWidth, 0) * 4 + 4;
  return title.substr(0, static_cast<std::size_t>(std::min<std::int64_t>(most, static_cast<std::int64_t>(title.size()))));
}

}  // namespace

// ---- CPanelBox2

CPanelBox2::CPanelBox2(Module_Info* type) : CDocOb(type) {
  // The setter goes through SetName, not straight to m_title, so that an edit of the parameter
  // also notifies the window. Both callbacks capture this; the list that holds them is a member
  // and goes with the object.
  m_parameters.push_back(parameter_cug_xtra2::Text(
      "Title", [this](const std::string& text) { SetName(text); }, [this] { return GetName(); }, false, ""));
}

CPanelBox2::~CPanelBox2() { DetachAll(notify_code::kRemoved); }

void CPanelBox2::Serialize(platform::archive::Archive& ar) {
  // From version 41 on the base part comes first. Below that nothing is read for it, so loading
  // has to bind the module type by name. Title and then rectangle follow in both cases, and that
  // order is the stored format.
  if (GetDocumentVersion() <= kLastVersionWithoutDocObPart) {
    if (ar.IsLoading()) SetModuleType(ModuleRegistry::Instance().GetModuleInfo("Panel Group"));
  } else {
    CDocOb::Serialize(ar);
  }
  ar.Text(m_title);
  FieldRect(ar, m_panelRect);
}

CVisualOb* CPanelBox2::CreateVisual(int viewKind) {
  return viewKind == view_kind::kPanel ? new CPanelBoxWnd(*this) : nullptr;
}

Rect CPanelBox2::GetViewRect(int viewKind) const { return viewKind == view_kind::kPanel ? m_panelRect : Rect{}; }

void CPanelBox2::SetViewRect(int viewKind, const Rect& rect) {
  // An equal rectangle sends no notice, so a listener that writes the same value back does not
  // start a loop.
  if (viewKind != view_kind::kPanel || rect == m_panelRect) return;
  m_panelRect = rect;
  Notify(notify_code::kRectChanged, NotifyValue(view_kind::kPanel));
}

void CPanelBox2::SetName(const std::string& title) {
  // Stored before the notice, so a listener that calls GetName already gets the new text. The
  // notice goes out even when the title is unchanged.
  m_title = title;
  Notify(notify_code::kNameChanged, &m_title);
}

std::unique_ptr<GenericIterator<generic_parameter>> CPanelBox2::NewParameterIterator() {
  return std::make_unique<it_parameter_list>(m_parameters);
}

// ---- Geometry

namespace {

// The first step of a run from start by step that ends after low.
std::int64_t FirstReaching(std::int64_t start, std::int64_t step, std::int64_t low) {
  // Skips whole steps by division, which keeps the tiling in phase with a full repaint. With start
  // 10, step 20 and low 75 it gives 70, whose step ends at 90. The step must be above zero, which
  // the callers check.
  return start + step <= low ? start + (low - start) / step * step : start;
}

}  // namespace

FrameLayout LayOutFrame(const Rect& client, const FrameFacts& facts, bool hasTitle, int titleWidth, const Rect& clip) {
  FrameLayout layout;
  if (client.IsEmpty()) return layout;
  const std::int64_t fw = facts.frameSize.x;
  const std::int64_t fh = facts.frameSize.y;
  const std::int64_t thickness = std::int64_t{facts.imageWidth} - fw;
  const std::int64_t lineEnd = std::max(facts.lineEnd, 0);
  const std::int64_t b = fw / 2;
  const std::int64_t hh = fh / 2;
  const std::int64_t quarter = facts.charHeight / 4;
  const std::int64_t halfT = std::max<std::int64_t>(thickness, 0) / 2;
  const std::int64_t left = std::int64_t{client.left} + halfT;
  const std::int64_t right = std::int64_t{client.right} - halfT;
  // The top line drops by about half a character, so that it runs behind the title, which is
  // written from y 0. The quarter is rounded before it is doubled: height 15 moves the line by 6,
  // not 7. FrameEdgeHit rounds the same way and must stay in step.
  const std::int64_t top = std::int64_t{client.top} + halfT + quarter + quarter;
  const std::int64_t bottom = std::int64_t{client.bottom} - halfT - quarter + quarter;
  const std::int64_t x1 = right - b;
  const std::int64_t y1 = bottom - hh;
  // The right and lower halves start one past the half size: a 17 pixel frame uses columns 0 to 7
  // and 9 to 16 and skips column 8.
  layout.corners = {{RectOf(left, top, b, hh), {0, 0}},
                    {RectOf(x1, top, b, hh), {ClampToInt32(b + 1), 0}},
                    {RectOf(left, y1, b, hh), {0, ClampToInt32(hh + 1)}},
                    {RectOf(x1, y1, b, hh), {ClampToInt32(b + 1), ClampToInt32(hh + 1)}}};
  // Without a line thickness only the corners are drawn. The title flag stays false, so Draw
  // writes no text either.
  if (thickness <= 0) return layout;
  std::int64_t x = left + b;
  if (hasTitle) {
    layout.pieces.push_back({RectOf(x, top, lineEnd, thickness), {ClampToInt32(fw - lineEnd), ClampToInt32(fh)}});
    layout.title = true;
    layout.titleAt = {ClampToInt32(left + b + 2 * lineEnd), 0};
    // For left + b = 10, line ends of 2 and a title 50 wide, the text runs from 14 to 64, the
    // closing end sits at 66 and the edge goes on from 68.
    const std::int64_t x2 = left + b + 2 * lineEnd + titleWidth + lineEnd;
    // A title too long for the frame has its closing end held against the right corner. The edge
    // position still follows the title, so the loop below then adds no top pieces.
    layout.pieces.push_back({RectOf(std::min(x1 - lineEnd, x2), top, lineEnd, thickness), {0, ClampToInt32(fh)}});
    x = x2 + lineEnd;
  }
  const std::int64_t across = fw - 2 * lineEnd;
  const std::int64_t xEnd = std::min<std::int64_t>(x1, clip.right);
  // A span of zero or less would keep the loops from advancing.
  if (across > 0) {
    for (x = FirstReaching(x, across, clip.left); x < xEnd; x += across) {
      // The last piece is cut at the corner: from 68 in steps of 13 with the corner at 190, it
      // starts at 185 and is 5 wide.
      layout.pieces.push_back({RectOf(x, top, std::min(across, x1 - x), thickness), {ClampToInt32(lineEnd), ClampToInt32(fh)}});
    }
    for (x = FirstReaching(left + b, across, clip.left); x < xEnd; x += across) {
      layout.pieces.push_back({RectOf(x, bottom - thickness, std::min(across, x1 - x), thickness), {ClampToInt32(lineEnd), ClampToInt32(fh)}});
    }
  }
  const std::int64_t down = fh - 2 * lineEnd;
  if (down > 0) {
    const std::int64_t yEnd = std::min<std::int64_t>(y1, clip.bottom);
    for (std::int64_t y = FirstReaching(top + hh, down, clip.top); y < yEnd; y += down) {
      const std::int64_t h = std::min(down, y1 - y);
      layout.pieces.push_back({RectOf(right - thickness, y, thickness, h), {ClampToInt32(fw), ClampToInt32(lineEnd)}});
      layout.pieces.push_back({RectOf(left, y, thickness, h), {ClampToInt32(fw), ClampToInt32(lineEnd)}});
    }
  }
  return layout;
}

bool FrameEdgeHit(const Rect& client, const FrameFacts& facts, Point point) {
  if (client.IsEmpty() || !client.Contains(point)) return false;
  const std::int64_t inset = std::int64_t{facts.imageWidth} - facts.frameSize.x + 4;
  const std::int64_t lower = 2 * (facts.charHeight / 4);
  const bool inner = point.x >= client.left + inset && point.x < client.right - inset && point.y >= client.top + inset + lower &&
                     point.y < client.bottom - inset;
  return !inner;
}

// ---- CPanelBoxWnd

CPanelBoxWnd::CPanelBoxWnd(CPanelBox2& group) : CPaintObject(&group) {
  SetFlag(visual_flags::kLocked | visual_flags::kMovable | visual_flags::kTemporary | visual_flags::kThickBorder, true);
}

CPanelBoxWnd::~CPanelBoxWnd() {
  Close();
  // Open listens even when it does not open (no "lines"), and then Close does not run.
  if (CDocOb* group = GetDocOb()) group->RemoveListener(this);
}

void CPanelBoxWnd::Open() {
  // The check keeps a second opening from registering the listener twice. CMyView closes and
  // reopens its open children on a skin change, and the image is then fetched afresh below.
  if (GetDocOb() != nullptr && !GetDocOb()->HasListener(this)) GetDocOb()->AddListener(this);
  m_image.reset();
  if (SkinInfo* skin = GetSkin()) m_image = skin->GetImage("lines", 0);
  if (m_image != nullptr) CPaintObject::Open();
}

FrameFacts FrameFactsOf(const CAnimBitmap& image, int charHeight) {
  return {image.GetWidth(), image.GetFrameSize(), image.GetSegmentCount(), charHeight};
}

FrameFacts CPanelBoxWnd::Facts() const {
  if (m_image == nullptr) return {};
  // GetSkin is not const, hence the cast.
  SkinInfo* skin = const_cast<CPanelBoxWnd*>(this)->GetSkin();
  return FrameFactsOf(*m_image, skin != nullptr ? skin->FindFont(kFontCategory).GetCharSize().cy : 0);
}

bool CPanelBoxWnd::HitTest(Point point) { return m_image != nullptr && FrameEdgeHit(GetClientArea(), Facts(), point); }

void CPanelBoxWnd::Draw(platform::gfx::Dc& dc) {
  if (m_image == nullptr || GetDocOb() == nullptr) return;
  SkinInfo* skin = GetSkin();
  if (skin == nullptr) return;
  const Rect client = GetClientArea();
  const std::string title = GetDocOb()->GetName();
  std::shared_ptr<platform::gfx::Font> previousFont;
  int titleWidth = 0;
  std::string_view shown;
  if (!title.empty()) {
    // The font must be selected before the title is measured, and it stays selected until the text
    // is written.
    previousFont = dc.SelectObject(skin->GetFont(kFontCategory));
    shown = MeasuredPart(title, client.Width());
    titleWidth = dc.GetTextExtentPoint32(shown).cx;
  }
  Rect clip;
  dc.GetClipBox(&clip);
  const FrameLayout layout = LayOutFrame(client, Facts(), !title.empty(), titleWidth, clip);
  for (const FramePiece& piece : layout.corners) {
    m_image->Draw(dc, piece.at.left, piece.at.top, ClampToInt32(piece.at.Width()), ClampToInt32(piece.at.Height()), piece.from.x, piece.from.y);
  }
  for (const FramePiece& piece : layout.pieces) {
    m_image->Draw(dc, piece.at.left, piece.at.top, ClampToInt32(piece.at.Width()), ClampToInt32(piece.at.Height()), piece.from.x, piece.from.y);
  }
  // No font was selected for an empty title, so there is none to put back.
  if (title.empty()) return;
  if (layout.title) {
    const platform::gfx::ColourRef colour = static_cast<platform::gfx::ColourRef>(skin->FindFont(kFontCategory).GetColour());
    const platform::gfx::ColourRef previousColour = dc.SetTextColor(colour);
    const int previousMode = dc.SetBkMode(platform::gfx::kTransparent);
    dc.TextOut(layout.titleAt.x, layout.titleAt.y, shown);
    dc.SetBkMode(previousMode);
    dc.SetTextColor(previousColour);
  }
  dc.SelectObject(previousFont);
}

void CPanelBoxWnd::OnNotify(Notifier* from, int code, void* extra) {
  CPaintObject::OnNotify(from, code, extra);
  if (code == notify_code::kNameChanged) InvalidateSelf();
}
