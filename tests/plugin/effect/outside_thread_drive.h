// The outside drive's threaded rounds: an audio thread playing blocks with MIDI program changes,
// bound controllers and notes; a window thread idling, reading values, programs and chunks and
// choosing programs; a control surface setting values; a host that answers updateDisplay with
// effEditIdle and automate with getParameter at once. After each round the host settles and
// checks what it reads against what it hears, and a bank in a new instance against what it set.
#pragma once

#include "plugin/effect/raw_vst_host.h"

namespace outside_host {

struct ThreadOptions {
  unsigned seed = 1;
  int rounds = 20;
  int blocks = 300;  // per round
  int controls = 8;
  int heard = 8;
  bool window_programs = true;  // the window thread chooses programs too
  bool midi_programs = true;    // the audio thread's MIDI changes programs
};

// Prints each wrong round; the number of wrong rounds.
int RunThreads(const RawLibrary& library, const ThreadOptions& options);

}  // namespace outside_host
