// The keyboard panel's keys: white keys w / 50 + 4 pixels wide from note 36 at the left edge,
// black keys two thirds as wide and half as high over the boundaries between white keys (none
// between E and F or B and C), and the computer keys that play notes 48 to 76.
#pragma once

#include <cstdint>

#include "document/geometry.h"

namespace keyboard_layout {

inline constexpr int kLowestNote = 36;
inline constexpr int kNoteCount = 128;
// The hold corner: a press at x and y up to this toggles hold.
inline constexpr int kHoldCorner = 10;

std::int64_t WhiteKeyWidth(std::int64_t width);
std::int64_t BlackKeyWidth(std::int64_t width);
// The left edge of the black key over the boundary after white key i.
std::int64_t BlackKeyLeft(std::int64_t i, std::int64_t width);
// The note under the point of a keyboard of that size, 0 to 127, of a key drawn there: a point
// left or right of the keyboard (the mouse captured) counts as the edge it is beyond, and a
// black key that starts beyond the right edge is not there.
int NoteAt(Point point, Point size);
// The note of the white key i from the left; of the black key over the boundary after white
// key i, or -1 where there is none. Notes beyond 127 are answered as they are.
std::int64_t WhiteKeyNote(std::int64_t i);
std::int64_t BlackKeyNote(std::int64_t i);
// The note that a virtual-key code plays (a letter 'A'..'Z' or a digit); -1 for any other code.
int NoteOfKey(unsigned keyCode);

}  // namespace keyboard_layout
