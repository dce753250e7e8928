#include "modules/ui/keyboard_layout.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace keyboard_layout {

namespace {

// Half white keys per octave: C 0, C# 1, D 2, D# 3, E 4, F 6, F# 7, G 8, G# 9, A 10, A# 11, B 12.
constexpr std::int64_t kHalvesPerOctave = 14;
constexpr std::int64_t kEToF = 5;
constexpr std::int64_t kBToC = 13;
constexpr std::array<int, 7> kWhiteSteps = {0, 2, 4, 5, 7, 9, 11};
// The black key after each white key of an octave; -1 after E and B.
constexpr std::array<int, 7> kBlackSteps = {1, 3, -1, 6, 8, 10, -1};

// Each key's letters or digit, from its note up.
struct KeyRow {
  int firstNote;
  std::string_view keys;
};
constexpr std::array<KeyRow, 3> kKeyRows = {{{48, "ZSXDCVGBHNJM"}, {60, "Q2W3ER5T6Y7U"}, {72, "I9O0P"}}};

}  // namespace

std::int64_t WhiteKeyWidth(std::int64_t width) { return width / 50 + 4; }

std::int64_t BlackKeyWidth(std::int64_t width) { return 2 * WhiteKeyWidth(width) / 3; }

std::int64_t BlackKeyLeft(std::int64_t i, std::int64_t width) { return i * WhiteKeyWidth(width) + BlackKeyWidth(width); }

int NoteAt(Point point, Point size) {
  const std::int64_t kw = WhiteKeyWidth(size.x);
  std::int64_t x = std::max<std::int64_t>(point.x, 0);
  if (size.x > 0) x = std::min<std::int64_t>(x, size.x - 1);
  std::int64_t c = x / kw * 2;
  // In the upper half the nearest boundary counts where a black key sits over it; over E-F and
  // B-C (the left edge too), and past the last black key drawn, the white key under the point
  // stays.
  if (point.y < size.y / 2) {
    const std::int64_t boundary = (x + kw / 2) / kw * 2 - 1;
    const std::int64_t inOctave = (boundary + kHalvesPerOctave) % kHalvesPerOctave;
    const bool drawn = size.x <= 0 || BlackKeyLeft(boundary / 2, size.x) < size.x;
    if (inOctave != kEToF && inOctave != kBToC && drawn) c = boundary;
  }
  const std::int64_t inOctave = c % kHalvesPerOctave;
  const std::int64_t d = inOctave > 4 ? inOctave - 1 : inOctave;
  const std::int64_t note = d + c / kHalvesPerOctave * 12 - (d > 11 ? 1 : 0) + kLowestNote;
  return static_cast<int>(std::clamp<std::int64_t>(note, 0, kNoteCount - 1));
}

std::int64_t WhiteKeyNote(std::int64_t i) {
  return kLowestNote + i / 7 * 12 + kWhiteSteps[static_cast<std::size_t>(i % 7)];
}

std::int64_t BlackKeyNote(std::int64_t i) {
  const int step = kBlackSteps[static_cast<std::size_t>(i % 7)];
  return step < 0 ? -1 : kLowestNote + i / 7 * 12 + step;
}

int NoteOfKey(unsigned keyCode) {
  // Virtual-key codes: letters are 'A'..'Z' alone; 0x61..0x7A are keypad and function keys.
  if (keyCode >= 128) return -1;
  for (const KeyRow& row : kKeyRows) {
    const std::size_t at = row.keys.find(static_cast<char>(keyCode));
    if (at != std::string_view::npos) return row.firstNote + static_cast<int>(at);
  }
  return -1;
}

}  // namespace keyboard_layout
