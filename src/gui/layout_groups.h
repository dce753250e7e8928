#pragma once
// The painted layout objects that panels and module boxes arrange their pieces with: a grid
// whose rows and columns take their largest member's size, a free group whose children keep
// their places, and a one-child frame with a thin 3-D edge outside the panel.

#include <list>
#include <vector>

#include "gui/paint_object.h"

class CGroup : public CPaintObject {
 public:
  // Gaps of 2 between columns and 4 between rows.
  CGroup();
  ~CGroup() override;

  // At the bottom layer, in the cell.
  void AddChildAt(CVisualOb* child, int row, int column);
  int RowCount() const { return m_highestRow + 1; }
  // The child's cell; false when the child has none here.
  bool CellOf(const CVisualOb* child, int* row, int* column) const;
  void SetSpacing(int columnGap, int rowGap);
  void SetGridLines(bool rows, bool columns);

  std::unique_ptr<VisualObIterator> NewChildIterator() override { return std::make_unique<it_visual_ob_list>(m_children); }
  // The columns' widths and the rows' heights, each with its gap after it.
  Point GetPreferredSize() override;
  // A new size lays the cells out again: the last cell with flag 0x10 (0x800) names the column
  // (row) that takes the spare width (height); a rect smaller than the cells grows to them.
  void SetRect(const Rect& rect) override;
  void Draw(platform::gfx::Dc& dc) override;
  // The child with the smallest tab order (the largest with Shift), else the group itself.
  void TakeFocus() override;
  // Its cell goes with it, so that no layout follows a removed child.
  void RemoveChild(CVisualOb* child) override;

 private:
  struct group_item {
    CVisualOb* visual;
    int row;
    int column;
  };
  // Measures every cell into the two arrays; answers the total.
  Point Measure();

  std::list<CVisualOb*> m_children;
  int m_highestRow = -1;
  int m_rowGap = 4;
  int m_columnGap = 2;
  bool m_rowLines = false;
  bool m_columnLines = false;
  std::vector<group_item> m_cells;
  std::vector<int> m_columnWidths;
  std::vector<int> m_rowHeights;
};

class GroupLoose : public CPaintObject {
 public:
  ~GroupLoose() override;

  // At the bottom layer; answers the child.
  CVisualOb* Append(CVisualOb* child);
  std::unique_ptr<VisualObIterator> NewChildIterator() override { return std::make_unique<it_visual_ob_list>(m_children); }
  // The furthest right and bottom that a child reaches at its preferred size.
  Point GetPreferredSize() override;
  // Every child keeps its top-left corner and takes its preferred size.
  void SetRect(const Rect& rect) override;
  // Moves the children so that the leftmost and topmost touch the origin, by at most 999.
  void MoveChildrenToOrigin();
  void TakeFocus() override;

 private:
  std::list<CVisualOb*> m_children;
};

class CBorder : public CPaintObject {
 public:
  explicit CBorder(CDocOb* docOb);
  ~CBorder() override;

  std::unique_ptr<VisualObIterator> NewChildIterator() override { return std::make_unique<it_visual_ob_single>(m_child); }
  // The child's and the edge's (3 with flag 0x20, else 1).
  Point GetPreferredSize() override;
  // Never smaller than the child and its edge; the child fills it less the edge.
  void SetRect(const Rect& rect) override;
  // Nothing on the panel; elsewhere the edge in the button-shadow colour and 0xB4B4B4.
  void Draw(platform::gfx::Dc& dc) override;

 private:
  int Thickness() const { return HasFlag(visual_flags::kThickBorder) ? 3 : 1; }

  CVisualOb* m_child = nullptr;
};

// The furthest right and bottom that a child reaches from its top-left at its preferred size;
// (0, 0) without children.
Point FurthestReach(CVisualOb& parent);

// The child with the smallest tab order of 0 or more (the largest while Shift is down); null
// when none has one.
CVisualOb* FirstInTabOrder(CVisualOb& parent);
