/*
 * Adds to CControl the refresh of feature plugs after an upgrade, a long name taken from an
 * adopted plug, and helpers for describing features and reading plug numbers.
 */
#include "modules/ui/ui_control2.h"

#include "base/utility.h"
#include "document/line.h"
#include "document/plug.h"

const platform::archive::ClassRecord ui_control2::kClassRecord =
    platform::archive::ClassRecord::For<ui_control2>("ui_control2", 1);

ui_control2::ui_control2(Module_Info* type) : CControl(type) {}

void ui_control2::UpgradeFromVersion(int version) {
  CControl::UpgradeFromVersion(version);
  UpdateFeaturePlugs();
}

void ui_control2::OnLineAdded(CLine2* line) {
  if (const CPlug2* adopted = AdoptedPlug(*line)) m_longName.SetValue(adopted->GetName());
  CControl::OnLineAdded(line);
}

void ui_control2::DescribeVariable(FeatureInfo& info, const char* name, int dataType, generic_variable& variable) {
  // Clears whatever an earlier description left in info, so the fields not set below hold their
  // defaults.
  info = FeatureInfo{};
  info.name = name;
  info.dataType = dataType;
  info.feature = &variable;
}

void ui_control2::DescribeShortName(FeatureInfo& info) {
  CUG::GetFeature(0, info);
  info.flags = 0;
}

double ui_control2::PlugValueNumber(const char* name) const {
  // A missing plug reads as 0, the same as a plug whose text is 0.
  const CPlug2* plug = GetPlug(name);
  return plug != nullptr ? StringToDouble(plug->GetValueText()) : 0.0;
}
