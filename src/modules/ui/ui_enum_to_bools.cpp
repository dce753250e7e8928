#include "modules/ui/ui_enum_to_bools.h"

#include <memory>

#include "document/plug_feature.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord ui_enum_to_bools::kClassRecord =
    platform::archive::ClassRecord::For<ui_enum_to_bools>("ui_enum_to_bools", 1);

OV_DOCUMENT_CLASS(ui_enum_to_bools);

namespace {

// The list takes the names of the outputs in use.
constexpr int kListFlags = document_plug_flags::kAutomaticFeatureList;
// Each output takes the name of what it is linked to, and its first line leaves a new one free.
constexpr int kOutputFlags = document_plug_flags::kNameable | io_flags::kAutoDuplicate;
constexpr int kOutputFeatureIndex = 1;

}  // namespace

ui_enum_to_bools::ui_enum_to_bools(Module_Info* type) : GuiSideModule(type) {}

void ui_enum_to_bools::AddFeaturePlugs() {
  MakeFeaturePlugs();
  auto output = std::make_unique<CPlugFeature4>(this, kOutputFeatureIndex, "0", "Spare", DR_OUT, feature_type::kBool, "");
  output->SetFlags(kOutputFlags);
  output->CreateAddins();
  AddPlug(std::move(output));
}

bool ui_enum_to_bools::GetFeature(int index, FeatureInfo& info) {
  if (index != 0) return false;
  Describe(info, "List", feature_type::kList, m_list);
  info.flags = kListFlags;
  return true;
}

ui_enum_to_bools::BoolOut* ui_enum_to_bools::ControlAt(int position) const {
  auto* plug = dynamic_cast<CPlugFeature4*>(GetPlugAt(position));
  return plug != nullptr ? dynamic_cast<BoolOut*>(plug->GetFeatureControl()) : nullptr;
}

bool ui_enum_to_bools::Carries(const generic_control* control) const {
  for (const std::unique_ptr<CPlug2>& plug : GetPlugs()) {
    if (plug->GetFeatureControl() == control) return true;
  }
  return false;
}

void ui_enum_to_bools::UpdateOutput() {
  BoolOut* const selected = ControlAt(m_list.GetValue() + 1);
  if (selected != nullptr) {
    selected->SetValue(true);
    // Not the one just switched on: after a load-time link the two are the same.
    if (m_lastOn != nullptr && m_lastOn != selected && Carries(m_lastOn)) m_lastOn->SetValue(false);
  }
  m_lastOn = selected;
}

void ui_enum_to_bools::HandleFeatureChanged(generic_variable* feature) {
  if (feature == &m_list) UpdateOutput();
}

void ui_enum_to_bools::HandleFeatureEvent(generic_control* control) {
  auto* const output = dynamic_cast<BoolOut*>(control);
  if (output == nullptr || !output->GetValue()) return;
  for (int position = 1; position < GetPlugCount(); ++position) {
    if (ControlAt(position) == output) {
      m_list.SetValue(static_cast<short>(position - 1));
      return;
    }
  }
}
