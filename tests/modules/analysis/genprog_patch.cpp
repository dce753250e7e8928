/*
 * Builds a complete patch in a document container: a trigger sends notes to two instruments, whose
 * outputs go to the two inputs of the panel. Each instrument first gets its outer plugs from lines
 * inside it, and only then can they be found and connected. A line that cannot be made throws.
 */
#include "genprog_patch.h"

#include <stdexcept>

#include "document/container.h"
#include "document/plug.h"
#include "modules/analysis/ctl_genprog.h"
#include "modules/ui/bench_document.h"

namespace genprog_test {
namespace {

using panel_test::AddDocumentModule;

// Null plugs are caught here, so callers can pass the result of a lookup straight in.
void Connect(CContainer& container, CPlug2* from, CPlug2* to) {
  if (from == nullptr || to == nullptr || container.Connect(from, to) == nullptr) throw std::logic_error("no line");
}

CContainer& AddInstrument(CContainer& main, const char* name) {
  auto& instrument = AddDocumentModule<CContainer>(main, "Container");
  instrument.SetName(name);
  CUG& notes = AddDocumentModule<CUG>(instrument, "Midi to CV");
  // Each line to "Spare" gives the container an outer plug: here the MIDI input, next the audio
  // output.
  Connect(instrument, notes.GetPlug("MIDI In"), instrument.GetIOModule()->GetPlug("Spare"));
  Connect(instrument, notes.GetPlug("Gate"), instrument.GetIOModule()->GetPlug("Spare"));
  return instrument;
}

}  // namespace

GenProgPatch AddGenProgPatch(CContainer& main, const char* mode, bool midiOut) {
  GenProgPatch patch{};
  patch.trigger = &AddDocumentModule<CUG>(main, "GenProg Trigger");
  CPlug2* toOriginal = patch.trigger->GetPlug("MIDI Out(Original)");
  CPlug2* toClone = patch.trigger->GetPlug("MIDI Out(Clone)");
  if (midiOut) {
    Connect(main, toOriginal, main.GetIOModule()->GetPlug("Spare"));
    // Both outputs share the outer plug that the first line made. This must come before the
    // Original synth is connected, while toOriginal has just that one line to follow.
    Connect(main, toClone, toOriginal->GetConnectedPlug());
  }
  patch.original = &AddInstrument(main, "Original synth");
  patch.clone = &AddInstrument(main, "Clone synth");
  patch.genprog = &AddDocumentModule<Ctl_GenProg>(main, "GenProg");
  patch.genprog->GetPlug("Mode")->SetValueText(mode);
  Connect(main, toOriginal, patch.original->FindPlug(DR_IN, PT_MIDI, 0));
  Connect(main, toClone, patch.clone->FindPlug(DR_IN, PT_MIDI, 0));
  Connect(main, patch.original->FindPlug(DR_OUT, PT_AUDIO, 0), patch.genprog->GetPlug("Original"));
  Connect(main, patch.clone->FindPlug(DR_OUT, PT_AUDIO, 0), patch.genprog->GetPlug("Clone"));
  return patch;
}

}  // namespace genprog_test
