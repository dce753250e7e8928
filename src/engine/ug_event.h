// A time-stamped change inside a running engine.
#pragma once

#include <cstdint>

#include "engine/engine_types.h"

class ug_base;
class EventPool;

// Event types that cross between module types. A module type may give its own meaning to a
// value among its own modules, so the type field is a plain int.
enum ug_event_type : int {
  UET_STAT_CHANGE = 0,    // p1 state, p2 source value, ptr the connector
  UET_SUSPEND = 1,        // ptr the Voice that fell silent
  UET_MIDI = 2,           // p1 message word, p2 tag
  UET_RUN_FUNCTION = 3,   // call record
  UET_IO_FUNC = 4,        // call record, handled by the audio master
  UET_UI_NOTIFY = 5,      // p1 code, p2 value
  UET_PROG_CHANGE = 6,    // p1 program
  UET_NOTE_ON = 7,        // p1 channel, p2 note, p3 velocity
  UET_NOTE_OFF = 8,       // p1 channel, p2 note (0x8000: all notes)
  UET_NOTE_CUT = 9,       // p1 channel, p2 note, p3 velocity
  UET_PITCH_BEND = 10,    // p1 bend value
  UET_AFTERTOUCH = 11,    // p1 pressure
  UET_GLIDE = 12,
  UET_DRUM_GATE = 14,     // p1 drum index, p2 gate
  UET_CONTROLLER = 15,    // p1 controller number, p2 the bits of a float value
  UET_DELAYED_STATE = 19, // p1 state
  UET_BEND_RANGE = 20,    // p1 the 14-bit data entry of the pitch-bend range
};

// A deferred call on a module: {module, member function without arguments}. It lives inside the
// event, so freeing the event frees the record.
struct EventCall {
  ug_base* module = nullptr;
  void (ug_base::*function)() = nullptr;
};

struct ug_event {
  sample_clock time = 0;
  int type = 0;
  int param1 = 0;
  int param2 = 0;
  int param3 = 0;          // the third integer of note events (velocity)
  // Value events: when the change was made (NextValueStamp); a note source's note-on: the state
  // of the note's channel at its frame.
  std::uint64_t stamp = 0;
  void* ptr = nullptr;     // a connector or a Voice
  EventCall call;

  // Queue links, the place among events of equal time and the pool the event returns to; owned
  // by EventProcessor and EventPool.
  std::uint64_t order = 0;
  ug_event* prev = nullptr;
  ug_event* next = nullptr;
  EventPool* pool = nullptr;
};
