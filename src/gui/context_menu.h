#pragma once
// The popup menu that document objects and visuals fill. The window layer has no popup menus of
// its own yet, so tracking goes through a tracker that the process installs (tests pick an item;
// without one no menu shows and nothing is chosen). A chosen command reaches the owner window as
// a command message, as the platform's menus deliver theirs.

#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/geometry.h"

namespace platform::ui {
class Window;
}

class ContextMenu {
 public:
  struct Item {
    int id = 0;  // 0: a separator
    std::string text;
    unsigned flags = 0;
  };
  // Shows the menu at the screen point for the owner window; answers the command chosen, 0 for
  // none.
  using Tracker = std::function<int(const ContextMenu&, platform::gfx::Point, platform::ui::Window*)>;
  static void SetTracker(Tracker tracker);

  void AppendItem(int id, std::string text, unsigned flags = 0) { m_items.push_back({id, std::move(text), flags}); }
  void AppendSeparator() { m_items.push_back({}); }
  const std::vector<Item>& GetItems() const { return m_items; }

  // Tracks the menu with the right button; the chosen command goes to the owner as a command.
  void Track(platform::gfx::Point screenPoint, platform::ui::Window* owner) const;

 private:
  std::vector<Item> m_items;
};
