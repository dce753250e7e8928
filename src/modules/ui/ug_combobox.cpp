/*
 * Offers a list choice on an engine plug. The choice needs no processing between changes, so Open
 * installs the sleep routine after the base has opened, and a clone is given the bounds of its
 * original.
 */
#include "modules/ui/ug_combobox.h"

#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_combobox);

namespace {

constexpr const char* kAppearanceList =
    "Combo Box=0, LED Stack, Labeled LED Stack, Selector, Button Stack, Rotary Switch, Rotary (No Text), Up/Down "
    "Select";

}  // namespace

ug_combobox::ug_combobox() { SetFlags(GetFlags() | ug_flags::kNeverSleeps); }

std::unique_ptr<ug_base> ug_combobox::Clone() {
  std::unique_ptr<ug_base> copy = ug_control::Clone();
  // The cast is unchecked and relies on ug_control::Clone returning an object of this same class.
  // This call carries over the bounds, not the choice.
  CopyBoundsTo(static_cast<ug_combobox&>(*copy));
  return copy;
}

void ug_combobox::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  ug_control::DeclarePlugs(declarations);
  declarations.emplace_back(&ChoiceVariable(), "Choice", DR_OUT, PT_ENUM, "", "", 0,
                            "Connect this to any input needing a list of values");
  // Both panel parameters are bound to one shared variable, so it cannot tell their values apart.
  declarations.emplace_back(&unused_panel_setting_, "Appearance", DR_PARAMETER, PT_ENUM, "0", kAppearanceList, 0,
                            "Sets the appearance of the control");
  declarations.emplace_back(&unused_panel_setting_, "Show Title On Panel", DR_PARAMETER, PT_BOOL, "1", "", 0,
                            "Leaves control's title blank on Control Panel");
}

void ug_combobox::Open() {
  ug_control::Open();
  SetProcessRoutine(&ug_base::SleepRoutine);
}
