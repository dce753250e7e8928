/*
 * Places visuals in a grid, loosely or inside a border. A grid works in two steps: Measure derives
 * column widths and row heights from the children's preferred sizes, then SetRect hands spare
 * space to a stretching column or row and gives each cell its rect. Draw reads the same widths and
 * heights, so its lines depend on the last measurement. Layout sums run in 64 bits and are clamped
 * at the end, so large coordinates saturate instead of overflowing.
 */
#include "gui/layout_groups.h"

#include <algorithm>
#include <cstdint>

#include "platform/gfx/colour.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/device_rect.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

using platform::gfx::ClampToInt32;

namespace {

constexpr platform::gfx::ColourRef kGridLineColour = 0xC8C8C8;
constexpr platform::gfx::ColourRef kBorderLightColour = 0xB4B4B4;


// Keeps the largest size seen at an index and fills skipped ones with 0: {30} grown at index 2 by
// 50 becomes {30, 0, 50}. A negative index is ignored.
void Grow(std::vector<int>& sizes, int index, int size) {
  if (index < 0) return;
  if (static_cast<std::size_t>(index) >= sizes.size()) sizes.resize(static_cast<std::size_t>(index) + 1, 0);
  sizes[static_cast<std::size_t>(index)] = std::max(sizes[static_cast<std::size_t>(index)], size);
}

// Where a column or row starts. With {30, 0, 50} and gap 4, index 2 starts at 30 + 4 + 0 + 4 = 38:
// an empty column still costs its gap.
std::int64_t Offset(const std::vector<int>& sizes, int index, int gap) {
  std::int64_t at = 0;
  for (int i = 0; i < index && static_cast<std::size_t>(i) < sizes.size(); ++i) at += std::int64_t{sizes[static_cast<std::size_t>(i)]} + gap;
  return at;
}

int SizeAt(const std::vector<int>& sizes, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < sizes.size() ? sizes[static_cast<std::size_t>(index)] : 0;
}

// Takes the focus as a painted object does when no child has a tab order.
template <class Group>
void FocusFirstChildOr(Group& group) {
  if (CVisualOb* child = FirstInTabOrder(group)) {
    child->TakeFocus();
  } else {
    // The qualified name bypasses virtual dispatch. A plain TakeFocus call would land in the
    // group's own override, which calls this function again without end.
    group.CPaintObject::TakeFocus();
  }
}

}  // namespace

// A negative tab order keeps a child out. Among orders 3, 1 and 1 the first 1 visited wins, as the
// comparison is strict; with Shift down, the 3 does.
CVisualOb* FirstInTabOrder(CVisualOb& parent) {
  const bool backward = platform::ui::GetKeyState(platform::ui::VK_SHIFT) < 0;
  CVisualOb* best = nullptr;
  std::unique_ptr<VisualObIterator> it = parent.NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    CVisualOb* child = it->CurrentItem();
    if (child->GetTabOrder() < 0) continue;
    if (best == nullptr || (backward ? child->GetTabOrder() > best->GetTabOrder() : child->GetTabOrder() < best->GetTabOrder())) {
      best = child;
    }
  }
  return best;
}

// ---- CGroup

CGroup::CGroup() { SetFlag(visual_flags::kAutoSize | visual_flags::kMenuFromParent, true); }

CGroup::~CGroup() {
  Close();
  DeleteAllChildren();
}

// Only children with a cell are measured and placed by the grid; one added through AddChild alone
// belongs to the group but gets no rect from SetRect.
void CGroup::AddChildAt(CVisualOb* child, int row, int column) {
  AddChild(child, false);
  m_cells.push_back({child, row, column});
  m_highestRow = std::max(m_highestRow, row);
}

bool CGroup::CellOf(const CVisualOb* child, int* row, int* column) const {
  const auto cell = std::find_if(m_cells.begin(), m_cells.end(), [child](const group_item& c) { return c.visual == child; });
  if (cell == m_cells.end()) return false;
  *row = cell->row;
  *column = cell->column;
  return true;
}

void CGroup::SetSpacing(int columnGap, int rowGap) {
  m_columnGap = columnGap;
  m_rowGap = rowGap;
}

void CGroup::SetGridLines(bool rows, bool columns) {
  m_rowLines = rows;
  m_columnLines = columns;
}

void CGroup::RemoveChild(CVisualOb* child) {
  // The cell holds a bare pointer, so it goes before the child does; otherwise the next Measure
  // could call a visual that no longer exists.
  std::erase_if(m_cells, [child](const group_item& cell) { return cell.visual == child; });
  CPaintObject::RemoveChild(child);
}

// Starts from empty lists, so space that an earlier SetRect gave to a stretching column or row
// does not pile up. The gap counts after the last column too: widths 30 and 50 with gap 4 give 88.
Point CGroup::Measure() {
  m_columnWidths.clear();
  m_rowHeights.clear();
  for (const group_item& cell : m_cells) {
    const Point s = cell.visual->GetPreferredSize();
    Grow(m_rowHeights, cell.row, s.y);
    Grow(m_columnWidths, cell.column, s.x);
  }
  std::int64_t width = 0;
  for (int w : m_columnWidths) width += std::int64_t{w} + m_columnGap;
  std::int64_t height = 0;
  for (int h : m_rowHeights) height += std::int64_t{h} + m_rowGap;
  return {ClampToInt32(width), ClampToInt32(height)};
}

Point CGroup::GetPreferredSize() { return Measure(); }

void CGroup::SetRect(const Rect& rect) {
  const Rect old = GetRect();
  // Cells are placed relative to the group, so a mere move needs no new layout.
  if (rect.Width() == old.Width() && rect.Height() == old.Height()) {
    CPaintObject::SetRect(rect);
    return;
  }
  int stretchColumn = -1;
  int stretchRow = -1;
  for (const group_item& cell : m_cells) {
    if (cell.visual->HasFlag(visual_flags::kFillCellWidth)) stretchColumn = cell.column;
    if (cell.visual->HasFlag(visual_flags::kFillCellHeight)) stretchRow = cell.row;
  }
  const Point total = Measure();
  Rect r = rect;
  // Too small a rect grows to the measured total. Otherwise the spare goes to one column, that of
  // the last cell flagged to fill its width: a total of 88 in a rect of 100 widens it by 12.
  const std::int64_t spareWidth = rect.Width() - total.x;
  if (spareWidth < 0) {
    r.right = ClampToInt32(std::int64_t{r.left} + total.x);
  } else if (stretchColumn >= 0 && static_cast<std::size_t>(stretchColumn) < m_columnWidths.size()) {
    m_columnWidths[static_cast<std::size_t>(stretchColumn)] = ClampToInt32(m_columnWidths[static_cast<std::size_t>(stretchColumn)] + spareWidth);
  }
  const std::int64_t spareHeight = rect.Height() - total.y;
  if (spareHeight < 0) {
    r.bottom = ClampToInt32(std::int64_t{r.top} + total.y);
  } else if (stretchRow >= 0 && static_cast<std::size_t>(stretchRow) < m_rowHeights.size()) {
    m_rowHeights[static_cast<std::size_t>(stretchRow)] = ClampToInt32(m_rowHeights[static_cast<std::size_t>(stretchRow)] + spareHeight);
  }
  CPaintObject::SetRect(r);
  for (const group_item& cell : m_cells) {
    const Point s = cell.visual->GetPreferredSize();
    const int columnWidth = SizeAt(m_columnWidths, cell.column);
    const int rowHeight = SizeAt(m_rowHeights, cell.row);
    std::int64_t x = Offset(m_columnWidths, cell.column, m_columnGap);
    std::int64_t y = Offset(m_rowHeights, cell.row, m_rowGap);
    std::int64_t w = s.x;
    std::int64_t h = s.y;
    if (cell.visual->HasFlag(visual_flags::kFillCellWidth)) {
      w = columnWidth;
    } else if (cell.visual->HasFlag(visual_flags::kCentreInCell)) {
      x += (std::int64_t{columnWidth} - s.x) / 2;
    }
    if (cell.visual->HasFlag(visual_flags::kFillCellHeight)) {
      h = rowHeight;
    } else {
      // Vertical centring is the default, while horizontal centring needs its flag: a child 24
      // high in a row of 40 moves down by 8.
      y += (std::int64_t{rowHeight} - s.y) / 2;
    }
    cell.visual->SetRect({ClampToInt32(x), ClampToInt32(y), ClampToInt32(x + w), ClampToInt32(y + h)});
  }
}

void CGroup::Draw(platform::gfx::Dc& dc) {
  if (!m_rowLines && !m_columnLines) return;
  const Rect r = GetRect();
  const auto previous = dc.SelectObject(platform::gfx::CreatePen(0, 1, kGridLineColour));
  if (m_rowLines) {
    // Starting half a gap back puts each line in the middle of the gap below its row: heights 20
    // and 30 with gap 4 give lines at 22 and 56.
    std::int64_t y = -(m_rowGap / 2);
    for (int h : m_rowHeights) {
      y += std::int64_t{h} + m_rowGap;
      dc.MoveTo(0, ClampToInt32(y));
      dc.LineTo(ClampToInt32(r.Width()), ClampToInt32(y));
    }
  }
  if (m_columnLines) {
    // From minus half the row gap, as the rows start.
    std::int64_t x = -(m_rowGap / 2);
    for (int w : m_columnWidths) {
      x += std::int64_t{w} + m_columnGap;
      dc.MoveTo(ClampToInt32(x), 0);
      dc.LineTo(ClampToInt32(x), ClampToInt32(r.Height()));
    }
  }
  dc.SelectObject(previous);
}

void CGroup::TakeFocus() { FocusFirstChildOr(*this); }

// ---- GroupLoose

GroupLoose::~GroupLoose() {
  Close();
  DeleteAllChildren();
}

CVisualOb* GroupLoose::Append(CVisualOb* child) {
  AddChild(child, false);
  return child;
}

// Uses each child's current position but its preferred size: children at left 30 and 60 that
// prefer widths 50 and 10 reach 80. Starting from 0 keeps the result from going negative.
Point FurthestReach(CVisualOb& parent) {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::unique_ptr<VisualObIterator> it = parent.NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    const Rect r = it->CurrentItem()->GetRect();
    const Point s = it->CurrentItem()->GetPreferredSize();
    width = std::max(width, std::int64_t{r.left} + s.x);
    height = std::max(height, std::int64_t{r.top} + s.y);
  }
  return {ClampToInt32(width), ClampToInt32(height)};
}

Point GroupLoose::GetPreferredSize() { return FurthestReach(*this); }

void GroupLoose::SetRect(const Rect& rect) {
  CPaintObject::SetRect(rect);
  // The group's new size does not affect the children: each keeps its top-left corner and returns
  // to its preferred size.
  for (CVisualOb* child : m_children) {
    const Rect r = child->GetRect();
    const Point s = child->GetPreferredSize();
    child->SetRect({r.left, r.top, ClampToInt32(std::int64_t{r.left} + s.x), ClampToInt32(std::int64_t{r.top} + s.y)});
  }
}

void GroupLoose::MoveChildrenToOrigin() {
  int m = 999;
  int n = 999;
  for (CVisualOb* child : m_children) {
    const Rect r = child->GetRect();
    m = std::min(m, r.left);
    n = std::min(n, r.top);
  }
  // A copy, so that the loop holds even if a child's SetRect changes m_children. Children at (15,
  // 40) and (30, 25) move by the smallest left and top, 15 and 25, to (0, 15) and (15, 0).
  const std::vector<CVisualOb*> children(m_children.begin(), m_children.end());
  for (CVisualOb* child : children) {
    const Rect r = child->GetRect();
    child->SetRect({ClampToInt32(std::int64_t{r.left} - m), ClampToInt32(std::int64_t{r.top} - n), ClampToInt32(std::int64_t{r.right} - m),
                    ClampToInt32(std::int64_t{r.bottom} - n)});
  }
}

void GroupLoose::TakeFocus() { FocusFirstChildOr(*this); }

// ---- CBorder

CBorder::CBorder(CDocOb* docOb) : CPaintObject(docOb) {}

CBorder::~CBorder() {
  Close();
  DeleteAllChildren();
}

Point CBorder::GetPreferredSize() {
  if (m_child == nullptr) return {10, 10};
  const Point s = m_child->GetPreferredSize();
  return {ClampToInt32(std::int64_t{s.x} + Thickness()), ClampToInt32(std::int64_t{s.y} + Thickness())};
}

void CBorder::SetRect(const Rect& rect) {
  Rect r = rect;
  if (m_child != nullptr) {
    // The border never squeezes its child below the preferred size. With a thickness of 2, a rect
    // 50 wide around a child that prefers 60 grows to 62, and the child gets 60.
    const Point least = GetPreferredSize();
    if (r.Width() < least.x) r.right = ClampToInt32(std::int64_t{r.left} + least.x);
    if (r.Height() < least.y) r.bottom = ClampToInt32(std::int64_t{r.top} + least.y);
    m_child->SetRect({0, 0, ClampToInt32(r.Width() - Thickness()), ClampToInt32(r.Height() - Thickness())});
  }
  CPaintObject::SetRect(r);
}

void CBorder::Draw(platform::gfx::Dc& dc) {
  if (GetViewType() == 128) return;
  const Rect c = GetClientArea();
  // Only this first call's result is kept, so the last SelectObject restores the pen from before
  // both edges. The lines run at right - 1 and bottom - 1 because a rect's right and bottom lie
  // just outside it.
  const auto previous = dc.SelectObject(platform::gfx::CreatePen(0, 1, platform::gfx::GetSysColor(platform::gfx::kColourButtonShadow)));
  dc.MoveTo(c.right - 1, c.top);
  dc.LineTo(c.right - 1, c.bottom - 1);
  dc.LineTo(c.left, c.bottom - 1);
  dc.SelectObject(platform::gfx::CreatePen(0, 1, kBorderLightColour));
  dc.MoveTo(c.left, c.bottom - 1);
  dc.LineTo(c.left, c.top);
  dc.LineTo(c.right - 1, c.top);
  dc.SelectObject(previous);
}
