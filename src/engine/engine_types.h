// Basic types shared by the engine and the document side: sample clocks, plug enumerations
// and the flag bits of modules, plugs and plug declarations.
#pragma once

#include <cstdint>

// Sample clocks are 64-bit: a 32-bit clock wraps after about a day of playing at 48 kHz.
using sample_clock = std::uint64_t;

enum plug_direction : int {
  DR_IN = 0,
  DR_OUT = 1,
  DR_CONTAINER_IO = 2,  // a container's spare pass-through plug
  DR_PARAMETER = 3,     // a setting, not a pin
};

enum plug_datatype : int {
  PT_ENUM = 0,    // list value, 16-bit signed
  PT_TEXT = 1,
  PT_MIDI = 2,
  PT_DOUBLE = 3,
  PT_BOOL = 4,
  PT_AUDIO = 5,   // sample blocks, 1.0 = 10 V
  PT_FLOAT = 6,
};

// Stream state of a plug's value.
enum state_type : int {
  ST_STOP = 0,    // the value holds
  ST_STATIC = 1,  // the value changed once, now
  ST_RUN = 2,     // the value changes every sample
};

// Flag word of a module (ug_base).
namespace ug_flags {
inline constexpr int kIoModule = 0x1;
inline constexpr int kDisplayOnly = 0x2;
inline constexpr int kPerVoice = 0x4;
inline constexpr int kVoiceUpstream = 0x8;
inline constexpr int kVoiceDownstream = 0x10;
inline constexpr int kNoteSource = 0x20;
inline constexpr int kVoiceBarrier = 0x40;
inline constexpr int kAsleep = 0x80;
inline constexpr int kOpen = 0x100;
inline constexpr int kNeverSleeps = 0x200;
inline constexpr int kClone = 0x800;
inline constexpr int kRunsAhead = 0x2000;
// Runs before the modules that run ahead: a program change it makes is known to the values queued
// after it in the same slice (the MIDI automator's).
inline constexpr int kRunsFirst = 0x4000;
}  // namespace ug_flags

// Flag word of an engine plug (UPlug).
namespace plug_flags {
inline constexpr int kPolyphonic = 0x2;       // takes part in polyphony
inline constexpr int kPerVoice = 0x4;
inline constexpr int kMultiInput = 0x10;
inline constexpr int kValueFromText = 0x20;   // value set from text, not yet sent
inline constexpr int kOwnsBuffer = 0x40;
}  // namespace plug_flags

// Flag word of a plug declaration (InterfaceObject); the engine reads these bits.
namespace io_flags {
inline constexpr int kAudioInputDefault = 0x01;  // added to audio inputs declared without 0x201
inline constexpr int kAutoDuplicate = 0x08;
inline constexpr int kOwnValue = 0x20;           // an output whose value comes from its text
inline constexpr int kSpare = 0x40;
inline constexpr int kMultiInput = 0x80;
inline constexpr int kNotPolyphonic = 0x200;
inline constexpr int kNoEnginePlug = 0x400;
}  // namespace io_flags
