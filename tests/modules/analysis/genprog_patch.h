// The patch that plays "GenProg" as a user sets it up: a "GenProg Trigger" and two instrument
// containers, each a "Midi to CV" whose "Gate" leaves it, the trigger's outputs into the
// instruments and the instruments into "Original" and "Clone". Made with the document model, in
// any container.
#pragma once

class CContainer;
class CUG;
class Ctl_GenProg;

namespace genprog_test {

struct GenProgPatch {
  Ctl_GenProg* genprog;
  CUG* trigger;
  CContainer* original;
  CContainer* clone;
};

// mode: the value text of "Mode" ("0" Program, "1" Compare). With midiOut, both trigger outputs
// also leave the container through its one MIDI output.
GenProgPatch AddGenProgPatch(CContainer& main, const char* mode, bool midiOut);

}  // namespace genprog_test
