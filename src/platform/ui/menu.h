#pragma once
// Popup menus. Tracking copies the menu into a popup on the owner's screen and returns at once:
// there is no nested loop (one inside the host's editor call would freeze the host's windows).
// A click or Return chooses, Escape or a click outside dismisses; the choice reaches the owner as
// WM_COMMAND at a later pump. One menu is open at a time in the process. A menu taller than the
// screen scrolls: wheel, arrow keys, and the arrows at its ends.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/popup.h"
#include "platform/ui/window.h"

namespace platform::ui {

struct MenuItem {
  unsigned flags = MF_STRING;
  unsigned id = 0;
  std::string text;

  bool operator==(const MenuItem&) const = default;
};

class Menu {
 public:
  // Made empty.
  bool CreatePopupMenu();
  bool AppendMenu(unsigned flags, unsigned id = 0, std::string_view text = {});
  // check: MF_CHECKED or 0, for the items with the id; answers the state before, or -1.
  int CheckMenuItem(unsigned id, unsigned check);
  // flags: TPM_RIGHTBUTTON, with or without TPM_LEFTALIGN; x, y on the screen. A menu without
  // items opens nothing (false).
  bool TrackPopupMenu(unsigned flags, int x, int y, Window* owner);
  bool DestroyMenu();
  const std::vector<MenuItem>& Items() const { return m_items; }

 private:
  bool m_made = false;
  std::vector<MenuItem> m_items;
};

// A popup's shape beyond its items: a drop-down's list is its control's width and at most the
// list height tall, with the selection marked. Below a field of that height it never covers the
// field: it opens above when there is more room there, and scrolls in the room it has.
struct MenuShape {
  int minWidth = 0;
  int maxHeight = 0;  // 0: the screen's
  int hot = -1;
  int fieldHeight = 0;  // 0: not a drop-down
};

class MenuPopup : public Popup {
 public:
  // at: the top left, buffer coordinates.
  MenuPopup(Screen& screen, std::vector<MenuItem> items, Point at, Window* owner, const MenuShape& shape = {});
  ~MenuPopup() override;

  const std::vector<MenuItem>& Items() const { return m_items; }
  Window* Owner() const { return m_owner; }
  // The owner gets the item's id at its next pump (as WM_COMMAND from no window); separators and grayed items choose nothing.
  void Choose(std::size_t index);
  void Dismiss() { Close(); }
  // The index of the first row shown, and of the item under a buffer point (-1: none).
  std::size_t FirstShown() const { return m_first; }
  int ItemAt(Point point) const;
  // The row of a shown item, in buffer coordinates (empty when it is scrolled away).
  Rect ItemRect(std::size_t index) const;

  void Draw(gfx::Dc& dc) override;
  bool OnMouseMove(Point point) override;
  bool OnButton(MouseButton button, bool down, Point point) override;
  bool OnWheel(int notches) override;
  bool OnKey(unsigned vk, bool down) override;
  void OnWindowGone(Window& window) override;

 private:
  bool Scrolls() const { return m_scrolls; }
  int RowHeight(std::size_t index) const;
  // The rows between the end arrows (buffer coordinates).
  Rect RowsArea() const;
  void ScrollBy(long rows);
  void ShowItem(std::size_t index);
  void MoveHot(int step);
  bool Choosable(std::size_t index) const;

  std::vector<MenuItem> m_items;
  Window* m_owner;
  bool m_scrolls = false;
  std::size_t m_first = 0;
  int m_hot = -1;
  bool m_dismissing = false;  // pressed outside: dismissed at the release
};

// The height of a popup of that many text items, its frame included.
int MenuHeightFor(int items);

// The menu open in the process, or null.
MenuPopup* TrackedMenu();
// Tracks items as the process's one menu; at is a screen point.
MenuPopup* TrackMenuItems(std::vector<MenuItem> items, Point at, Window& owner, const MenuShape& shape);

}  // namespace platform::ui
