/*
 * Turns the messages a window gets into short strings, so a test can compare a whole sequence with
 * a list of expected entries. Input, focus, timer, command and vertical scroll handlers append to
 * one log in the order they arrive, while paints are kept apart as clip boxes. Nothing is cleared
 * here: a test clears the log or the boxes itself before the step it wants to look at.
 */
#pragma once
// A window that fills itself with its class colour and writes every message it gets into a log,
// for the tests of the window layer.

#include <string>
#include <vector>

#include "platform/gfx/colour.h"
#include "platform/ui/headless.h"

namespace ui_test {

using platform::gfx::Point;
using platform::gfx::Rect;

inline platform::ui::WindowClass Solid(platform::gfx::ColourRef colour) {
  return {platform::gfx::CreateSolidBrush(colour)};
}

class RecordingWindow : public platform::ui::Window {
 public:
  std::vector<std::string> log;
  // Apart from the log, so that a repaint does not disturb a comparison of the input messages. The
  // boxes are in client coordinates.
  std::vector<Rect> paintBoxes;

  // Draws nothing: the colour seen on the screen comes from the erase with the class brush.
  void OnPaint(platform::ui::PaintDc& dc) override {
    Rect box;
    dc.GetClipBox(&box);
    paintBoxes.push_back(box);
  }
  void OnLButtonDown(unsigned flags, Point p) override { Add("down", flags, p); }
  void OnLButtonUp(unsigned flags, Point p) override { Add("up", flags, p); }
  void OnMouseMove(unsigned flags, Point p) override { Add("move", flags, p); }
  bool OnMouseWheel(unsigned flags, int delta, Point p) override {
    Add("wheel " + std::to_string(delta), flags, p);
    return true;
  }
  void OnContextMenu(Window* /*window*/, Point p) override { Add("context", 0, p); }
  void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override { AddKey("keydown", vk, repeat, flags); }
  void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) override { AddKey("keyup", vk, repeat, flags); }
  void OnChar(unsigned ch, unsigned repeat, unsigned flags) override { AddKey("char", ch, repeat, flags); }
  void OnTimer(unsigned id) override { log.push_back("timer " + std::to_string(id)); }
  void OnSetFocus(Window*) override { log.push_back("setfocus"); }
  void OnKillFocus(Window*) override { log.push_back("killfocus"); }
  void OnCommand(int id, int code, Window*) override {
    log.push_back("command " + std::to_string(id) + " " + std::to_string(code));
  }
  // The prefix tells a scroll bar control, which passes itself as bar, from the window's own bar,
  // which passes null.
  void OnVScroll(int code, int position, Window* bar) override {
    log.push_back(std::string(bar != nullptr ? "control " : "") + "vscroll " + std::to_string(code) + " " +
                  std::to_string(position));
  }

 private:
  void Add(const std::string& what, unsigned flags, Point p) {
    log.push_back(what + " " + std::to_string(flags) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void AddKey(const std::string& what, unsigned code, unsigned repeat, unsigned flags) {
    // The longest entry, "keydown" with three full 32-bit values, takes 40 characters. A longer
    // name would be cut by snprintf, not overrun the buffer.
    char text[64];
    std::snprintf(text, sizeof text, "%s 0x%X %u 0x%X", what.c_str(), code, repeat, flags);
    log.push_back(text);
  }
};

}  // namespace ui_test
