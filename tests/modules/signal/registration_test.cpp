// The registry makes each signal module type from its record, with the plugs its unit declares.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modules/signal/ug_clipper.h"
#include "modules/signal/ug_comparator.h"
#include "modules/signal/ug_delay2.h"
#include "modules/signal/ug_denormal.h"
#include "modules/signal/ug_envelope.h"
#include "modules/signal/ug_filter_1pole.h"
#include "modules/signal/ug_filter_1pole_hp.h"
#include "modules/signal/ug_filter_allpass.h"
#include "modules/signal/ug_filter_biquad.h"
#include "modules/signal/ug_filter_eq_parametric.h"
#include "modules/signal/ug_filter_sv.h"
#include "modules/signal/ug_fixed_values.h"
#include "modules/signal/ug_generic_1_1.h"
#include "modules/signal/ug_logic_complex.h"
#include "modules/signal/ug_logic_gate.h"
#include "modules/signal/ug_logic_not.h"
#include "modules/signal/ug_math_base.h"
#include "modules/signal/ug_monostable.h"
#include "modules/signal/ug_obsolete.h"
#include "modules/signal/ug_oscillator_pd.h"
#include "modules/signal/ug_pan.h"
#include "modules/signal/ug_peak_det.h"
#include "modules/signal/ug_sample_hold.h"
#include "modules/signal/ug_switch.h"
#include "modules/signal/ug_switch2.h"
#include "modules/signal/ug_system_command.h"
#include "modules/signal/ug_test_tone.h"
#include "modules/signal/ug_vca.h"
#include "modules/signal/ug_voltage_to_enum.h"
#include "registry/module_registry.h"

namespace {

// Each instantiation has the same signature whatever the class, so a table row can name the class
// it expects as a plain function, with no lambda per row.
template <class Engine>
bool Is(const ug_base* module) {
  // The cast looks at the object's run-time type, so an object of a class derived from Engine also
  // counts as a match. A null pointer casts to null and gives false, so a module that was not made
  // fails the check instead of crashing it.
  return dynamic_cast<const Engine*>(module) != nullptr;
}

// One row per registered name. The count and the last name together pin the end of the plug list.
// The plugs before the last are compared by number only, and the second test looks at some of them
// in detail.
struct TypeCase {
  const char* type_name;
  // std::function gives the checks for unrelated classes one common field type.
  std::function<bool(const ug_base*)> made;
  std::size_t plugs;
  // Read at index plugs - 1: for "VCA" with 4 plugs, "Response Curve" is at index 3.
  const char* last_plug;
};

// The key is the type name, not the class, so several names may lead to one class: "Moog Filter",
// "Filter2 obsolete" and "Filter obs" each expect ug_filter_biquad with 7 plugs.
TEST(SignalModuleRegistration, TheRegistryMakesEachType) {
  // Adding or removing a plug in a module changes its count here, and a new plug at the end
  // changes the last name as well.
  const std::vector<TypeCase> cases = {
      {"ADSR", Is<ug_adsr>, 7, "Signal Out"},
      {"8 Stage Env", Is<ug_8_stage>, 21, "End Seg"},
      {"VCA", Is<ug_vca>, 4, "Response Curve"},
      {"Pan", Is<ug_pan>, 6, "Fade Law"},
      {"X-Mix", Is<ug_cross_fade>, 5, "Fade Law"},
      {"SV Filter", Is<ug_filter_sv>, 8, "Freq Scale"},
      {"1 Pole LP", Is<ug_filter_1pole>, 4, "Freq Scale"},
      {"1 Pole HP", Is<ug_filter_1pole_hp>, 4, "Freq Scale"},
      {"All Pass", Is<ug_filter_allpass>, 5, "Freq Scale"},
      {"Moog Filter", Is<ug_filter_biquad>, 7, "Freq Scale"},
      {"Filter2 obsolete", Is<ug_filter_biquad>, 7, "Freq Scale"},
      {"Filter obs", Is<ug_filter_biquad>, 7, "Freq Scale"},
      {"Parametric EQ", Is<ug_filter_eq_parametric>, 7, "Freq Scale"},
      {"Multiply", Is<ug_math_mult>, 3, "Output"},
      {"Divide", Is<ug_math_div>, 3, "Output"},
      {"Subtract", Is<ug_math_sub>, 3, "Output"},
      {"Ring Modulator", Is<ug_multiplier>, 3, "Output"},
      {"Level Adj", Is<ug_multiplier>, 3, "Output"},
      {"Quantiser", Is<ug_quantiser>, 3, "Signal Out"},
      {"Inverter", Is<ug_inverter>, 2, "Signal Out"},
      {"Rectifier", Is<ug_rectifier>, 2, "Signal Out"},
      {"Ceil", Is<ug_math_ceil>, 2, "Signal Out"},
      {"Floor", Is<ug_math_floor>, 2, "Signal Out"},
      {"Clipper", Is<ug_clipper>, 4, "Signal Out"},
      {"Comparator", Is<ug_comparator>, 5, "Lo Out Val"},
      {"Denormal Detector", Is<ug_denormal_detect>, 2, "Signal Out"},
      {"Denormal Cleaner", Is<ug_denormal_stop>, 2, "Signal Out"},
      {"Fixed Values", Is<ug_fixed_values>, 1, "Spare Value"},
      {"Voltage To List", Is<ug_voltage_to_enum>, 2, "List Out"},
      {"OS Command", Is<ug_system_command>, 2, "Command"},
      {"Switch", Is<ug_obs_USwitch_v1>, 6, "Output 4"},
      {"Switch2", Is<ug_obs_USwitch2_v1>, 6, "Output"},
      {"Phase Dist Osc", Is<ug_oscillator_pd>, 6, "Freq Scale"},
      {"1 KHz Tone", Is<ug_test_tone>, 1, "Signal Out"},
      {"Peak Follower", Is<ug_peak_det>, 4, "Signal Out"},
      {"Monostable", Is<ug_monostable>, 3, "Signal Out"},
      {"Sample and Hold", Is<ug_sample_hold>, 3, "Output"},
      {"AND Gate", Is<ug_logic_AND>, 2, "Input"},
      {"NAND Gate", Is<ug_logic_NAND>, 2, "Input"},
      {"OR Gate", Is<ug_logic_OR>, 2, "Input"},
      {"NOR Gate", Is<ug_logic_NOR>, 2, "Input"},
      {"XOR Gate", Is<ug_logic_XOR>, 2, "Input"},
      {"NOT Gate", Is<ug_logic_not>, 2, "Signal Out"},
      {"Binary Counter", Is<ug_logic_Bin_Count>, 10, "B7"},
      {"Step Counter", Is<ug_logic_counter>, 3, "Out"},
      {"Step Counter2", Is<ug_logic_counter2>, 3, "Out"},
      {"Decade Counter", Is<ug_logic_decade>, 12, "B9"},
      {"Shift Register", Is<ug_logic_shift>, 13, "B9"},
      {"Switch (1->Many)", Is<ug_switch>, 3, "Spare Output"},
      {"Z-Filter obsolete", Is<ug_switch>, 3, "Spare Output"},
      {"Switch (Many->1)", Is<ug_switch2>, 3, "Spare Input"},
      {"Delay", Is<ug_delay>, 6, "Feedback"},
      {"Delay2", Is<ug_delay2>, 6, "Feedback"},
  };
  // A failed ASSERT returns from the whole test, so the rows after it are not run; a failed EXPECT
  // lets the loop go on.
  for (const TypeCase& c : cases) {
    // All rows share the same check lines, so the type name in the trace is what tells which row
    // failed.
    SCOPED_TRACE(c.type_name);
    Module_Info* type = ModuleRegistry::Instance().GetModuleInfo(c.type_name);
    // The pointer is dereferenced just below, so an unknown name has to stop the test here.
    ASSERT_NE(type, nullptr);
    // The module is made on its own, with no engine or document around it, and is destroyed at the
    // end of the round, before the next type is looked up.
    const std::unique_ptr<ug_base> module = type->CreateEngineObject();
    EXPECT_TRUE(c.made(module.get()));
    // This has to be an ASSERT placed before back(), which is undefined on an empty list. Every
    // row expects at least one plug, so passing it proves the list is not empty.
    ASSERT_EQ(type->GetPlugDeclarations().size(), c.plugs);
    EXPECT_EQ(type->GetPlugDeclarations().back().GetName(), c.last_plug);
  }
}

// Texts and flags that documents and panels depend on, as the types declare them.
TEST(SignalModuleRegistration, DeclarationsKeepTheirTexts) {
  // A row describes one plug of one type, so a type may appear several times.
  struct DeclarationCase {
    const char* type_name;
    // Zero-based: "Freq Scale" of "Phase Dist Osc" is 5, the last of the 6 plugs the first test
    // counts.
    std::size_t plug;
    const char* name;
    // Compared as a whole number, so one extra or missing bit fails. The "Spare Output" and "Spare
    // Input" rows, 0x4c and 0x24c, differ only by 0x200.
    int flags;
    // Compared as text, not as a number: "5" and "5.0" would not match.
    const char* default_text;
    // Spaces count too: the "Freq Scale" list has one after its comma and one at its end, and a
    // trimmed text would fail.
    const char* list;
    const char* description;
  };
  // A selection of plugs, not the full set. Rows that look alike differ on purpose: the lists of
  // "Wave1" and "Wave2" are the same but for the leading "None=-1".
  const std::vector<DeclarationCase> cases = {
      {"Phase Dist Osc", 3, "Wave1", 1, "0", "Saw,Square,Pulse,Dbl Sine,Saw-Pulse,Reso1,Reso2,Reso3",
       "Selects different wave shapes"},
      {"Phase Dist Osc", 4, "Wave2", 1, "0", "None=-1,Saw,Square,Pulse,Dbl Sine,Saw-Pulse,Reso1,Reso2,Reso3",
       "Selects different wave shapes"},
      {"Phase Dist Osc", 5, "Freq Scale", 0, "0", "1 Volt/Octave, 1 Volt/kHz ",
       "Switches between 1 Volt per Octave or 1 Volt per kHz response."},
      {"Phase Dist Osc", 1, "Modulation Depth", 1, "5", "", "Controls Waveshape distortion. 0 to 10 Volts = 0 to 100%"},
      {"1 KHz Tone", 0, "Signal Out", 0, "0", "", "Output Signal"},
      {"Peak Follower", 1, "Attack", 1, "8", "", "Rate at which current_level rises to track input level"},
      {"Monostable", 1, "Pulse Length", 1, "0.1", "", "10 Volt = 1 Second"},
      {"Sample and Hold", 0, "Audio", 0x200, "8", "", ""},
      {"Sample and Hold", 1, "Hold", 1, "8", "", "Freezes input signal on leading edge"},
      {"XOR Gate", 1, "Input", 0x49, "", "", ""},
      {"Step Counter", 2, "Out", 0x8, "", "", ""},
      {"Shift Register", 1, "Input", 1, "", "", ""},
      {"Switch (1->Many)", 0, "Choice", 0, "0", "{AUTO}",
       "Chooses which output to route the input signal to.  Connect to a 'List Entry' module."},
      {"Switch (1->Many)", 2, "Spare Output", 0x4c, "", "", ""},
      {"Switch (Many->1)", 2, "Spare Input", 0x24c, "", "", ""},
  };
  for (const DeclarationCase& c : cases) {
    // The plug name is added because the type name alone would not tell rows of one type apart.
    // The std::string is needed since two C strings cannot be joined with +.
    SCOPED_TRACE(std::string(c.type_name) + " / " + c.name);
    Module_Info* type = ModuleRegistry::Instance().GetModuleInfo(c.type_name);
    ASSERT_NE(type, nullptr);
    // Guards the subscript on the next line. The comparison is strict because an index equal to
    // the size is already past the end.
    ASSERT_LT(c.plug, type->GetPlugDeclarations().size());
    const InterfaceObject& declaration = type->GetPlugDeclarations()[c.plug];
    // These are EXPECTs so that one changed text does not hide differences in the other fields or
    // in later rows.
    EXPECT_EQ(declaration.GetName(), c.name);
    EXPECT_EQ(declaration.GetFlags(), c.flags);
    EXPECT_EQ(declaration.GetDefault(), c.default_text);
    EXPECT_EQ(declaration.GetList(), c.list);
    EXPECT_EQ(declaration.GetDescription(), c.description);
  }
}

}  // namespace
