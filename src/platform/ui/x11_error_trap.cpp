#include "platform/ui/x11_error_trap.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform::ui {

namespace {

std::vector<Display*> g_displays;
XErrorHandler g_previousHandler = nullptr;
bool g_errorSeen = false;

int OnXError(Display* display, XErrorEvent* event) {
  if (std::find(g_displays.begin(), g_displays.end(), display) != g_displays.end()) {
    g_errorSeen = true;
    return 0;
  }
  return g_previousHandler != nullptr ? g_previousHandler(display, event) : 0;
}

}  // namespace

XErrorTrap::XErrorTrap(Display* display) : m_display(display) {
  g_displays.push_back(display);
  g_errorSeen = false;
  m_previous = XSetErrorHandler(OnXError);
  g_previousHandler = m_previous;
}

XErrorTrap::~XErrorTrap() {
  XSetErrorHandler(m_previous);
  std::erase(g_displays, m_display);
}

bool XErrorTrap::Failed() {
  XSync(m_display, False);
  return std::exchange(g_errorSeen, false);
}

}  // namespace platform::ui
