/*
 * Ties native combo box, edit, slider and spin windows to parameters and lays them out as visuals.
 * Open creates the window inside the nearest window object above and then loads the parameter's
 * state. Later changes arrive through OnValueChanged, OnListChanged and OnEditableChanged, and
 * user input goes back through OnChosen, Commit or the reflected scroll. ListField and EditField
 * hold the window handling and leave the destination of a value to their subclasses. An edit field
 * sends its text only when m_changed is set, so showing a value must leave that flag clear.
 */
#include "widgets/param_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "document/list_text.h"
#include "platform/gfx/device_rect.h"
#include "platform/os/numbers.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "skins/font_cache.h"
#include "skins/skin_info.h"
#include "skins/skin_manager.h"
#include "widgets/text_label.h"

using platform::gfx::ClampToInt32;
namespace ui = platform::ui;

namespace {

constexpr std::uint32_t kChildStyle = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS;

// Used for both the preferred size and the window's font, which keeps the two in agreement.
const FontCache& EditFont(CVisualOb& visual) {
  const SkinInfo& skin = SkinOrBuiltIn(visual);
  return skin.Manager().GetFontCache(skin.FindFont(kEditFontCategory));
}

// The control's window at the rect in the window of the nearest window object above; false when
// it has one already or there is none above.
template <class Control>
bool CreateInOwner(Control& control, std::uint32_t style, const Rect& rect, int id) {
  CWndOb* owner = control.FindParentWndOb();
  ui::Window* parent = owner != nullptr ? owner->GetWnd() : nullptr;
  if (ui::IsWindow(&control) || !ui::IsWindow(parent)) return false;
  return control.Create(style, rect, *parent, id);
}

// Parameters hand out their value as text; the list and spin controls need it as a decimal number.
int ValueOf(const generic_parameter& parameter) { return platform::os::ParseInt(parameter.GetValueText(), 10); }

std::string HintOf(const ParamWatcher& watcher) {
  return watcher.GetParameter() != nullptr ? watcher.GetParameter()->GetHint() : std::string();
}

}  // namespace

// ---- ListField

ListField::ListField(const Rect& rect) {
  SetFlag(visual_flags::kFillCellWidth | visual_flags::kCanTakeFocus, true);
  // No window exists yet, so this only stores the rect. The class is named because a constructor
  // does not reach a derived override.
  ListField::SetRect(rect);
}

// A combo box window's height includes its dropped list, so the rect must reach below the field.
// The sum is made in 64 bits and clamped, so a field near the coordinate limit cannot overflow.
Rect ListField::WithList(const Rect& field) const {
  // The lines lie below the field as the window draws it, whatever the visual's height.
  const std::int64_t bottom = m_listLines > 0 ? std::int64_t{field.top} + FieldHeight() + ui::MenuHeightFor(m_listLines)
                                              : std::int64_t{field.bottom} + kListHeight;
  return {field.left, field.top, field.right, ClampToInt32(bottom)};
}

void ListField::FillList(const std::string& list) {
  ResetContent();
  it_enum_list items(list);
  // Items beyond kMaxItems are left out. Each line carries its own value as item data, because
  // values need not match line positions.
  for (items.First(); !items.IsDone() && GetCount() < kMaxItems; items.Next()) {
    const enum_entry& item = *items.CurrentItem();
    SetItemData(AddString(item.text), item.value);
  }
}

void ListField::SelectValue(int value) {
  for (int i = 0; i < GetCount(); ++i) {
    if (GetItemData(i) == value) {
      SetCurSel(i);
      return;
    }
  }
  SetCurSel(0);
}

void ListField::CreateField(const FontCache& font) {
  // The font first: the field's height follows it.
  SetFont(font.GetFont(), false);
  CreateInOwner(*this, kChildStyle | ui::WS_VSCROLL | ui::WS_TABSTOP | ui::CBS_DROPDOWNLIST, WithList(GetRectInWindow()),
                kControlId);
}

void ListField::SetRect(const Rect& rect) {
  CVisualOb::SetRect(rect);
  // Before the window exists the stored rect is enough, since CreateField reads it.
  if (!HasWindow()) return;
  MoveWithList(WithList(GetRectInWindow()));
  InvalidateRect(nullptr);
}

Point ListField::SizeIn(const FontCache& font) const {
  const platform::gfx::Size c = font.GetCharSize();
  const int edge = ui::GetSystemMetrics(ui::SM_CYEDGE);
  // With characters 6 by 13, an edge of 2 and a width of 10 characters this gives 60 by 21.
  return {ClampToInt32(std::int64_t{m_widthInChars} * c.cx), ClampToInt32(std::int64_t{c.cy} + 4 * edge)};
}

void ListField::OnLButtonDown(unsigned flags, Point point) {
  RelayToTip(ui::ToolTip::Relay::buttonDown);
  SetFocus();
  ComboBox::OnLButtonDown(flags, point);
  NotifyClicked();
}

void ListField::OnChar(unsigned ch, unsigned repeat, unsigned flags) {
  // Zero means the key was used for navigation, so the combo box must not see it too.
  if (HandleNavigationKey(ch) != 0) ComboBox::OnChar(ch, repeat, flags);
}

bool ListField::OnReflectedCommand(int code) {
  if (code != ui::CBN_SELCHANGE) return false;
  // CB_ERR means no line is selected, and then there is no item data to pass on.
  if (GetCurSel() != ui::CB_ERR) OnChosen(static_cast<int>(GetItemData(GetCurSel())));
  return true;
}

// ---- CMyCombobox

CMyCombobox::~CMyCombobox() {
  // Its creator may have made it a listener of the parameter too.
  if (generic_parameter* parameter = GetParameter()) {
    while (parameter->HasListener(this)) parameter->RemoveListener(this);
  }
}

std::string CMyCombobox::GetToolTipText() { return HintOf(*this); }

void CMyCombobox::Open() {
  CreateField(EditFont(*this));
  if (generic_parameter* parameter = GetParameter()) {
    FillList(parameter->GetEnumList());
    SelectValue(ValueOf(*parameter));
    SetFlag(visual_flags::kHasToolTip, true);
  }
  CWndOb::Open();
  EnableTips();
}

Point CMyCombobox::GetPreferredSize() { return SizeIn(EditFont(*this)); }

void CMyCombobox::OnValueChanged() {
  if (generic_parameter* parameter = GetParameter()) SelectValue(ValueOf(*parameter));
}

void CMyCombobox::OnListChanged() {
  generic_parameter* parameter = GetParameter();
  if (parameter == nullptr) return;
  // Read before FillList empties the box. The selection is restored by value, so it survives
  // reordering and falls back to the first line if the value is gone.
  const auto selected = static_cast<int>(GetItemData(GetCurSel()));
  FillList(parameter->GetEnumList());
  SelectValue(selected);
}

void CMyCombobox::OnChosen(int value) {
  // Sent as decimal text, the form ValueOf reads back.
  if (generic_parameter* parameter = GetParameter()) parameter->SetValueText(std::to_string(value));
}

// ---- EditField

void EditField::CommitText() {
  // Cleared before Commit, because the new value can come back through ShowText or another commit
  // while Commit is still running.
  m_changed = false;
  const std::string& text = GetWindowText();
  // Passes a copy, cut to kMaxCommit characters, so a change to the window's text during Commit
  // cannot alter it.
  Commit(text.substr(0, std::min(text.size(), kMaxCommit)));
}

bool EditField::CreateField(const FontCache& font) {
  const std::uint32_t style = kChildStyle | ui::WS_BORDER | ui::WS_TABSTOP | ui::ES_AUTOHSCROLL |
                              (HasFlag(visual_flags::kReadOnly) ? ui::ES_READONLY : 0);
  if (!CreateInOwner(*this, style, GetRectInWindow(), kControlId)) return false;
  // Its border lies outside the visual's rect.
  CWndOb::SetRect(GetRect());
  SetFont(font.GetFont());
  SetMargins(1, 1);
  return true;
}

Point EditField::SizeIn(const FontCache& font, int automaticChars) const {
  const platform::gfx::Size c = font.GetCharSize();
  // A negative width means automatic, while 0 counts as a set width. Six automatic characters 7
  // wide give 6 * 7 + 2 = 44, the 2 matching the one pixel margins set in CreateField.
  const int chars = m_widthInChars >= 0 ? m_widthInChars : automaticChars;
  return {ClampToInt32(std::int64_t{chars} * c.cx + 2), c.cy};
}

void EditField::ShowText(const std::string& text) {
  if (ui::IsWindow(this)) SetWindowText(text);
  // Must follow SetWindowText, whose EN_CHANGE sets the flag in OnReflectedCommand. Otherwise a
  // value merely shown would be committed as typed when the focus goes.
  m_changed = false;
}

void EditField::OnLButtonDown(unsigned flags, Point point) {
  RelayToTip(ui::ToolTip::Relay::buttonDown);
  // Taken before the base handler, which is what brings the focus on a click.
  const bool focused = ui::GetFocus() == this;
  Edit::OnLButtonDown(flags, point);
  // The press that brings the focus keeps all selected, so that typing replaces the value.
  if (!focused && ui::GetFocus() == this) SetSel(0, -1);
  NotifyClicked();
}

void EditField::OnChar(unsigned ch, unsigned repeat, unsigned flags) {
  if (HandleNavigationKey(ch) == 0) return;
  Edit::OnChar(ch, repeat, flags);
  // A read-only field sends nothing back.
  if (!IsReadOnly()) m_changed = true;
}

void EditField::OnSetFocus(ui::Window* old) {
  TakeFocus();
  Edit::OnSetFocus(old);
  SetSel(0, -1);
}

void EditField::OnKillFocus(ui::Window* next) {
  Edit::OnKillFocus(next);
  // The visual that took the focus already holds it.
  if (FocusObject == this) LoseFocus();
  // An untouched field sends nothing. An in-place editor runs this handler before it removes
  // itself, so its typed text is stored first.
  if (m_changed) CommitText();
}

bool EditField::OnReflectedCommand(int code) {
  if (code != ui::EN_CHANGE) return false;
  // Also reached when a spin button writes into its buddy field, not just on typing.
  m_changed = true;
  return true;
}

// ---- CMyEdit

CMyEdit::CMyEdit(int style) : m_kind(style) {
  SetFlag(visual_flags::kCanTakeFocus | (style == PT_TEXT ? visual_flags::kFillCellWidth : visual_flags::kCentreInCell), true);
}

CMyEdit::CMyEdit(const Rect& rect, int style) : m_kind(style) {
  SetFlag(style == PT_TEXT ? visual_flags::kFillCellWidth : visual_flags::kCentreInCell, true);
  CVisualOb::SetRect(rect);
}

std::string CMyEdit::GetToolTipText() { return HintOf(*this); }

void CMyEdit::Commit(const std::string& text) {
  if (generic_parameter* parameter = GetParameter()) parameter->SetValueText(text);
}

void CMyEdit::Open() {
  CreateField(EditFont(*this));
  CWndOb::Open();
  // Needs the window, so that both the visual's flag and the window's read-only state are brought
  // up to date.
  OnEditableChanged();
  if (generic_parameter* parameter = GetParameter()) ShowText(parameter->GetValueText());
  EnableTips();
}

Point CMyEdit::GetPreferredSize() { return SizeIn(EditFont(*this), m_kind == PT_TEXT ? 6 : 4); }

void CMyEdit::OnValueChanged() {
  if (generic_parameter* parameter = GetParameter()) ShowText(parameter->GetValueText());
}

void CMyEdit::OnEditableChanged() {
  generic_parameter* parameter = GetParameter();
  if (parameter == nullptr) return;
  const bool readOnly = !parameter->IsValueEditable();
  // The flag is kept even without a window, since CreateField takes the window style from it.
  SetFlag(visual_flags::kReadOnly, readOnly);
  if (ui::IsWindow(this)) SetReadOnly(readOnly);
}

void CMyEdit::SetParameter(generic_parameter* parameter) {
  if (parameter != nullptr) SetFlag(visual_flags::kHasToolTip, true);
  ParamWatcher::SetParameter(parameter);
  // The data type then decides the automatic width: 6 characters for PT_TEXT, 4 for others. A null
  // parameter leaves the kind as it was.
  if (parameter != nullptr) m_kind = parameter->GetDataType();
}

// ---- CMySliderCtrl

CMySliderCtrl::CMySliderCtrl() { SetFlag(visual_flags::kCentreInCell, true); }

CMySliderCtrl::~CMySliderCtrl() {
  // Destroyed here, while overrides of this class can still be reached by the messages this
  // causes.
  if (ui::IsWindow(this)) DestroyWindow();
}

void CMySliderCtrl::Open() {
  if (CreateInOwner(*this, kChildStyle | ui::TBS_VERT | ui::TBS_AUTOTICKS, GetRectInWindow(), kControlId)) {
    SetTicFreq(10);
    SetRange(0, 100);
  }
  CWndOb::Open();
  // Comes after SetRange, since a track bar holds its position within its range.
  OnValueChanged();
}

void CMySliderCtrl::OnValueChanged() {
  generic_parameter* parameter = GetParameter();
  if (parameter == nullptr) return;
  const float value = parameter->GetValueNormalised();
  // NaN would pass through std::clamp, and converting it to int is undefined, so it is shown as 0.
  const float held = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  // A vertical track bar has its minimum at the top, so the scale is turned round: 1 gives
  // position 0, 0 gives 100, and 0.25 gives 75.5, cut to 75.
  SetPos(static_cast<int>(std::trunc(100.0f - held * 100.0f + 0.5f)));
}

bool CMySliderCtrl::OnReflectedScroll(int /*code*/, int /*position*/) {
  if (generic_parameter* parameter = GetParameter()) {
    // Undoes the turned scale of OnValueChanged: position 75 gives (100 - 75) * 0.01 = 0.25.
    parameter->SetValueNormalised(static_cast<float>(GetRangeMax() - GetPos()) * 0.01f);
  }
  return true;
}

void CMySliderCtrl::OnSetFocus(ui::Window* old) {
  TrackBar::OnSetFocus(old);
  NotifyClicked();
}

// ---- CMySpinButtonCtrl

CMySpinButtonCtrl::~CMySpinButtonCtrl() {
  if (ui::IsWindow(this)) DestroyWindow();
}

void CMySpinButtonCtrl::Open() {
  if (CreateInOwner(*this, kChildStyle | ui::UDS_ARROWKEYS | ui::UDS_SETBUDDYINT, GetRectInWindow(), kControlId)) {
    // The buddy is set before any position, because UDS_SETBUDDYINT writes the position into the
    // buddy's text.
    if (m_buddyEdit != nullptr) SetBuddy(m_buddyEdit);
    OnEditableChanged();
    if (generic_parameter* parameter = GetParameter()) {
      SetRange(parameter->GetMinimum(), parameter->GetMaximum());
    } else {
      SetRange(1, 128);
      SetPos(1);
    }
  }
  CWndOb::Open();
}

Point CMySpinButtonCtrl::GetPreferredSize() {
  const platform::gfx::Size c = EditFont(*this).GetCharSize();
  // Never below 18 by 20, so characters of 7 by 13 still leave arrows large enough to press.
  return {std::max(c.cx, 18), std::max(c.cy, 20)};
}

void CMySpinButtonCtrl::OnValueChanged() {
  generic_parameter* parameter = GetParameter();
  if (parameter == nullptr || !ui::IsWindow(this)) return;
  // The buddy's text is left alone when it shows the value: its field would take it as typed.
  if (const int value = ValueOf(*parameter); value != GetPos()) SetPos(value);
}

void CMySpinButtonCtrl::OnEditableChanged() {
  generic_parameter* parameter = GetParameter();
  if (parameter != nullptr && ui::IsWindow(this)) EnableWindow(parameter->IsValueEditable());
}

bool CMySpinButtonCtrl::OnReflectedScroll(int /*code*/, int /*position*/) {
  // The buddy as the layer knows it: it forgets a field that has gone.
  if (auto* edit = dynamic_cast<CMyEdit*>(GetBuddy())) edit->CommitText();
  return true;
}

void CMySpinButtonCtrl::OnLButtonDown(unsigned flags, Point point) {
  NotifyClicked();
  UpDown::OnLButtonDown(flags, point);
}
