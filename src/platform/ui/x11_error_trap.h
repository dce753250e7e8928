#pragma once
// The errors of one display's requests caught while a trap lives, instead of reaching the
// process's handler (hosts install their own): errors of other displays go to the handler it
// replaced.

#include <X11/Xlib.h>

namespace platform::ui {

class XErrorTrap {
 public:
  explicit XErrorTrap(_XDisplay* display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;
  // Waits for the server's answers and tells whether any request failed since.
  bool Failed();

 private:
  _XDisplay* m_display;
  XErrorHandler m_previous;
};

}  // namespace platform::ui
