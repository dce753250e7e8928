#include "platform/ui/x11_error_trap.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::ui {

namespace {

struct Entry {
  const XErrorTrap* trap;
  Display* display;  // null: every display's errors
  bool failed;
};

// Process-wide, as Xlib's handlers are; the handlers run on whichever thread reads a connection.
struct Traps {
  // Orders the starts and ends of traps, so that the handlers go in and out in turn.
  std::mutex installing;
  // What the handlers read. Not held while a handler is set: Xlib takes a lock of its own there.
  std::mutex lock;
  std::vector<Entry> entries;
  XErrorHandler previousError = nullptr;
  XIOErrorHandler previousIo = nullptr;
};

Traps& TheTraps() {
  static Traps traps;
  return traps;
}

// A handler installed after ours may pass its errors back to us, and we would pass them on to it.
thread_local bool t_passingOn = false;

template <typename Handler, typename... Args>
int PassOn(Handler handler, Args... args) {
  if (handler == nullptr || t_passingOn) return 0;
  t_passingOn = true;
  const int result = handler(args...);
  t_passingOn = false;
  return result;
}

int OnXError(Display* display, XErrorEvent* event) {
  Traps& traps = TheTraps();
  XErrorHandler previous = nullptr;
  {
    const std::lock_guard hold(traps.lock);
    bool caught = false;
    for (Entry& entry : traps.entries) {
      if (entry.display == nullptr) {
        caught = true;
      } else if (entry.display == display) {
        entry.failed = true;
        caught = true;
      }
    }
    if (caught) return 0;
    previous = traps.previousError;
  }
  return PassOn(previous, display, event);
}

// Returning lets Xlib go on to the display's exit handler instead of exiting.
int OnIoError(Display* display) {
  Traps& traps = TheTraps();
  XIOErrorHandler previous = nullptr;
  {
    const std::lock_guard hold(traps.lock);
    if (std::ranges::any_of(traps.entries, [&](const Entry& entry) { return entry.display == display; })) return 0;
    previous = traps.previousIo;
  }
  return PassOn(previous, display);
}

void Enter(const XErrorTrap* trap, Display* display) {
  Traps& traps = TheTraps();
  const std::lock_guard order(traps.installing);
  bool first = false;
  {
    const std::lock_guard hold(traps.lock);
    first = traps.entries.empty();
  }
  if (first) {
    const XErrorHandler error = XSetErrorHandler(OnXError);
    const XIOErrorHandler io = XSetIOErrorHandler(OnIoError);
    const std::lock_guard hold(traps.lock);
    // Ours may still be in place: a handler installed after ours put it back when it went.
    if (error != OnXError) traps.previousError = error;
    if (io != OnIoError) traps.previousIo = io;
  }
  const std::lock_guard hold(traps.lock);
  traps.entries.push_back({trap, display, false});
}

void Leave(const XErrorTrap* trap) {
  Traps& traps = TheTraps();
  const std::lock_guard order(traps.installing);
  XErrorHandler error = nullptr;
  XIOErrorHandler io = nullptr;
  {
    const std::lock_guard hold(traps.lock);
    std::erase_if(traps.entries, [&](const Entry& entry) { return entry.trap == trap; });
    if (!traps.entries.empty()) return;
    error = traps.previousError;
    io = traps.previousIo;
  }
  // A handler installed after ours stays; it may pass errors back to ours, which passes them on.
  if (const XErrorHandler current = XSetErrorHandler(error); current != OnXError) XSetErrorHandler(current);
  if (const XIOErrorHandler current = XSetIOErrorHandler(io); current != OnIoError) XSetIOErrorHandler(current);
}

}  // namespace

XErrorTrap::XErrorTrap(Display* display) : m_display(display) { Enter(this, display); }

XErrorTrap::XErrorTrap(AllDisplays) : m_display(nullptr) { Enter(this, nullptr); }

XErrorTrap::~XErrorTrap() { Leave(this); }

bool XErrorTrap::Failed() {
  if (m_display == nullptr) return false;
  XSync(m_display, False);
  Traps& traps = TheTraps();
  const std::lock_guard hold(traps.lock);
  const auto entry = std::ranges::find(traps.entries, this, &Entry::trap);
  return entry != traps.entries.end() && std::exchange(entry->failed, false);
}

}  // namespace platform::ui
