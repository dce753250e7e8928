/*
 * Opens a second connection to the X server, makes a mapped parent window on it, and acts on that
 * window, its children and the input devices. Xlib buffers requests, so the methods that change
 * something end in a round trip to the server; when they return, the request has been carried out
 * and any error has reached the handler. The error handler and its count are shared by all hosts.
 */
#include "support/x11_host.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstddef>

namespace ui_test {

namespace {
// Grows over the life of the process and is not reset here, so compare two readings of ErrorsSeen.
int g_errors = 0;
}

XHost::XHost(int depth, int width, int height) : m_display(XOpenDisplay(nullptr)) {
  // Without a display m_parent stays 0, and only Connected, Parent and the destructor may be used
  // among the members that belong to a host.
  if (m_display == nullptr) return;
  const int screen = DefaultScreen(m_display);
  XVisualInfo info{};
  XSetWindowAttributes attributes{};
  unsigned long mask = 0;
  Visual* visual = DefaultVisual(m_display, screen);
  int windowDepth = DefaultDepth(m_display, screen);
  // Falls through to the default visual when the screen has no 32-bit TrueColor one.
  if (depth == 32 && XMatchVisualInfo(m_display, screen, 32, TrueColor, &info)) {
    visual = info.visual;
    windowDepth = 32;
    // A window whose depth differs from its parent's needs its own colormap and border pixel; the
    // inherited defaults would make XCreateWindow fail with BadMatch.
    attributes.colormap = XCreateColormap(m_display, RootWindow(m_display, screen), visual, AllocNone);
    attributes.border_pixel = 0;
    attributes.background_pixel = 0;
    mask = CWColormap | CWBorderPixel | CWBackPixel;
  }
  m_parent = XCreateWindow(m_display, RootWindow(m_display, screen), 0, 0, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 0, windowDepth, InputOutput,
                           visual, mask, &attributes);
  XSelectInput(m_display, m_parent, StructureNotifyMask);
  XMapWindow(m_display, m_parent);
  // Blocks until the window is mapped, since focus can be set and pixels read only on a viewable
  // window.
  for (XEvent e; XWindowEvent(m_display, m_parent, StructureNotifyMask, &e), e.type != MapNotify;) {
  }
}

XHost::~XHost() {
  if (m_display == nullptr) return;
  DestroyParent();
  XCloseDisplay(m_display);
}

// False keeps the events already queued.
void XHost::Sync() { XSync(m_display, False); }

int XHost::ScreenDepth() const { return DefaultDepth(m_display, DefaultScreen(m_display)); }

unsigned XHost::Children() {
  Sync();
  ::Window root = 0;
  ::Window up = 0;
  ::Window* list = nullptr;
  // Stays 0 if the query fails.
  unsigned count = 0;
  XQueryTree(m_display, m_parent, &root, &up, &list, &count);
  if (list != nullptr) XFree(list);
  return count;
}

std::vector<std::uint32_t> XHost::Grab(unsigned long window, int width, int height) {
  Sync();
  XImage* image = XGetImage(m_display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  std::vector<std::uint32_t> pixels;
  if (image == nullptr) return pixels;
  // Row by row, so the pixel at x, y is at index y * width + x; a failed grab has returned an
  // empty vector before this.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)));
  }
  XDestroyImage(image);
  return pixels;
}

unsigned long XHost::FocusWindow() {
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(m_display, &focus, &revert);
  return focus;
}

void XHost::FocusParent() {
  XSetInputFocus(m_display, m_parent, RevertToParent, CurrentTime);
  Sync();
}

void XHost::DestroyParent() {
  if (m_parent == 0) return;
  XDestroyWindow(m_display, m_parent);
  XSync(m_display, False);
  // Makes a second call do nothing, so the destructor does not destroy the window again after a
  // test has done so.
  m_parent = 0;
  Sync();
}

void XHost::DestroyWindow(unsigned long window) {
  XDestroyWindow(m_display, window);
  Sync();
}

void XHost::KillClientOf(unsigned long window) {
  XKillClient(m_display, window);
  Sync();
}

void XHost::Move(int x, int y) {
  XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
  Sync();
}

void XHost::Button(unsigned button, bool down) {
  XTestFakeButtonEvent(m_display, button, down ? True : False, CurrentTime);
  Sync();
}

void XHost::Key(unsigned long keysym, bool down) {
  // Sends the bare key without Shift, and unlike Type binds no key for a missing keysym.
  XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), down ? True : False, CurrentTime);
  Sync();
}

unsigned char XHost::BindSpareKey(unsigned long keysym) {
  int first = 0;
  int last = 0;
  XDisplayKeycodes(m_display, &first, &last);
  int perCode = 0;
  KeySym* map = XGetKeyboardMapping(m_display, static_cast<KeyCode>(first), last - first + 1, &perCode);
  if (map == nullptr) return 0;
  int spare = 0;
  for (int code = last; code >= first && spare == 0; --code) {
    // The map is flat, with perCode symbols for each code: with first 8 and perCode 7, code 10
    // starts at index 14.
    const KeySym* syms = map + static_cast<std::ptrdiff_t>(code - first) * perCode;
    bool empty = true;
    for (int i = 0; i < perCode; ++i) empty = empty && syms[i] == NoSymbol;
    if (empty) spare = code;
  }
  XFree(map);
  if (spare == 0) return 0;
  // The same keysym on both levels lets Type find it at level 0 and send it without Shift.
  KeySym both[2] = {keysym, keysym};
  XChangeKeyboardMapping(m_display, spare, 2, both, 1);
  Sync();
  return static_cast<unsigned char>(spare);
}

void XHost::Type(std::u32string_view text) {
  for (const char32_t c : text) {
    // Latin-1's keysyms are its code points; the others have the code point above 0x01000000.
    const KeySym sym = (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF) ? KeySym{c} : KeySym{0x01000000u | c};
    KeyCode code = XKeysymToKeycode(m_display, sym);
    if (code == 0) code = BindSpareKey(sym);
    // No key types the character and none was free to bind, so it is skipped.
    if (code == 0) continue;
    // Compares with the unshifted level: for "A" the key's first symbol is "a", so Shift is held
    // around the press.
    const bool shifted = XkbKeycodeToKeysym(m_display, code, 0, 0) != sym;
    const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
    if (shifted) XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
    Sync();
  }
}

void XHost::CountErrors() {
  // Xlib has one error handler for the whole process, so this also takes the errors of other
  // connections. Returning from it lets the program go on.
  XSetErrorHandler([](Display*, XErrorEvent*) {
    ++g_errors;
    return 0;
  });
}

void XHost::IgnoreErrors() {
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

int XHost::ErrorsSeen() { return g_errors; }

}  // namespace ui_test
