#include "modules/midi/midi_shared.h"

#include <charconv>
#include <cstdio>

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

void SetControllerMsb(short& value, int msb) { value = static_cast<short>((value & 0x7F) + msb * 128); }
void SetControllerMsb(unsigned short& value, int msb) {
  value = static_cast<unsigned short>((value & 0x7F) + msb * 128);
}
void SetControllerLsb(short& value, int lsb) { value = static_cast<short>((value & 0x3F80) + lsb); }
void SetControllerLsb(unsigned short& value, int lsb) {
  value = static_cast<unsigned short>((value & 0x3F80) + lsb);
}

float ControllerToLevel(short value) { return static_cast<float>(value) / 16256.0f; }

const std::string_view MidiControllerListText =
    "<none>=-1,0 - Bank Select,1 - Mod Wheel,2 - Breath,3,4 - Foot pedal,5 - Portamento Time,6 - "
    "Data Entry Slider,7 - Volume,8 - Balance,9,10 - Pan,11 - Expression,12 - Effect 1 Control,13 - "
    "Effect 2 Control,14,15,16 - General Purpose Slider,17 - General Purpose Slider,18 - General "
    "Purpose Slider,19 - General Purpose Slider,20,21,22,23,24,25,26,27,28,29,30,31,32,33 - Mod "
    "Wheel LSB=33,34 - Breath LSB,35 - LSB,36 - Foot LSB,37 - Portamento Time LSB,38 - Data Entry "
    "Slider LSB,39 - Volume LSB,40 - Balance LSB,41,42 - Pan LSB=42,43 - Expression LSB,44 - Effect "
    "1 LSB,45 - Effect 2 LSB,46,47,48 - General Purpose LSB=48,49 - General Purpose LSB,50 - General "
    "Purpose LSB,51 - General Purpose LSB,52,53,54,55,56,57,58,59,60,61,62,63,64 - Hold Pedal=64,65 "
    "- Portamento,66 - Sustenuto,67 - Soft pedal,68 - Legato,69 - Hold 2 Pedal,70 - Sound "
    "Variation,71 - Sound Timbre,72 - Release Time,73 - Attack Time,74 - Sound Brightness,75 - Sound "
    "Control,76 - Sound Control,77 - Sound Control,78 - Sound Control,79 - Sound Control,80 - "
    "General Purpose button,81 - General Purpose button,82 - General Purpose button,83 - General "
    "Purpose button,84,85,86,87,88,89,90,91 - Effects Level,92 - Tremelo Level,93 - Chorus Level,94 "
    "- Celeste level,95 - phaser level,96 - Data button Increment,97 - data button decrement,98/99 - "
    "NRPN=99,100/101 - RPN=101,102=102,103,104,105,106,107,108,109,110,111,112,113,114,115,116,117,"
    "118,119,120 - All sound off,121 - All controllers off,122 - local keybord on/off,123 - All notes "
    "off,124 - Omni Off,125 - Omni on,126 - Monophonic,127 - Polyphonic";

namespace {

struct ControllerNames {
  std::array<std::string, kMidiControllerCount> names;
  bool built = false;
};

ControllerNames& SharedNames() {
  static ControllerNames shared;
  return shared;
}

}  // namespace

const std::array<std::string, kMidiControllerCount>& MidiControllerNames() { return SharedNames().names; }

void BuildControllerNames() {
  ControllerNames& shared = SharedNames();
  if (shared.built) return;
  for (int i = 0; i < kMidiControllerCount; ++i) {
    char number[12];  // room for any int, so the compiler can prove no truncation
    std::snprintf(number, sizeof number, "%3d", i);
    shared.names[static_cast<std::size_t>(i)] = number;
  }
  // Items "text" or "text=value"; an item without a value takes the previous one plus 1.
  std::string_view rest = MidiControllerListText;
  int value = 0;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    const std::size_t equals = item.find('=', 1);
    if (equals != std::string_view::npos) {
      const std::string_view number = item.substr(equals + 1);
      std::from_chars(number.data(), number.data() + number.size(), value);
      item = item.substr(0, equals);
    }
    const std::size_t first = item.find_first_not_of(' ');
    item = first == std::string_view::npos ? std::string_view{}
                                           : item.substr(first, item.find_last_not_of(' ') - first + 1);
    if (value >= 0 && value < kMidiControllerCount) shared.names[static_cast<std::size_t>(value)] = item;
    ++value;
  }
  shared.built = true;
}
