/*
 * Opens a display connection of its own, makes one child window under a parent that another
 * connection may own, and keeps both in a heap record until the close call releases them. The
 * window has no drawing code: the server paints its background pixel, which is computed for the
 * parent's visual. Every failure to open ends in null, which the other two functions accept.
 */
#include "hosting/vst_fake/fake_editor.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>

namespace ovfake {

struct FakeEditor {
  Display* display = nullptr;
  Window window = 0;
};

namespace {

// Fits an 8-bit channel into a visual's colour mask: 0xFF with mask 0xF800 has shift 11 and 5
// bits, so 0xFF >> 3 = 31 lands as 0xF800.
unsigned long Scaled(std::uint32_t value8, unsigned long mask) {
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  return bits >= 8 ? static_cast<unsigned long>(value8) << (shift + bits - 8) : static_cast<unsigned long>(value8 >> (8 - bits)) << shift;
}

}  // namespace

FakeEditor* OpenFakeEditor(unsigned long parent, int width, int height, std::uint32_t rgb) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  XWindowAttributes attributes{};
  if (parent == 0 || XGetWindowAttributes(display, parent, &attributes) == 0) {
    XCloseDisplay(display);
    return nullptr;
  }
  const Visual* visual = attributes.visual;
  XSetWindowAttributes set{};
  set.background_pixel = Scaled(rgb >> 16 & 0xFF, visual->red_mask) | Scaled(rgb >> 8 & 0xFF, visual->green_mask) |
                         Scaled(rgb & 0xFF, visual->blue_mask);
  set.event_mask = ButtonPressMask | ExposureMask;
  const Window window = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                      CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &set);
  XMapWindow(display, window);
  // Makes the server carry out the create and map requests before the window's id is handed out
  // for use on other connections.
  XSync(display, False);
  return new FakeEditor{display, window};
}

unsigned long FakeEditorWindow(const FakeEditor* editor) { return editor != nullptr ? editor->window : 0; }

void CloseFakeEditor(FakeEditor* editor) {
  if (editor == nullptr) return;
  XDestroyWindow(editor->display, editor->window);
  XSync(editor->display, False);
  XCloseDisplay(editor->display);
  delete editor;
}

}  // namespace ovfake
