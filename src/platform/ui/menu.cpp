/*
 * Builds menus as lists of items and shows a copy of them in a popup that the owner's screen holds
 * and feeds with input. TrackMenuItems dismisses the open popup, turns the screen point into
 * buffer coordinates and hands the new popup to the screen, while g_tracked only points at it. The
 * popup sizes itself once in its constructor; drawing and hit tests then walk the rows from
 * m_first, whose heights differ between separators and text. Choosing posts the item's id to the
 * owner and closes the popup.
 */
#include "platform/ui/menu.h"

#include <algorithm>
#include <cstdint>

#include "platform/gfx/colour.h"
#include "platform/ui/drawing.h"
#include "platform/ui/screen.h"

namespace platform::ui {

namespace {

MenuPopup* g_tracked = nullptr;

constexpr int kCheckColumn = 18;
constexpr int kRightMargin = 18;
constexpr int kSeparatorHeight = 7;
constexpr int kArrowStrip = 12;

int ItemHeight() { return DefaultGuiFont()->Height() + 4; }

}  // namespace

// The 2 is the frame, one pixel at each end. With a font 13 high a row is 17, so 3 items give 53;
// the sum is 64-bit so that a huge count is clamped instead of overflowing.
int MenuHeightFor(int items) { return static_cast<int>(std::clamp<std::int64_t>(2 + std::int64_t{std::max(0, items)} * ItemHeight(), 0, INT32_MAX)); }

// A closed popup may still exist until the screen drops it, so it counts as no menu.
MenuPopup* TrackedMenu() { return g_tracked != nullptr && !g_tracked->Closed() ? g_tracked : nullptr; }

// ---- The menu

bool Menu::CreatePopupMenu() {
  m_items.clear();
  m_made = true;
  return true;
}

bool Menu::AppendMenu(unsigned flags, unsigned id, std::string_view text) {
  if (!m_made) return false;
  m_items.push_back({flags, (flags & MF_SEPARATOR) != 0 ? 0 : id, std::string(text)});
  return true;
}

// With several items of one id all are changed, and the state of the last one is answered.
int Menu::CheckMenuItem(unsigned id, unsigned check) {
  int before = -1;
  for (MenuItem& item : m_items) {
    if (item.id != id || (item.flags & MF_SEPARATOR) != 0) continue;
    before = static_cast<int>(item.flags & MF_CHECKED);
    item.flags = (item.flags & ~MF_CHECKED) | (check & MF_CHECKED);
  }
  return before;
}

MenuPopup* TrackMenuItems(std::vector<MenuItem> items, Point at, Window& owner, const MenuShape& shape) {
  if (MenuPopup* open = TrackedMenu(); open != nullptr) open->Dismiss();
  Screen& screen = *owner.GetScreen();
  const Point inside{at.x - screen.Origin().x, at.y - screen.Origin().y};
  auto popup = std::make_unique<MenuPopup>(screen, std::move(items), inside, &owner, shape);
  g_tracked = popup.get();
  screen.ShowPopup(std::move(popup));
  return g_tracked;
}

bool Menu::TrackPopupMenu(unsigned /*flags*/, int x, int y, Window* owner) {
  // An empty popup would be a bare frame that only a click away dismisses.
  if (!m_made || m_items.empty() || !IsWindow(owner)) return false;
  // The popup gets a copy, so the menu can be changed or destroyed while it is open.
  TrackMenuItems(m_items, {x, y}, *owner, {});
  return true;
}

bool Menu::DestroyMenu() {
  const bool was = m_made;
  m_items.clear();
  m_made = false;
  return was;
}

// ---- The popup

MenuPopup::MenuPopup(Screen& screen, std::vector<MenuItem> items, Point at, Window* owner, const MenuShape& shape)
    : m_items(std::move(items)), m_owner(owner) {
  gfx::Font& font = *DefaultGuiFont();
  std::int64_t width = 0;
  std::int64_t height = MenuHeightFor(0);
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    width = std::max<std::int64_t>(width, font.TextExtent(m_items[i].text).cx);
    height += RowHeight(i);
  }
  const int screenWidth = screen.Buffer()->Width();
  const int screenHeight = screen.Buffer()->Height();
  std::int64_t maxHeight = shape.maxHeight > 0 ? std::min(shape.maxHeight, screenHeight) : screenHeight;
  bool above = false;
  if (shape.fieldHeight > 0) {
    const std::int64_t roomBelow = std::max<std::int64_t>(std::int64_t{screenHeight} - at.y, 0);
    const std::int64_t roomAbove = std::max<std::int64_t>(std::int64_t{at.y} - shape.fieldHeight, 0);
    // Above is taken only when the list does not fit below and there is more room above. On a
    // screen 600 high, a list of 200 at y 500 under a field of 20 has 100 below and 480 above, so
    // it opens above and spans 280 to 480.
    above = std::min(height, maxHeight) > roomBelow && roomAbove > roomBelow;
    maxHeight = std::max<std::int64_t>(std::min(maxHeight, above ? roomAbove : roomBelow), 1);
  }
  width = std::min<std::int64_t>(std::max<std::int64_t>(width + kCheckColumn + kRightMargin + 2, shape.minWidth), screenWidth);
  m_scrolls = height > maxHeight;
  height = std::min(height, maxHeight);
  const auto w = static_cast<std::int32_t>(width);
  const auto h = static_cast<std::int32_t>(height);
  const std::int32_t top = above ? static_cast<std::int32_t>(std::int64_t{at.y} - shape.fieldHeight - h) : at.y;
  SetArea({at.x, top, at.x + w, top + h});
  // The area must be set by now, since ShowItem measures the rows against it.
  if (shape.hot >= 0 && Choosable(static_cast<std::size_t>(shape.hot))) {
    m_hot = shape.hot;
    ShowItem(static_cast<std::size_t>(m_hot));
  }
}

MenuPopup::~MenuPopup() {
  // A newer menu may have been tracked before this one is destroyed; its pointer must stay.
  if (g_tracked == this) g_tracked = nullptr;
}

int MenuPopup::RowHeight(std::size_t index) const {
  return (m_items[index].flags & MF_SEPARATOR) != 0 ? kSeparatorHeight : ItemHeight();
}

Rect MenuPopup::RowsArea() const {
  const Rect& a = Area();
  const int strip = m_scrolls ? kArrowStrip : 0;
  return {a.left + 1, a.top + 1 + strip, a.right - 1, a.bottom - 1 - strip};
}

Rect MenuPopup::ItemRect(std::size_t index) const {
  if (index < m_first || index >= m_items.size()) return {};
  const Rect rows = RowsArea();
  std::int32_t top = rows.top;
  for (std::size_t i = m_first; i < index; ++i) {
    top += RowHeight(i);
    if (top >= rows.bottom) return {};
  }
  const Rect row{rows.left, top, rows.right, top + RowHeight(index)};
  // A row that fits only in part counts as hidden, which is what makes ShowItem scroll on until
  // the whole row shows.
  return row.bottom <= rows.bottom ? row : Rect{};
}

int MenuPopup::ItemAt(Point p) const {
  const Rect rows = RowsArea();
  if (!rows.Contains(p)) return -1;
  std::int32_t top = rows.top;
  for (std::size_t i = m_first; i < m_items.size() && top < rows.bottom; ++i) {
    const std::int32_t bottom = top + RowHeight(i);
    // A row cut off at the bottom is drawn but cannot be hit, in step with ItemRect.
    if (p.y < bottom) return bottom <= rows.bottom ? static_cast<int>(i) : -1;
    top = bottom;
  }
  return -1;
}

bool MenuPopup::Choosable(std::size_t index) const {
  return index < m_items.size() && (m_items[index].flags & (MF_SEPARATOR | MF_GRAYED)) == 0;
}

void MenuPopup::Choose(std::size_t index) {
  if (Closed() || !Choosable(index)) return;
  if (IsWindow(m_owner)) m_owner->PostCommand(static_cast<int>(m_items[index].id));
  Close();
}

void MenuPopup::ScrollBy(long rows) {
  if (!m_scrolls || m_items.empty()) return;
  // The last first row that still fills the view.
  const auto room = RowsArea().Height();
  std::size_t last = m_items.size();
  // Counts back from the end while whole rows fit: ten rows of 17 in a room of 100 leave last at
  // 5, as five take 85 and a sixth would need 102.
  for (std::int64_t used = 0; last > 0 && used + RowHeight(last - 1) <= room;) used += RowHeight(--last);
  const long first = std::clamp<long>(static_cast<long>(m_first) + rows, 0, static_cast<long>(last));
  if (static_cast<std::size_t>(first) == m_first) return;
  m_first = static_cast<std::size_t>(first);
  Redraw();
}

void MenuPopup::ShowItem(std::size_t index) {
  // Moves the view up straight to the row, or down a row at a time until it shows whole. It stops
  // with the row first at the latest, even if the view is too low to hold it.
  if (index < m_first) m_first = index;
  while (ItemRect(index).IsEmpty() && m_first < index) ++m_first;
  Redraw();
}

void MenuPopup::MoveHot(int step) {
  const auto count = static_cast<long>(m_items.size());
  // With nothing hot, Down starts before the first item and Up after the last.
  const long start = m_hot >= 0 ? m_hot : step > 0 ? -1 : count;
  for (long i = 1; i <= count; ++i) {
    // Adding count again keeps the remainder from going negative: with 5 items, a step up from 0
    // gives -1, then 4. The last round comes back to the start, so a menu without choosable items
    // ends with nothing changed.
    const auto at = static_cast<int>(((start + step * i) % count + count) % count);
    if (Choosable(static_cast<std::size_t>(at))) {
      m_hot = at;
      ShowItem(static_cast<std::size_t>(at));
      return;
    }
  }
}

void MenuPopup::Draw(gfx::Dc& dc) {
  const Rect& a = Area();
  const Point origin{a.left, a.top};
  const Rect box{0, 0, static_cast<std::int32_t>(a.Width()), static_cast<std::int32_t>(a.Height())};
  dc.FillSolidRect(box, gfx::GetSysColor(gfx::kColourButtonFace));
  DrawOutline(dc, box, gfx::GetSysColor(gfx::kColourButtonShadow));
  dc.SelectObject(DefaultGuiFont());
  dc.SetBkMode(gfx::kTransparent);
  // The dc starts at the popup's corner, while the areas are in buffer coordinates.
  const Rect rows = RowsArea().Offset(-origin.x, -origin.y);
  if (m_scrolls) {
    const Rect up{1, 1, box.right - 1, rows.top};
    const Rect down{1, rows.bottom, box.right - 1, box.bottom - 1};
    DrawButtonFace(dc, up, false);
    DrawButtonFace(dc, down, false);
    DrawArrowGlyph(dc, up, Arrow::up, gfx::GetSysColor(gfx::kColourButtonText));
    DrawArrowGlyph(dc, down, Arrow::down, gfx::GetSysColor(gfx::kColourButtonText));
  }
  const int textOffset = (ItemHeight() - DefaultGuiFont()->Height()) / 2;
  std::int32_t top = rows.top;
  for (std::size_t i = m_first; i < m_items.size() && top < rows.bottom; ++i) {
    const MenuItem& item = m_items[i];
    const Rect row{rows.left, top, rows.right, std::min(top + RowHeight(i), rows.bottom)};
    top += RowHeight(i);
    if ((item.flags & MF_SEPARATOR) != 0) {
      const int y = row.top + kSeparatorHeight / 2;
      dc.FillSolidRect(row.left + 2, y, static_cast<std::int32_t>(row.Width()) - 4, 1, gfx::GetSysColor(gfx::kColourButtonShadow));
      dc.FillSolidRect(row.left + 2, y + 1, static_cast<std::int32_t>(row.Width()) - 4, 1,
                       gfx::GetSysColor(gfx::kColourButtonHighlight));
      continue;
    }
    const bool hot = static_cast<int>(i) == m_hot;
    if (hot) dc.FillSolidRect(row, gfx::GetSysColor(gfx::kColourHighlight));
    const gfx::ColourRef text = (item.flags & MF_GRAYED) != 0 ? gfx::GetSysColor(gfx::kColourGreyText)
                                : hot ? gfx::GetSysColor(gfx::kColourHighlightText)
                                      : gfx::GetSysColor(gfx::kColourButtonText);
    if ((item.flags & MF_CHECKED) != 0) {
      // A tick: a short stroke down, a long one up.
      const int x = row.left + 5;
      const int y = row.top + static_cast<int>(row.Height()) / 2;
      for (int k = 0; k < 3; ++k) dc.FillSolidRect(x + k, y - 1 + k, 1, 3, text);
      for (int k = 0; k < 5; ++k) dc.FillSolidRect(x + 3 + k, y + 1 - k, 1, 3, text);
    }
    dc.SetTextColor(text);
    dc.ExtTextOut(row.left + kCheckColumn, row.top + textOffset, gfx::kTextOutClipped, &row, item.text);
  }
}

bool MenuPopup::OnMouseMove(Point p) {
  const int hot = ItemAt(p);
  // Over a separator or grayed item the former row stays hot; off the rows none is.
  if (hot != m_hot && (hot < 0 || Choosable(static_cast<std::size_t>(hot)))) {
    m_hot = hot;
    Redraw();
  }
  return true;
}

bool MenuPopup::OnButton(MouseButton /*button*/, bool down, Point p) {
  // A click outside goes away whole with the menu: its release reaches no window either.
  if (m_dismissing || !Area().Contains(p)) {
    // A press outside marks the menu and the next release closes it, even one inside. A press
    // inside that is released outside leaves it open.
    m_dismissing = m_dismissing || down;
    if (!down && m_dismissing) Dismiss();
    return true;
  }
  const Rect rows = RowsArea();
  if (down && m_scrolls && !rows.Contains(p)) {
    ScrollBy(p.y < rows.top ? -1 : 1);
  } else if (!down) {
    // The release alone chooses; no press on the same row is needed.
    const int at = ItemAt(p);
    if (at >= 0) Choose(static_cast<std::size_t>(at));
  }
  return true;
}

bool MenuPopup::OnWheel(int notches) {
  ScrollBy(-static_cast<long>(notches) * kWheelScrollRows);
  return true;
}

bool MenuPopup::OnKey(unsigned vk, bool down) {
  if (!down) return true;
  switch (vk) {
    case VK_ESCAPE:
      Dismiss();
      break;
    case VK_RETURN:
      if (m_hot >= 0) Choose(static_cast<std::size_t>(m_hot));
      break;
    case VK_UP:
      MoveHot(-1);
      break;
    case VK_DOWN:
      MoveHot(1);
      break;
    default:
      break;
  }
  return true;
}

void MenuPopup::OnWindowGone(Window& window) {
  if (&window != m_owner) return;
  // Cleared before closing, so that nothing is posted to a window that is going away.
  m_owner = nullptr;
  Dismiss();
}

}  // namespace platform::ui
