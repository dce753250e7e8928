// The registry makes each module type of the envelopes, level, filter, delay, arithmetic and
// one-input families from its record, with the plugs its unit declares.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modules/signal/ug_clipper.h"
#include "modules/signal/ug_comparator.h"
#include "modules/signal/ug_delay2.h"
#include "modules/signal/ug_envelope.h"
#include "modules/signal/ug_filter_sv.h"
#include "modules/signal/ug_generic_1_1.h"
#include "modules/signal/ug_math_base.h"
#include "modules/signal/ug_pan.h"
#include "modules/signal/ug_vca.h"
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
      {"Delay", Is<ug_delay>, 6, "Feedback"},
      {"Delay2", Is<ug_delay2>, 6, "Feedback"},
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
