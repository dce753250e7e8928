// The plug tables of the SoundFont module types, as documents store them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ug_base.h"
#include "registry/module_registry.h"

namespace {

// One declared plug with its texts copied into strings, so a row stays valid after the module that
// declared it is gone. The defaulted comparison needs all seven fields equal.
struct PlugRow {
  std::string name;
  plug_direction direction;
  plug_datatype datatype;
  std::string default_text, list;
  int flags;
  std::string description;
  bool operator==(const PlugRow&) const = default;
};

// Finds the module type by its unique name, creates an engine object through that record and turns
// what DeclarePlugs lists into rows, in declaration order. An unknown type gives a test failure
// and an empty list instead of a call on null.
std::vector<PlugRow> PlugsOf(const char* type) {
  // The row's engine factory, as the engine build uses it.
  std::unique_ptr<ug_base> module;
  // There is no break: if two records had the same name, the later one's object would replace the
  // earlier one's. The records come as const pointers, so the const is cast away for the factory
  // call.
  for (const Module_Info* info : ModuleRegistry::Instance().Records()) {
    if (info->GetUniqueName() == type) module = const_cast<Module_Info*>(info)->CreateEngineObject();
  }
  // EXPECT and not ASSERT, since gtest's ASSERT macros need a function that returns void; the
  // early return below then guards the pointer.
  EXPECT_NE(module, nullptr) << type;
  if (module == nullptr) return {};
  std::vector<InterfaceObject> declarations;
  module->DeclarePlugs(declarations);
  std::vector<PlugRow> rows;
  for (const InterfaceObject& d : declarations) {
    rows.push_back({d.GetName(), d.GetDirection(), d.GetDatatype(), d.GetDefault(), d.GetList(), d.GetFlags(),
                    d.GetDescription()});
  }
  return rows;
}

const std::string kFileText = "A Soundfont-2 (*.sf2) file. (Use a 'Audio In' module for wave files, *.wav)";
// The oscillator and the player share these two rows, so a wording changed in one type alone fails
// that type's case.
const PlugRow kBank{"Bank", DR_IN, PT_ENUM, "0", "1,2,3", 0,
                    "Provides external choice of bank. NOTE: Changing bank via external control only works while "
                    "audio engine is running"};
const PlugRow kPatch{"Patch", DR_IN, PT_ENUM, "0", "1,2,3", 0,
                     "Provides external choice of patch. NOTE: Changing patch via external control only works while "
                     "audio engine is running"};

TEST(SoundFontPlugsTest, EveryTypeDeclaresItsTableExactly) {
  const struct {
    const char* type;
    std::vector<PlugRow> plugs;
  } cases[] = {
      {"Soundfont Oscillator",
       {{"Unused", DR_PARAMETER, PT_TEXT, "", "sf2", 0x112, kFileText},
        kBank,
        kPatch,
        {"Gate", DR_IN, PT_AUDIO, "0", "", 1, "Triggers the sample when greater then 0 V "},
        {"Pitch", DR_IN, PT_AUDIO, "5", "100, 0, 10, 0", 1, "1 Volt per Octave, 5V = Middle A"},
        {"Velocity", DR_IN, PT_AUDIO, "8", "100, 0, 10, 0", 1,
         "Chooses between velocity-split samples in soundfont file (if any)"},
        {"Left (mono)", DR_OUT, PT_AUDIO, "", "", 0, ""},
        {"Right", DR_OUT, PT_AUDIO, "", "", 0, ""},
        {"Ignore Program Change", DR_PARAMETER, PT_BOOL, "1", "", 0,
         "Prevents this control responding to patch changes from 'Patch Select' module"}}},
      {"Soundfont Player",
       {{"MIDI In", DR_IN, PT_MIDI, "0", "", 0, ""},
        {"Left Out", DR_OUT, PT_AUDIO, "", "", 0, ""},
        {"Right Out", DR_OUT, PT_AUDIO, "", "", 0, ""},
        kBank,
        kPatch}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Comparing whole vectors also checks the number and order of the plugs: one added, dropped or
    // moved fails even when its own row is right.
    EXPECT_EQ(PlugsOf(c.type), c.plugs);
  }
  // The retired player: the note source's two plugs, then its own.
  const std::vector<PlugRow> retired = PlugsOf("Sample Player obsolete");
  // Stops here on any other count, because the lines below index up to 4.
  ASSERT_EQ(retired.size(), 5u);
  EXPECT_EQ(retired[0].name, "MIDI In");
  EXPECT_EQ(retired[1].name, "Channel");
  EXPECT_EQ(retired[2], (PlugRow{"File Name", DR_IN, PT_TEXT, "SoundFont", "sf2", 16, kFileText}));
  EXPECT_EQ(retired[3], (PlugRow{"Left Out", DR_OUT, PT_AUDIO, "", "", 0, ""}));
  EXPECT_EQ(retired[4], (PlugRow{"Right Out", DR_OUT, PT_AUDIO, "", "", 0, ""}));
}

}  // namespace
