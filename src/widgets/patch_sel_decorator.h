#pragma once
// The program bar: a module's panel with a row of program controls above it. The bar holds,
// where the module has the parameter (not a per-program one): the previous and next program
// arrows ("Program"), the program name's editor and the program menu's arrow ("Program Name"),
// a "Chan" label with the channel's editor ("Channel"); and always the "FILE" menu and the
// " COPY" button. Items that do not fit the panel's width wrap into further rows of 24 pixels.

#include <list>
#include <vector>

#include "gui/paint_object.h"

class CUG;

class CPatchSelDecorator : public CPaintObject {
 public:
  enum ItemKind { kBarItem = 0, kDecorated = 1 };
  static constexpr int kRowHeight = 24;
  static constexpr int kNameEditorChars = 15;

  // The bar's items for the module, each temporary and in tab order by its position; the bar
  // itself is temporary with tab order 1.
  explicit CPatchSelDecorator(CUG& module);
  // Deletes its children.
  ~CPatchSelDecorator() override;

  // A child at the bottom layer with its record; answers the visual.
  CVisualOb* AddChildAt(CVisualOb* visual, ItemKind kind, int index);
  // The child's record goes with it.
  void RemoveChild(CVisualOb* child) override;
  std::unique_ptr<VisualObIterator> NewChildIterator() override { return std::make_unique<it_visual_ob_list>(m_children); }
  // The panel's preferred size with the bar's height above it.
  Point GetPreferredSize() override;
  // A new size lays the rows out over the width and gives the panel the rest below them; a move
  // only moves.
  void SetRect(const Rect& rect) override;
  // The item with the lowest tab order (the highest with Shift), else the bar itself.
  void TakeFocus() override;
  // The window colour under the items, inside the bar's own area only.
  void Draw(platform::gfx::Dc& dc) override;

 private:
  struct group_item {
    CVisualOb* visual;
    ItemKind kind;
    int index;
  };
  CVisualOb* Decorated() const;
  // The bar's rows over the width: its height, and with place set each item at its place.
  int LayOutItems(int rowWidth, bool place);

  std::list<CVisualOb*> m_children;
  std::vector<group_item> m_items;
  int m_gap = 0;
};
