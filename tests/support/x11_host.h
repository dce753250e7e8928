#pragma once
// A host's side of the X11 tests, on a connection of its own: the parent window (of the default
// visual or a 32-bit ARGB one), its children and pixels, and XTest input. Xlib stays inside.

#include <cstdint>
#include <string_view>
#include <vector>

struct _XDisplay;

namespace ui_test {

class XHost {
 public:
  // depth 32: the parent gets a 32-bit ARGB visual. Connected() is false without a display.
  explicit XHost(int depth = 0, int width = 160, int height = 100);
  ~XHost();
  XHost(const XHost&) = delete;
  XHost& operator=(const XHost&) = delete;

  bool Connected() const { return m_display != nullptr; }
  unsigned long Parent() const { return m_parent; }
  int ScreenDepth() const;
  unsigned Children();
  // The window's pixels, as the screen's visual holds them (0x00RRGGBB at 24 bits).
  std::vector<std::uint32_t> Grab(unsigned long window, int width, int height);
  unsigned long FocusWindow();
  // The host's window takes the keyboard from the editor's.
  void FocusParent();
  void DestroyParent();
  // Any window, gone or not (a request that may fail).
  void DestroyWindow(unsigned long window);
  // What xkill does: the server closes the connection of the client that made the window.
  void KillClientOf(unsigned long window);

  // Root coordinates; the parent sits at the root's origin.
  void Move(int x, int y);
  void Button(unsigned button, bool down);
  // The key that gives the keysym.
  void Key(unsigned long keysym, bool down);
  // Each character pressed and released on the key that types it, with Shift where it is the
  // key's second level; a character that no key types is first given a key of its own, which it
  // keeps (a client reads the new keyboard mapping when its events reach it).
  void Type(std::u32string_view text);

  // Counts the errors this connection's requests get, instead of the default exit.
  static void CountErrors();
  // Ignores them, uncounted.
  static void IgnoreErrors();
  static int ErrorsSeen();

 private:
  void Sync();
  // A key code without symbols, now typing the keysym; 0 when none is free.
  unsigned char BindSpareKey(unsigned long keysym);
  ::_XDisplay* m_display;
  unsigned long m_parent = 0;
};

}  // namespace ui_test
