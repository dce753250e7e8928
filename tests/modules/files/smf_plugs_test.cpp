// The Standard MIDI File module types: registered as projects name them, each with its plug
// table exactly.
#include <gtest/gtest.h>

#include <vector>

#include "registry/module_registry.h"
#include "support/declared_plugs.h"

namespace {

using engine_test::PlugRow;

// Each case is looked up by type name, its flags and legacy id are compared, and then a module
// made through the registry entry has its declared plugs held against the rows. A plug added,
// renamed or given another default in a module therefore needs the same edit here.
TEST(SmfPlugsTest, EveryTypeIsRegisteredWithItsTable) {
  const struct {
    const char* type;
    int legacy;
    std::vector<PlugRow> plugs;
  } cases[] = {
      {"MIDI Player", 8,
       {{"File Name", DR_IN, PT_TEXT, "popcorn", "mid", 16, "A MIDI filename(*.mid)"},
        {"Tempo", DR_IN, PT_AUDIO, "12", "16,5,16,5", 0x200, "10V = 100 bpm"},
        {"MIDI Out", DR_OUT, PT_MIDI, "", "", 0, ""},
        {"Ignore MIDI tempo Changes", DR_PARAMETER, PT_BOOL, "0", "", 0,
         "Tempo is usually set by the MIDI file, this setting overrides it."},
        {"Loop Mode", DR_PARAMETER, PT_BOOL, "0", "", 0, "Entire sequence loops from end, back to beginning"}}},
      {"MIDI Recorder", 81,
       {{"File Name", DR_IN, PT_TEXT, "orvand", "mid", 16, "A MIDI (*.mid) file."},
        {"MIDI In", DR_IN, PT_MIDI, "", "", 0, ""},
        {"Channel", DR_IN, PT_ENUM, "-1", "All=-1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", 3, "MIDI Channel"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Module_Info* info = ModuleRegistry::Instance().GetModuleInfo(c.type);
    // An ASSERT, because the lines below dereference info; it leaves the whole test, so a missing
    // type also keeps the later cases from running.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetFlags(), 0x100);
    EXPECT_EQ(info->GetLegacyTypeId(), c.legacy);
    // The declarations come from a live object, which the unique_ptr frees at the end of each
    // case.
    std::unique_ptr<ug_base> module = info->CreateEngineObject();
    ASSERT_NE(module, nullptr);
    engine_test::ExpectDeclarations(*module, c.plugs);
  }
}

}  // namespace
