#pragma once
// The popup menu that document objects and visuals fill: the window layer's menu, made empty with
// the object and destroyed with it. Tracking returns at once; the chosen command reaches the owner
// window as a command message at a later pump, so the menu target stays set until then.

#include "platform/gfx/geometry.h"
#include "platform/ui/menu.h"

class ContextMenu : public platform::ui::Menu {
 public:
  ContextMenu() { CreatePopupMenu(); }
  ~ContextMenu() { DestroyMenu(); }
  ContextMenu(const ContextMenu&) = delete;
  ContextMenu& operator=(const ContextMenu&) = delete;

  // With the right button at the screen point, for the owner window (nothing without one, and
  // nothing opens for a menu without items).
  void Track(platform::gfx::Point screenPoint, platform::ui::Window* owner) {
    TrackPopupMenu(platform::ui::TPM_RIGHTBUTTON | platform::ui::TPM_LEFTALIGN, screenPoint.x, screenPoint.y, owner);
  }
};
