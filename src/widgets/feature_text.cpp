/*
 * Paints a text or list value in a skin font style and, after a press and release, lays a window
 * editor over the widget. The press captures the mouse, the release asks EndPress whether the
 * capture was held, and OpenInPlace then attaches the editor to the same features the label uses.
 * The editor thus writes the shared variable directly, and each side follows it through
 * OnFeatureEvent. An editor must be attached and placed before Open, which reads its Style for the
 * font and its value for the content.
 */
#include "widgets/feature_text.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "document/document_services.h"
#include "document/list_text.h"
#include "platform/gfx/dc.h"
#include "skins/font_cache.h"
#include "skins/skin_info.h"
#include "skins/skin_manager.h"
#include "skins/skin_text_style.h"
#include "widgets/text_label.h"

using namespace feature_text;

namespace {

constexpr VisualObFlags kLabelFlags = visual_flags::kFillCellWidth | visual_flags::kThickBorder | visual_flags::kPanelMark |
                                      visual_flags::kTemporary | visual_flags::kFillCellHeight;
constexpr VisualObFlags kEditorFlags = visual_flags::kFillCellWidth | visual_flags::kCanTakeFocus;

// The style number is a font category of the visual's own skin. Measuring and window creation both
// come through here, so an editor's size fits its font.
const FontCache& StyleFont(CVisualOb& visual, short style) {
  const SkinInfo& skin = SkinOrBuiltIn(visual);
  return skin.Manager().GetFontCache(skin.GetCategoryFont(style));
}

}  // namespace

// OpenInPlace looks the control up by the name "Style", so labels and editors must all offer it
// under that name.
FeatureInfo feature_text::StyleFeature(generic_control& control) {
  return FeatureInfo::OfControl("Style", feature_type::kList, control, false, std::string(kFontCategoryList));
}

// Callers treat this as their last step, because the editor leaves its parent here and must not be
// used afterwards.
void feature_text::RemoveInPlace(CVisualOb& editor) {
  CVisualOb* parent = editor.GetParent();
  if (editor.IsOpen() && parent != nullptr) parent->DeleteChild(&editor);
}

// ---- CMyTextLabel2

CMyTextLabel2::CMyTextLabel2() : m_style(this), m_text(this) {
  SetFlag(kLabelFlags, true);
  m_style.Attach(&m_ownStyle);
  m_text.Attach(&m_ownText);
  // Mode's control is not given the widget, so a change raises no event here; the next press reads
  // the value.
  m_mode.Attach(&m_ownMode);
}

bool CMyTextLabel2::GetFeature(int index, FeatureInfo& info) {
  switch (index) {
    case 0: info = FeatureInfo::OfControl("Text", feature_type::kText, m_text, true); return true;
    case 1: info = StyleFeature(m_style); return true;
    case 2: info = FeatureInfo::OfControl("Mode", feature_type::kList, m_mode, false, kModeList); return true;
    default: return false;
  }
}

void CMyTextLabel2::OnFeatureEvent(generic_control* control) {
  if (control == &m_text || control == &m_style) InvalidateSelf();
}

void CMyTextLabel2::Draw(platform::gfx::Dc& dc) { DrawText(dc, GetText()); }

void CMyTextLabel2::DrawText(platform::gfx::Dc& dc, const std::string& text) {
  const SkinInfo& skin = SkinOrBuiltIn(*this);
  const SkinFontInfo& category = skin.GetCategoryFont(GetStyle());
  SkinTextStyle style(skin, dc, GetStyle(), -1);
  const Rect client = GetClientArea();
  const Rect area{client.left + kInset, client.top + kInset, client.right - kInset, client.bottom - kInset};
  // x is the anchor handed to ExtTextOut, not always the left edge, and centred wins when both
  // flags are set. A client area from 0 to 100 gives an area from 3 to 97, so x is 3, 50 when
  // centred or 97 when right-aligned.
  std::int64_t x = area.left;
  if ((category.GetFlags() & skin_font_flags::kCentred) != 0) {
    x += area.Width() / 2;
  } else if ((category.GetFlags() & skin_font_flags::kRightAligned) != 0) {
    x = area.right;
  }
  const unsigned options = platform::gfx::kTextOutClipped | (category.HasBackground() ? platform::gfx::kTextOutOpaque : 0u);
  dc.ExtTextOut(static_cast<std::int32_t>(x), area.top, options, &area, text);
  style.Restore();
}

Point CMyTextLabel2::GetPreferredSize() {
  if (GetViewType() == view_kind::kPanel) return {4, 4};
  const platform::gfx::Size extent = StyleFont(*this, GetStyle()).GetFont()->TextExtent(kSizingText);
  return {extent.cx, extent.cy};
}

// Read-only is enforced by not taking the capture: EndPress then returns false and no editor
// opens.
void CMyTextLabel2::OnLButtonDown(unsigned flags, int x, int y) {
  if (!HasFlag(visual_flags::kReadOnly) && !IsReadOnlyMode()) CaptureMouse();
  CPaintObject::OnLButtonDown(flags, x, y);
}

bool CMyTextLabel2::EndPress(unsigned flags, int x, int y) {
  // Read before the base handler, whose work at the release may change the capture.
  const bool held = CaptureObject == this;
  CPaintObject::OnLButtonUp(flags, x, y);
  return held;
}

void CMyTextLabel2::OnLButtonUp(unsigned flags, int x, int y) {
  if (EndPress(flags, x, y)) OpenInPlace<CMyEdit2>("Text", m_text);
}

template <class Editor>
Editor* CMyTextLabel2::OpenInPlace(const char* valueName, const generic_control& value) {
  CVisualOb* view = FindParentView();
  CVisualOb* parent = GetParent();
  if (view == nullptr || parent == nullptr) return nullptr;
  auto* editor = new Editor;
  editor->SetCloseOnFocusLost(true);
  // A control of ours that was let go points at the shared placeholder, which takes no one.
  editor->FindControl(valueName)->Attach(value.GetFeature());
  // Both lookups are used without a test, so valueName must be a name the editor's GetFeature
  // offers.
  editor->FindControl("Style")->Attach(m_style.GetFeature());
  const Rect r = GetRect();
  // The label's rect is in its parent's coordinates, the editor's in the view's. A label at 10, 20
  // in a parent whose origin lies at 100, 50 in the view puts the editor at 110, 70.
  const Point at = parent->MapPointTo(*view, {r.left, r.top});
  editor->SetRect(r.MovedTo(at.x, at.y));
  view->AddTemporaryChild(editor, true);
  editor->Open();
  editor->NotifyClicked();
  return editor;
}

// ---- CMyListEntry

CMyListEntry::CMyListEntry() : m_list(this) { m_list.Attach(&m_ownList); }

// List takes the place of Text, and Mode is not offered, although OnLButtonDown still reads it.
bool CMyListEntry::GetFeature(int index, FeatureInfo& info) {
  switch (index) {
    case 0: info = FeatureInfo::OfControl("List", feature_type::kList, m_list, true); return true;
    case 1: info = StyleFeature(m_style); return true;
    default: return false;
  }
}

void CMyListEntry::OnFeatureEvent(generic_control* control) {
  CMyTextLabel2::OnFeatureEvent(control);
  if (control == &m_list) InvalidateSelf();
}

void CMyListEntry::Draw(platform::gfx::Dc& dc) {
  // The names come from the attached variable, the same list the drop-down is filled from, so both
  // show the same name for a value.
  DrawText(dc, EnumValueToText(m_list.Attached().GetExtraData().list, GetValue()));
}

void CMyListEntry::OnLButtonUp(unsigned flags, int x, int y) {
  if (!EndPress(flags, x, y)) return;
  if (CMyComboBox2* combo = OpenInPlace<CMyComboBox2>("List", m_list)) combo->ShowDropDown(true);
}

// ---- CMyEdit2

CMyEdit2::CMyEdit2() : FeatureField("Text", feature_type::kText) { SetFlag(kEditorFlags, true); }

void CMyEdit2::OnFeatureEvent(generic_control* control) {
  // Only the value is followed while open; the font is the one Style gave at Open.
  if (control == &m_value) ShowText(m_value.GetValue());
}

void CMyEdit2::Open() {
  CreateField(StyleFont(*this, m_style.GetValue()));
  CWndOb::Open();
  ShowText(m_value.GetValue());
  EnableTips();
}

Point CMyEdit2::GetPreferredSize() { return SizeIn(StyleFont(*this, m_style.GetValue()), 6); }

// ---- CMyComboBox2

CMyComboBox2::CMyComboBox2() : FeatureField("List", feature_type::kList, Rect{}) {}

void CMyComboBox2::OnFeatureEvent(generic_control* control) {
  // An event can come before the window exists; Open selects the value itself.
  if (control == &m_value && platform::ui::IsWindow(this)) SelectValue(m_value.GetValue());
}

void CMyComboBox2::Open() {
  CreateField(StyleFont(*this, m_style.GetValue()));
  FillList(m_value.Attached().GetExtraData().list);
  SelectValue(m_value.GetValue());
  SetFlag(visual_flags::kHasToolTip, true);
  CWndOb::Open();
  EnableTips();
}

Point CMyComboBox2::GetPreferredSize() { return SizeIn(StyleFont(*this, m_style.GetValue())); }

void CMyComboBox2::OnChosen(int value) {
  constexpr int kLowest = std::numeric_limits<short>::min();
  constexpr int kHighest = std::numeric_limits<short>::max();
  // Without the clamp the cast would wrap: 40000 would become -25536, where it now becomes 32767.
  m_value.SetValue(static_cast<short>(std::clamp(value, kLowest, kHighest)));
}
