#pragma once
// While a trap lives, the errors of its display's requests are caught for it, and a broken
// connection of that display does not end the process (the display's exit handler decides what
// follows). Errors and broken connections of other displays go on to the handlers that were in
// place before (hosts install their own). Traps nest, on one display or several, and may live on
// several threads at once; the handlers are ours only while one does.

struct _XDisplay;

namespace platform::ui {

class XErrorTrap {
 public:
  explicit XErrorTrap(_XDisplay* display);
  // Every connection's errors ignored: a plug-in's own calls on windows that are gone.
  enum class AllDisplays { ignored };
  explicit XErrorTrap(AllDisplays);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Waits for the server's answers and tells whether any request failed since the trap began or
  // since the last call.
  bool Failed();

 private:
  _XDisplay* m_display;
};

}  // namespace platform::ui
