/*
 * Merges the waiting MIDI of the sources into the output ring before the slice runs, and wakes the
 * destinations only when something was moved.
 */
#include "engine/ug_adder_midi.h"

ug_adder_midi::~ug_adder_midi() {
  // Done here, while the input array that the connections update still exists.
  for (int i = 0; i < GetPlugCount(); ++i) GetPlug(i)->RemoveAllConnectors();
}

void ug_adder_midi::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&out_, "Out", DR_OUT, PT_MIDI, "", "", 0, "");
  declarations.emplace_back(&inputs_, "In", DR_IN, PT_MIDI, "", "", io_flags::kMultiInput, "");
}

void ug_adder_midi::RunBlock(int sample_count) {
  if (Merge()) {
    ResumePlugDestinations(kOut);
  } else {
    // With nothing moved, the routine run below suspends the module if no event waits.
    SetProcessRoutine(&ug_adder_midi::SleepRoutine);
  }
  ug_base::RunBlock(sample_count);
}

bool ug_adder_midi::Merge() {
  bool moved = false;
  for (;;) {
    // Scanned from the last reader, so that on equal times the reader added last goes first.
    midi_input* earliest = nullptr;
    sample_clock earliest_time = 0;
    for (int i = inputs_.GetCount() - 1; i >= 0; --i) {
      midi_input& reader = inputs_.GetSource(i).reader;
      if (reader.IsEmpty()) continue;
      // Only the front entry of each reader is compared, so an entry behind a later one in its own
      // ring waits for it.
      const sample_clock time = reader.Peek().time;
      if (earliest == nullptr || time < earliest_time) {
        earliest = &reader;
        earliest_time = time;
      }
    }
    if (earliest == nullptr) return moved;
    out_.Write(earliest->Read());
    moved = true;
  }
}
