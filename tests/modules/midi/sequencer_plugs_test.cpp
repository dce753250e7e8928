// The plug declarations of the sequencing and trigger modules, as their tables print them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "modules/midi/ug_cv_midi.h"
#include "modules/midi/ug_midi_device.h"
#include "modules/midi/ug_patch_sel.h"
#include "modules/midi/ug_step_sequencer.h"
#include "support/declared_plugs.h"

namespace {

using engine_test::ExpectDeclarations;

// A row gives a plug's name, direction, data type, default, list of choices, a number and its help
// text. Defaults are texts even for numbers and choices. Other tests look plugs up by these names,
// "MIDI Out" for one, so a renamed plug affects them as well.
TEST(SequencerPlugs, DeclarationsMatchTheirTables) {
  ug_step_sequencer sequencer;
  // The choices of "Sync" count from 0, so its default "0" is Internal and "1" is MIDI In.
  ExpectDeclarations(sequencer,
                     {{"Channel", DR_IN, PT_ENUM, "-1", kMidiChannelList, 3, "MIDI Channel"},
                      {"MIDI In", DR_IN, PT_MIDI, "0", "", 0, "Used to Sync tempo to an external MIDI clock source."},
                      {"Ignore Program Change", DR_PARAMETER, PT_BOOL, "0", "", 0,
                       "Prevents this responding to patch changes from 'Patch Select' module"},
                      {"MIDI Out", DR_OUT, PT_MIDI, "", "", 0, "Connect this to a Synth.  Also outputs MIDI time sync info."},
                      {"Sync", DR_PARAMETER, PT_ENUM, "0", "Internal,MIDI In", 0,
                       "Synchronise Timing to MIDI Input, or Self-Generate Timing"}});
  ug_cv_midi trigger;
  // The channel here starts at "0", unlike the "-1" of the other two modules. The spaces inside
  // the "Freq Scale" list are part of the expected text.
  ExpectDeclarations(trigger, {{"Gate", DR_IN, PT_AUDIO, "0", "", 1, "Triggers the Note on message"},
                               {"Pitch", DR_IN, PT_AUDIO, "5", "", 1, "Sets the note pitch"},
                               {"Velocity", DR_IN, PT_AUDIO, "5", "", 1, "Sets the note velocity"},
                               {"Channel", DR_IN, PT_ENUM, "0", kMidiChannelList, 3, "MIDI Channel"},
                               {"MIDI Data", DR_OUT, PT_MIDI, "", "", 0, ""},
                               {"Freq Scale", DR_PARAMETER, PT_ENUM, "0", "1 Volt/Octave, 1 Volt/kHz ", 0,
                                "Switches between 1 Volt per Octave or 1 Volt per kHz response."}});
  ug_patch_sel patch;
  // This module declares no DR_PARAMETER plug: its channel is an input like the MIDI it receives.
  ExpectDeclarations(patch, {{"Channel", DR_IN, PT_ENUM, "-1", kMidiChannelList, 3, "MIDI Channel"},
                             {"MIDI In", DR_IN, PT_MIDI, "0", "", 0, ""},
                             {"MIDI Out", DR_OUT, PT_MIDI, "", "", 0, "Transmits MIDI Program change messages"}});
}

}  // namespace
