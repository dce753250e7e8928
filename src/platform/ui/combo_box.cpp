/*
 * Shows a one-line field with a drop button and runs its list as a tracked popup menu instead of a
 * list window of its own. ShowDropDown copies the items into menu entries, and the chosen one
 * comes back through OnCommand to Select, which the arrow keys use too. Select tells the parent
 * about a change, while SetCurSel sets the same m_selected silently. Whether the list is open is
 * not stored; GetDroppedState works it out from the tracked menu.
 */
#include "platform/ui/combo_box.h"

#include <algorithm>
#include <cstdint>

#include "platform/gfx/colour.h"
#include "platform/ui/drawing.h"
#include "platform/ui/menu.h"
#include "platform/ui/screen.h"

namespace platform::ui {

namespace {

constexpr int kDropButtonWidth = kScrollBarSize;

// The sign is tested before the cast, as a negative index such as CB_ERR would turn into a huge
// unsigned number.
bool Inside(int index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count; }

}  // namespace

bool ComboBox::Create(std::uint32_t style, const Rect& rect, Window& parent, int id) {
  const Rect r = rect.Normalized();
  if (!Window::Create({gfx::GetSysColorBrush(gfx::kColourWindow)}, style, r, parent, id)) return false;
  // The window was made with the whole rect; this cuts it to the field and keeps the rest as the
  // list's height.
  MoveWithList(r);
  return true;
}

void ComboBox::MoveWithList(const Rect& rect) {
  const Rect r = rect.Normalized();
  // With a font height of 13 the field takes 21, so a rect 120 high leaves 99 for the list. A rect
  // shorter than the field leaves 0, not a negative height.
  m_listHeight = static_cast<int>(std::clamp<std::int64_t>(r.Height() - FieldHeight(), 0, INT32_MAX));
  MoveWindow({r.left, r.top, r.right, r.top + FieldHeight()});
}

int ComboBox::FieldHeight() const { return GetFont()->Height() + 8; }

void ComboBox::OnSetFont() {
  // A font may be set before the window exists. Afterwards only the field is resized: m_listHeight
  // stays, so the list keeps its height.
  if (!IsWindow(this)) return;
  const Rect r = GetRectInParent();
  MoveWindow({r.left, r.top, r.right, r.top + FieldHeight()});
}

int ComboBox::AddString(std::string_view text) {
  m_items.push_back({std::string(text), 0});
  return static_cast<int>(m_items.size()) - 1;
}

void ComboBox::ResetContent() {
  m_items.clear();
  m_selected = CB_ERR;
  ShowDropDown(false);
  InvalidateRect(nullptr);
}

std::string ComboBox::GetLBText(int index) const {
  return Inside(index, m_items.size()) ? m_items[static_cast<std::size_t>(index)].text : std::string();
}

int ComboBox::SetItemData(int index, std::intptr_t data) {
  if (!Inside(index, m_items.size())) return CB_ERR;
  m_items[static_cast<std::size_t>(index)].data = data;
  return 0;
}

std::intptr_t ComboBox::GetItemData(int index) const {
  return Inside(index, m_items.size()) ? m_items[static_cast<std::size_t>(index)].data : 0;
}

int ComboBox::SetCurSel(int index) {
  // Keeps m_selected either CB_ERR or a valid index, which OnPaint relies on when it indexes
  // m_items.
  m_selected = Inside(index, m_items.size()) ? index : CB_ERR;
  InvalidateRect(nullptr);
  return m_selected;
}

bool ComboBox::GetDroppedState() const {
  const MenuPopup* menu = TrackedMenu();
  // The tracked menu may belong to another control or screen, so both its screen and its owner
  // must match.
  return menu != nullptr && IsWindow(this) && &menu->GetScreen() == GetScreen() && menu->Owner() == this;
}

void ComboBox::ShowDropDown(bool show) {
  if (show == GetDroppedState() || !IsWindow(this)) return;
  if (!show) {
    // Not null here: show is false and differs from GetDroppedState, so this box's menu is open.
    TrackedMenu()->Dismiss();
    return;
  }
  NotifyParent(CBN_DROPDOWN);
  // The parent may destroy the box while handling the notice. It may also refill the list, which
  // is why the items are copied only after it.
  if (!IsWindow(this)) return;
  std::vector<MenuItem> items;
  items.reserve(m_items.size());
  // Entry ids start at 1: the item at index 2 gets id 3, and OnCommand turns it back into 2.
  for (std::size_t i = 0; i < m_items.size(); ++i) items.push_back({MF_STRING, static_cast<unsigned>(i + 1), m_items[i].text});
  Rect r;
  GetWindowRect(&r);
  TrackMenuItems(std::move(items), {r.left, r.bottom}, *this,
                 {static_cast<int>(r.Width()), std::max(m_listHeight, 1), m_selected, static_cast<int>(r.Height())});
}

void ComboBox::Select(int index) {
  // Also stops the arrow keys at the ends of the list, without a notice when nothing changes.
  if (!Inside(index, m_items.size()) || index == m_selected) return;
  SetCurSel(index);
  NotifyParent(CBN_SELCHANGE);
}

void ComboBox::OnCommand(int id, int /*code*/, Window* /*from*/) { Select(id - 1); }

void ComboBox::OnLButtonDown(unsigned /*flags*/, Point /*point*/) {
  SetFocus();
  // Moving the focus runs other handlers, so the window's state is checked again before the list
  // is toggled.
  if (IsWindow(this) && IsWindowEnabled()) ShowDropDown(!GetDroppedState());
}

void ComboBox::OnKeyDown(unsigned vk, unsigned /*repeat*/, unsigned /*flags*/) {
  switch (vk) {
    case VK_UP:
      // With no selection (-1) this gives 0, so Up picks the first item, as Down does.
      Select(std::max(0, m_selected - 1));
      break;
    case VK_DOWN:
      Select(m_selected + 1);
      break;
    case VK_F4:
      ShowDropDown(true);
      break;
    default:
      break;
  }
}

void ComboBox::OnSetFocus(Window* /*old*/) { InvalidateRect(nullptr); }

void ComboBox::OnKillFocus(Window* /*next*/) { InvalidateRect(nullptr); }

void ComboBox::OnPaint(PaintDc& dc) {
  Rect client;
  GetClientRect(&client);
  const Rect field{client.left, client.top, client.right - kDropButtonWidth, client.bottom};
  const Rect button{field.right, client.top, client.right, client.bottom};
  dc.FillSolidRect(client, gfx::GetSysColor(gfx::kColourWindow));
  DrawOutline(dc, client, gfx::GetSysColor(gfx::kColourButtonShadow));
  DrawButtonFace(dc, {button.left, button.top + 1, button.right - 1, button.bottom - 1}, GetDroppedState());
  DrawArrowGlyph(dc, button, Arrow::down, gfx::GetSysColor(IsWindowEnabled() ? gfx::kColourButtonText : gfx::kColourGreyText));
  // An empty field is complete here; going on would index m_items with CB_ERR.
  if (m_selected == CB_ERR) return;
  const bool focused = GetFocus() == this;
  const Rect text{field.left + 2, field.top + 2, field.right - 1, field.bottom - 2};
  if (focused) dc.FillSolidRect(text, gfx::GetSysColor(gfx::kColourHighlight));
  dc.SelectObject(GetFont());
  dc.SetBkMode(gfx::kTransparent);
  dc.SetTextColor(gfx::GetSysColor(!IsWindowEnabled() ? gfx::kColourGreyText
                                   : focused          ? gfx::kColourHighlightText
                                                      : gfx::kColourWindowText));
  // Centres the line: the text area is the field less 4, so a font of 13 in a field of 21 leaves
  // 17 and starts 2 down.
  const int y = static_cast<int>(text.top + (text.Height() - GetFont()->Height()) / 2);
  dc.ExtTextOut(text.left + 1, y, gfx::kTextOutClipped, &text, m_items[static_cast<std::size_t>(m_selected)].text);
}

}  // namespace platform::ui
