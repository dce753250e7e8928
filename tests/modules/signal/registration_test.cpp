// The registry makes each module type of the signal families from its record, with the plugs its
// unit declares.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modules/signal/ug_clipper.h"
#include "modules/signal/ug_comparator.h"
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
#include "modules/signal/ug_math_base.h"
#include "modules/signal/ug_obsolete.h"
#include "modules/signal/ug_pan.h"
#include "modules/signal/ug_system_command.h"
#include "modules/signal/ug_vca.h"
#include "modules/signal/ug_voltage_to_enum.h"
#include "registry/module_registry.h"

namespace {

template <class Engine>
bool Is(const ug_base* module) {
  return dynamic_cast<const Engine*>(module) != nullptr;
}

struct TypeCase {
  const char* type_name;
  std::function<bool(const ug_base*)> made;
  std::size_t plugs;
  const char* last_plug;
};

TEST(SignalModuleRegistration, TheRegistryMakesEachType) {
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
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.type_name);
    Module_Info* type = ModuleRegistry::Instance().GetModuleInfo(c.type_name);
    ASSERT_NE(type, nullptr);
    const std::unique_ptr<ug_base> module = type->CreateEngineObject();
    EXPECT_TRUE(c.made(module.get()));
    ASSERT_EQ(type->GetPlugDeclarations().size(), c.plugs);
    EXPECT_EQ(type->GetPlugDeclarations().back().GetName(), c.last_plug);
  }
}

}  // namespace
