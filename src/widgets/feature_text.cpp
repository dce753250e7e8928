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

const FontCache& StyleFont(CVisualOb& visual, short style) {
  const SkinInfo& skin = SkinOrBuiltIn(visual);
  return skin.Manager().GetFontCache(skin.GetCategoryFont(style));
}

FeatureInfo StyleFeature(generic_control& control) {
  return FeatureInfo::OfControl("Style", feature_type::kList, control, false, std::string(kFontCategoryList));
}

// An in-place editor that lost the focus goes; one that is closing already (its closing took
// the focus) is left to that.
void RemoveInPlace(CVisualOb& editor) {
  CVisualOb* parent = editor.GetParent();
  if (editor.IsOpen() && parent != nullptr) parent->DeleteChild(&editor);
}

}  // namespace

// ---- CMyTextLabel2

CMyTextLabel2::CMyTextLabel2() : m_style(this), m_text(this) {
  SetFlag(kLabelFlags, true);
  m_style.Attach(&m_ownStyle);
  m_text.Attach(&m_ownText);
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

void CMyTextLabel2::OnLButtonDown(unsigned flags, int x, int y) {
  if (!HasFlag(visual_flags::kReadOnly) && !IsReadOnlyMode()) CaptureMouse();
  CPaintObject::OnLButtonDown(flags, x, y);
}

bool CMyTextLabel2::EndPress(unsigned flags, int x, int y) {
  const bool held = CaptureObject == this;
  CPaintObject::OnLButtonUp(flags, x, y);
  return held;
}

void CMyTextLabel2::OnLButtonUp(unsigned flags, int x, int y) {
  if (!EndPress(flags, x, y)) return;
  auto edit = std::make_unique<CMyEdit2>();
  edit->SetCloseOnFocusLost(true);
  AttachLike(*edit, "Text", m_text);
  AttachLike(*edit, "Style", m_style);
  OpenInPlace(std::move(edit));
}

void CMyTextLabel2::AttachLike(has_features& editor, const char* name, const generic_control& mine) {
  // A control of ours that was let go points at the shared placeholder, which takes no one.
  if (generic_control* control = editor.FindControl(name)) control->Attach(mine.GetFeature());
}

CVisualOb* CMyTextLabel2::OpenInPlace(std::unique_ptr<CVisualOb> editor) {
  CVisualOb* view = FindParentView();
  CVisualOb* parent = GetParent();
  if (view == nullptr || parent == nullptr) return nullptr;
  const Rect r = GetRect();
  const Point at = parent->MapPointTo(*view, {r.left, r.top});
  editor->SetRect(r.MovedTo(at.x, at.y));
  CVisualOb* placed = editor.release();
  view->AddTemporaryChild(placed, true);
  placed->Open();
  placed->NotifyClicked();
  return placed;
}

// ---- CMyListEntry

CMyListEntry::CMyListEntry() : m_list(this) { m_list.Attach(&m_ownList); }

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
  DrawText(dc, EnumValueToText(m_list.Attached().GetExtraData().list, GetValue()));
}

void CMyListEntry::OnLButtonUp(unsigned flags, int x, int y) {
  if (!EndPress(flags, x, y)) return;
  auto combo = std::make_unique<CMyComboBox2>();
  combo->SetCloseOnFocusLost(true);
  AttachLike(*combo, "List", m_list);
  AttachLike(*combo, "Style", m_style);
  if (auto* placed = static_cast<CMyComboBox2*>(OpenInPlace(std::move(combo)))) placed->ShowDropDown(true);
}

// ---- CMyEdit2

CMyEdit2::CMyEdit2() : m_text(this), m_style(this) { SetFlag(kEditorFlags, true); }

bool CMyEdit2::GetFeature(int index, FeatureInfo& info) {
  switch (index) {
    case 0: info = FeatureInfo::OfControl("Text", feature_type::kText, m_text, true); return true;
    case 1: info = StyleFeature(m_style); return true;
    default: return false;
  }
}

void CMyEdit2::OnFeatureEvent(generic_control* control) {
  if (control == &m_text) ShowText(m_text.GetValue());
}

void CMyEdit2::Open() {
  CreateField(StyleFont(*this, m_style.GetValue()));
  CWndOb::Open();
  ShowText(m_text.GetValue());
  EnableTips();
}

Point CMyEdit2::GetPreferredSize() { return SizeIn(StyleFont(*this, m_style.GetValue()), 6); }

void CMyEdit2::OnKillFocus(platform::ui::Window* next) {
  EditField::OnKillFocus(next);
  if (m_closeOnFocusLost) RemoveInPlace(*this);
}

// ---- CMyComboBox2

CMyComboBox2::CMyComboBox2() : ListField({}), m_list(this), m_style(this) {}

bool CMyComboBox2::GetFeature(int index, FeatureInfo& info) {
  switch (index) {
    case 0: info = FeatureInfo::OfControl("List", feature_type::kList, m_list, true); return true;
    case 1: info = StyleFeature(m_style); return true;
    default: return false;
  }
}

void CMyComboBox2::OnFeatureEvent(generic_control* control) {
  if (control == &m_list && platform::ui::IsWindow(this)) SelectValue(m_list.GetValue());
}

void CMyComboBox2::Open() {
  CreateField(StyleFont(*this, m_style.GetValue()));
  FillList(m_list.Attached().GetExtraData().list);
  SelectValue(m_list.GetValue());
  SetFlag(visual_flags::kHasToolTip, true);
  CWndOb::Open();
  EnableTips();
}

Point CMyComboBox2::GetPreferredSize() { return SizeIn(StyleFont(*this, m_style.GetValue())); }

void CMyComboBox2::OnChosen(int value) {
  constexpr int kLowest = std::numeric_limits<short>::min();
  constexpr int kHighest = std::numeric_limits<short>::max();
  m_list.SetValue(static_cast<short>(std::clamp(value, kLowest, kHighest)));
}

void CMyComboBox2::OnKillFocus(platform::ui::Window* next) {
  ComboBox::OnKillFocus(next);
  if (FocusObject == this) LoseFocus();
  if (m_closeOnFocusLost) RemoveInPlace(*this);
}
