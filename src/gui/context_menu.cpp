/*
 * Passes a menu to one installed tracker shared by all menus, and does nothing until one is set.
 */
#include "gui/context_menu.h"

#include "platform/ui/window.h"

namespace {

ContextMenu::Tracker& InstalledTracker() {
  static ContextMenu::Tracker tracker;
  return tracker;
}

}  // namespace

void ContextMenu::SetTracker(Tracker tracker) { InstalledTracker() = std::move(tracker); }

void ContextMenu::Track(platform::gfx::Point screenPoint, platform::ui::Window* owner) const {
  const Tracker& tracker = InstalledTracker();
  if (!tracker || owner == nullptr) return;
  const int chosen = tracker(*this, screenPoint, owner);
  // The owner may be gone once the tracker returns, so it is tested again.
  if (chosen != 0 && platform::ui::IsWindow(owner)) owner->SendCommand(chosen, 0, nullptr);
}
