// The plug declarations of the sequencing and trigger modules, as their tables print them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "modules/midi/ug_cv_midi.h"
#include "modules/midi/ug_midi_device.h"
#include "modules/midi/ug_patch_sel.h"
#include "modules/midi/ug_step_sequencer.h"

namespace {

struct Row {
  const char* name;
  plug_direction direction;
  plug_datatype datatype;
  const char* defaultValue;
  const char* list;
  int flags;
  const char* description;
};

void ExpectDeclarations(ug_base& module, const std::vector<Row>& rows) {
  std::vector<InterfaceObject> declared;
  module.DeclarePlugs(declared);
  ASSERT_EQ(declared.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(declared[i].GetName(), rows[i].name);
    EXPECT_EQ(declared[i].GetDirection(), rows[i].direction);
    EXPECT_EQ(declared[i].GetDatatype(), rows[i].datatype);
    EXPECT_EQ(declared[i].GetDefault(), rows[i].defaultValue);
    EXPECT_EQ(declared[i].GetList(), rows[i].list);
    EXPECT_EQ(declared[i].GetFlags(), rows[i].flags);
    EXPECT_EQ(declared[i].GetDescription(), rows[i].description);
  }
}

TEST(SequencerPlugs, DeclarationsMatchTheirTables) {
  ug_step_sequencer sequencer;
  ExpectDeclarations(sequencer,
                     {{"Channel", DR_IN, PT_ENUM, "-1", kMidiChannelList, 3, "MIDI Channel"},
                      {"MIDI In", DR_IN, PT_MIDI, "0", "", 0, "Used to Sync tempo to an external MIDI clock source."},
                      {"Ignore Program Change", DR_PARAMETER, PT_BOOL, "0", "", 0,
                       "Prevents this responding to patch changes from 'Patch Select' module"},
                      {"MIDI Out", DR_OUT, PT_MIDI, "", "", 0, "Connect this to a Synth.  Also outputs MIDI time sync info."},
                      {"Sync", DR_PARAMETER, PT_ENUM, "0", "Internal,MIDI In", 0,
                       "Synchronise Timing to MIDI Input, or Self-Generate Timing"}});
  ug_cv_midi trigger;
  ExpectDeclarations(trigger, {{"Gate", DR_IN, PT_AUDIO, "0", "", 1, "Triggers the Note on message"},
                               {"Pitch", DR_IN, PT_AUDIO, "5", "", 1, "Sets the note pitch"},
                               {"Velocity", DR_IN, PT_AUDIO, "5", "", 1, "Sets the note velocity"},
                               {"Channel", DR_IN, PT_ENUM, "0", kMidiChannelList, 3, "MIDI Channel"},
                               {"MIDI Data", DR_OUT, PT_MIDI, "", "", 0, ""},
                               {"Freq Scale", DR_PARAMETER, PT_ENUM, "0", "1 Volt/Octave, 1 Volt/kHz ", 0,
                                "Switches between 1 Volt per Octave or 1 Volt per kHz response."}});
  ug_patch_sel patch;
  ExpectDeclarations(patch, {{"Channel", DR_IN, PT_ENUM, "-1", kMidiChannelList, 3, "MIDI Channel"},
                             {"MIDI In", DR_IN, PT_MIDI, "0", "", 0, ""},
                             {"MIDI Out", DR_OUT, PT_MIDI, "", "", 0, "Transmits MIDI Program change messages"}});
}

}  // namespace
