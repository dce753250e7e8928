// Small routines that MIDI and logic modules share: logic-input hysteresis, the halves of a
// 14-bit controller value, controller values as levels, and the controller names.
#pragma once

#include <array>
#include <string>
#include <string_view>

// Data bytes from outside may carry a set top bit; everything past the point where MIDI
// enters works on 7-bit values only.
inline int MidiStatus(int message) { return message & 0xFF; }
inline int MidiData1(int message) { return (message >> 8) & 0x7F; }
inline int MidiData2(int message) { return (message >> 16) & 0x7F; }

// Low turns high above 1/3 (3.33 V), high turns low below 1/6 (1.67 V). True when it changed.
bool UpdateLogicState(float level, bool& state);

// value := low 7 bits kept, msb in bits 7-13 (and its twin for unsigned values).
void SetControllerMsb(short& value, int msb);
void SetControllerMsb(unsigned short& value, int msb);
// value := bits 7-13 kept, lsb in bits 0-6.
void SetControllerLsb(short& value, int lsb);
void SetControllerLsb(unsigned short& value, int lsb);

// value / 16256 (127 x 128): an MSB of 127 with an LSB of 0 is exactly 1.0.
float ControllerToLevel(short value);

// The list text of controller numbers, shared by every controller choice.
extern const std::string_view MidiControllerListText;

inline constexpr int kMidiControllerCount = 128;
// Indexed by controller number; built once for the process, on the first call from any thread.
const std::array<std::string, kMidiControllerCount>& MidiControllerNames();
// Builds the names now (window thread, as modules open), so that the audio thread only reads them.
void BuildControllerNames();
