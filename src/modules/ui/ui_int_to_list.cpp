/*
 * Translates between an item's value and its position, asking the link of the list side for its
 * items at each conversion. A changed int goes out through UpdateOutput, and an event of the list
 * side sets the int.
 */
#include "modules/ui/ui_int_to_list.h"

#include <limits>

#include "document/list_text.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord ui_int_to_list::kClassRecord =
    platform::archive::ClassRecord::For<ui_int_to_list>("ui_int_to_list", 1);

OV_DOCUMENT_CLASS(ui_int_to_list);

ui_int_to_list::ui_int_to_list(Module_Info* type) : GuiSideModule(type) {}

bool ui_int_to_list::GetFeature(int index, FeatureInfo& info) {
  switch (index) {
    case 0: Describe(info, "In", feature_type::kInt, m_in); return true;
    case 1: Describe(info, "Out", feature_type::kList, m_out); return true;
    default: return false;
  }
}

void ui_int_to_list::UpdateOutput() {
  const std::optional<long long> position = EnumPositionOf(Items(), m_in.GetValue());
  // A position past 32767 is dropped before the cast, which could otherwise turn it into a
  // different position.
  if (position && *position <= std::numeric_limits<short>::max()) m_out.SetValue(static_cast<short>(*position));
}

void ui_int_to_list::HandleFeatureChanged(generic_variable* feature) {
  if (feature == &m_in) UpdateOutput();
}

void ui_int_to_list::HandleFeatureEvent(generic_control* control) {
  if (control != &m_out) return;
  // A position without an item gives no value, and the int stays as it was.
  if (const std::optional<int> value = EnumValueAt(Items(), m_out.GetValue())) m_in.SetValue(*value);
}
