/*
 * Builds the lock on the first call, thread-safely, as function-local statics are.
 */
#include "platform/ui/gui_lock.h"

namespace platform::ui {

std::recursive_mutex& GuiLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace platform::ui
