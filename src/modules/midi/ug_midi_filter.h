// "MIDI Filter": passes system messages, and channel messages within its channel range whose
// notes (and note-on velocities) lie within its ranges. A note-on of velocity 0 is a note-off.
#pragma once

#include <memory>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/ug_base.h"
#include "modules/midi/midi_shared.h"

// RunBlock takes the events due in the block, asks Passes about each and writes the accepted ones
// on with their time and order unchanged.
class ug_midi_filter : public ug_base {
 public:
  enum Plug { kIn, kOut };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_midi_filter>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(&in_, "MIDI In", DR_IN, PT_MIDI, "", "", 0, "MIDI Input Plug");
    declarations.emplace_back(&out_, "MIDI Out", DR_OUT, PT_MIDI, "", "", 0, "MIDI Output Plug");
    declarations.emplace_back(&channel_lo_, "Channel Lo", DR_IN, PT_ENUM, "1", "range 1,16", 1, "MIDI Channel Low");
    declarations.emplace_back(&channel_hi_, "Channel Hi", DR_IN, PT_ENUM, "16", "range 1,16", 1, "MIDI Channel Hi");
    declarations.emplace_back(&note_lo_, "Note Lo", DR_IN, PT_ENUM, "0", "range 0,127", 1, "Note Low");
    declarations.emplace_back(&note_hi_, "Note Hi", DR_IN, PT_ENUM, "127", "range 0,127", 1, "Note Hi");
    declarations.emplace_back(&velocity_lo_, "Velocity Lo", DR_IN, PT_ENUM, "0", "range 0,127", 1, "Velocity Low");
    declarations.emplace_back(&velocity_hi_, "Velocity Hi", DR_IN, PT_ENUM, "127", "range 0,127", 1, "Velocity Hi");
  }

  void RunBlock(int count) override {
    // Decided before reading: a block that drains the last event still runs EmptyRoutine, and
    // sleep is chosen in the next one. Events waiting for a later block keep the module from
    // sleeping.
    if (in_.IsEmpty()) {
      SetProcessRoutine(&ug_midi_filter::SleepRoutine);
    } else {
      SetProcessRoutine(&ug_midi_filter::EmptyRoutine);
    }
    // Exclusive end: at clock 1000 with 64 samples, an event at 1063 is taken now and one at 1064
    // waits.
    const sample_clock end = GetSampleClock() + static_cast<sample_clock>(count);
    bool passed = false;
    while (!in_.IsEmpty() && in_.Peek().time < end) {
      const midi_event event = in_.Read();
      if (!Passes(event.message)) continue;
      out_.Write(event);
      passed = true;
    }
    // Once after the loop is enough, and a block whose events were all dropped leaves the
    // destinations alone.
    if (passed) ResumePlugDestinations(kOut);
    ug_base::RunBlock(count);
  }

 private:
  bool Passes(int message) const {
    const int status = MidiStatus(message);
    if (status >= 0xF0) return true;
    const int channel = status & 0x0F;
    // The limits count from 1, the status nibble from 0: limits 2 and 3 accept nibbles 1 and 2. A
    // low limit above the high one accepts no channel.
    if (channel < channel_lo_ - 1 || channel > channel_hi_ - 1) return false;
    const int note = MidiData1(message);
    const bool note_in_range = note >= note_lo_ && note <= note_hi_;
    const int velocity = MidiData2(message);
    switch (status & 0xF0) {
      case 0x80:
        return note_in_range;
      case 0x90:
        // Velocity 0 ends a note: it is judged as the note-off it is.
        return note_in_range && (velocity == 0 || (velocity >= velocity_lo_ && velocity <= velocity_hi_));
      // Judged by channel alone, controllers, program changes and bends included.
      default:
        return true;
    }
  }

  midi_input in_;
  midi_output out_;
  short channel_hi_ = 16;
  short channel_lo_ = 1;
  short velocity_hi_ = 127;
  short velocity_lo_ = 0;
  short note_hi_ = 127;
  short note_lo_ = 0;
};
