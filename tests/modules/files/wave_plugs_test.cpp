// The WAV and sound-device module types: registered as projects name them, each with its plug
// table exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry/module_registry.h"
#include "support/declared_plugs.h"

namespace {

using engine_test::PlugRow;

// Compares what the registry holds for six module types with tables written out by hand. Plug rows
// that several types declare alike are built once and copied into each type's case, so an edit to
// a shared row changes the expectation for each of those types. One loop then takes each case from
// the registry entry to a newly created engine object, whose plugs are checked last.
const char* const kFileNameHint =
    "Enter the .WAV filename.  Check the menu 'Audio - Preferences' for the default directory.";
const char* const kTimeHint = "Sets length of WAV file, in seconds";

// Gives twelve audio rows that differ only in name, "1" to "12"; direction and flags come from the
// caller, so the outputs of "Sound In" and the inputs of "Sound Out" share one list.
std::vector<PlugRow> Numbered(plug_direction direction, int flags) {
  static const char* const kNames[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
  std::vector<PlugRow> rows;
  for (const char* name : kNames) rows.push_back({name, direction, PT_AUDIO, "", "", flags, ""});
  return rows;
}

TEST(WavePlugsTest, EveryTypeIsRegisteredWithItsTable) {
  const PlugRow gate{"Gate", DR_IN, PT_AUDIO, "1", "", 1, "Triggers wave file playback"};
  const PlugRow pitch{"Pitch Shift", DR_IN, PT_AUDIO, "5", "100, 0, 10, 0", 1, "1 Volt per Octave, 5V = Original Pitch"};
  const PlugRow left_out{"Left Out", DR_OUT, PT_AUDIO, "", "", 0, ""};
  const PlugRow right_out{"Right Out", DR_OUT, PT_AUDIO, "", "", 0, ""};
  const PlugRow file_name{"File Name", DR_IN, PT_TEXT, "Wavefile", "wav", 16, kFileNameHint};
  const PlugRow left_in{"Left (Mono)", DR_IN, PT_AUDIO, "", "", 0x200, ""};
  const PlugRow right_in{"Right", DR_IN, PT_AUDIO, "", "", 0x200, ""};
  const PlugRow play{"Play Wavefile", DR_PARAMETER, PT_BOOL, "1", "", 0,
                     "Plays sound once it is written to file (only applies to 'File' mode)"};
  const PlugRow stats{"Report Stats", DR_PARAMETER, PT_BOOL, "0", "", 0,
                      "After writing to File, shows efficiency statistics"};
  const PlugRow format{"Format", DR_PARAMETER, PT_ENUM, "0", "16 bit, 32 bit float", 0,
                       "Sets the file format when recording to disk"};
  // The voice barrier is expected on the three types that take audio in, and not on the three that
  // put it out. Flags are 0x108 for the two types with a "Mode" plug and 0x100 for the rest.
  const struct {
    const char* type;
    int flags, legacy;
    bool voice_barrier;
    std::vector<PlugRow> plugs;
  } cases[] = {
      {"Audio In", 0x108, 29, false,
       {gate, pitch, left_out, right_out, file_name,
        {"Mode", DR_IN, PT_ENUM, "1", "File,Soundcard In", 0, "Selects either live audio or Wave file playback"}}},
      {"Wave Player", 0x100, 122, false, {gate, pitch, left_out, right_out, file_name}},
      {"Sound In", 0x100, 116, false, Numbered(DR_OUT, 0)},
      {"Audio Out", 0x108, 1, true,
       {left_in, right_in, file_name,
        {"Mode", DR_IN, PT_ENUM, "1", "File,Speaker,No Audio", 0,
         "'File' mode directs output to a WAV file, 'Speaker' to the default DirectSound device"},
        {"Sample Time", DR_PARAMETER, PT_DOUBLE, "4", "", 0, kTimeHint}, play, stats, format}},
      {"Wave Recorder", 0x100, 123, true,
       {left_in, right_in, file_name, format, {"Time Limit", DR_PARAMETER, PT_DOUBLE, "4", "", 0, kTimeHint}, play,
        stats}},
      {"Sound Out", 0x100, 115, true, Numbered(DR_IN, 0x200)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Module_Info* info = ModuleRegistry::Instance().GetModuleInfo(c.type);
    // A fatal check, because the pointer is dereferenced next: an unregistered type ends the whole
    // test and later cases don't run, while a failed EXPECT lets them go on.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetFlags(), c.flags);
    EXPECT_EQ(info->GetLegacyTypeId(), c.legacy);
    std::unique_ptr<ug_base> module = info->CreateEngineObject();
    ASSERT_NE(module, nullptr);
    // Read from the created object, not from the registry entry as the flags above are.
    EXPECT_EQ(module->HasFlag(ug_flags::kVoiceBarrier), c.voice_barrier);
    engine_test::ExpectDeclarations(*module, c.plugs);
  }
}

}  // namespace
