/*
 * Turns levels into logic states, packs and scales 14-bit controller values, and builds the table
 * of controller names. The name table is parsed once from the shared list text and then only read;
 * the other routines keep no state and work on what the caller passes.
 */
#include "modules/midi/midi_shared.h"

#include <charconv>
#include <cstdio>

#include "engine/midi_controller_list.h"

// Between the two thresholds the state holds, so a level of 0.25 leaves high high and low low, and
// noise there causes no changes.
bool UpdateLogicState(float level, bool& state) {
  constexpr float kHigh = 1.0f / 3.0f;
  constexpr float kLow = 1.0f / 6.0f;
  if (!state && level > kHigh) {
    state = true;
    return true;
  }
  if (state && level < kLow) {
    state = false;
    return true;
  }
  return false;
}

// The new half is not masked, so it must be 0 to 127. With 130 held (MSB 1, LSB 2), an MSB of 5
// gives 2 + 640 = 642.
void SetControllerMsb(short& value, int msb) { value = static_cast<short>((value & 0x7F) + msb * 128); }
void SetControllerMsb(unsigned short& value, int msb) {
  value = static_cast<unsigned short>((value & 0x7F) + msb * 128);
}
void SetControllerLsb(short& value, int lsb) { value = static_cast<short>((value & 0x3F80) + lsb); }
void SetControllerLsb(unsigned short& value, int lsb) {
  value = static_cast<unsigned short>((value & 0x3F80) + lsb);
}

// The full 14-bit value 16383 comes out slightly above 1, at about 1.008.
float ControllerToLevel(short value) { return static_cast<float>(value) / 16256.0f; }

const std::string_view MidiControllerListText = midi_controllers::kListText;

namespace {

std::array<std::string, kMidiControllerCount> MakeControllerNames() {
  std::array<std::string, kMidiControllerCount> names;
  for (int i = 0; i < kMidiControllerCount; ++i) {
    char number[12];  // room for any int, so the compiler can prove no truncation
    // Controllers the list leaves out keep their number as their name.
    std::snprintf(number, sizeof number, "%3d", i);
    names[static_cast<std::size_t>(i)] = number;
  }
  // Items "text" or "text=value"; an item without a value takes the previous one plus 1.
  std::string_view rest = MidiControllerListText;
  int value = 0;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    // The search starts at the second character, so an item's leading "=" counts as text.
    const std::size_t equals = item.find('=', 1);
    if (equals != std::string_view::npos) {
      const std::string_view number = item.substr(equals + 1);
      // On a failed parse from_chars leaves value alone, and the item takes the running number.
      // "A=7,B" names 7 "A" and 8 "B".
      std::from_chars(number.data(), number.data() + number.size(), value);
      item = item.substr(0, equals);
    }
    const std::size_t first = item.find_first_not_of(' ');
    item = first == std::string_view::npos ? std::string_view{}
                                           : item.substr(first, item.find_last_not_of(' ') - first + 1);
    // An item outside 0 to 127 is skipped but still counted; a repeated number keeps the later
    // name.
    if (value >= 0 && value < kMidiControllerCount) names[static_cast<std::size_t>(value)] = item;
    ++value;
  }
  return names;
}

}  // namespace

// Instances open their monitors on threads of their own: the static's initialisation is the
// one guarded build.
const std::array<std::string, kMidiControllerCount>& MidiControllerNames() {
  static const std::array<std::string, kMidiControllerCount> names = MakeControllerNames();
  return names;
}

void BuildControllerNames() { MidiControllerNames(); }
