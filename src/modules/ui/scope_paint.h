// What the scope panel draws from a capture: a cross with a tick per volt (every 4 volts below
// 50 pixels), above 30 pixels the volt labels and the error text in the skin's "tty" font (none
// without a skin), then the traces shown: A in green, B in yellow, each 101 points across. Each
// sample is read once, so a trace may mix two captures; a sample that is not a number lies on
// the middle line, and one beyond the panel one pixel outside it.
#pragma once

#include "document/geometry.h"
#include "modules/signal/scope_capture.h"

namespace platform::gfx {
class Dc;
}
class SkinInfo;

struct ScopeTraces {
  bool a = false;
  bool b = false;
};

// Into the panel area (0, 0) to size, drawing nowhere outside it.
void PaintScope(platform::gfx::Dc& dc, Point size, const ScopeCapture& capture, ScopeTraces shown, const SkinInfo* skin);
