/*
 * Keeps a list parameter in step between the patch value, its feature and the engine. An edit of
 * the feature is stored with SetPatchIntValue, while loading, refreshing and value changes copy
 * the patch value back through ShowLiveValue. The choices come from one plug, and their lowest and
 * highest values go to the engine halves as bounds.
 */
#include "modules/ui/ui_param_enum_in.h"

#include <algorithm>

#include "base/utility.h"
#include "document/list_text.h"
#include "document/plug.h"
#include "modules/ui/ug_param_enum_in.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord ui_param_enum_in::kClassRecord =
    platform::archive::ClassRecord::For<ui_param_enum_in>("ui_param_enum_in", 1);

OV_DOCUMENT_CLASS(ui_param_enum_in);

namespace {

// The feature holds a short: 40000 becomes 32767 here, where a bare cast would give -25536.
short HeldToShort(int value) { return static_cast<short>(std::clamp(value, -32768, 32767)); }

}  // namespace

ui_param_enum_in::ui_param_enum_in(Module_Info* type) : ui_param_in(type) { SetDatatype(kInteger); }

bool ui_param_enum_in::GetFeature(int index, FeatureInfo& info) {
  switch (index) {
    case 0: DescribeVariable(info, "Value", feature_type::kList, m_value); return true;
    case 1: DescribeIgnoreProgramChange(info); return true;
    case 2: DescribeShortName(info); return true;
    case 3: DescribeLongName(info); return true;
    default: return false;
  }
}

std::string ui_param_enum_in::ChoiceList() const {
  const CPlug2* choice = GetPlug("Choice");
  return choice != nullptr ? choice->GetEnumList() : std::string();
}

void ui_param_enum_in::PushBoundsToEngine(const std::string& list) {
  int lowest = 0;
  int highest = 0;
  GetEnumRange(list, lowest, highest);
  ForEachEngineHalf<ug_param_enum_in>([lowest, highest](ug_param_enum_in& engine) { engine.SetBounds(lowest, highest); });
}

std::unique_ptr<ug_base> ui_param_enum_in::CreateEngineObject() {
  std::unique_ptr<ug_base> object = ui_param_in::CreateEngineObject();
  // The bounds go to the halves found from GetEngineObject, so the base must have made the object
  // first.
  PushBoundsToEngine(ChoiceList());
  return object;
}

void ui_param_enum_in::OnFeatureChanged(generic_variable* feature) {
  ui_param_in::OnFeatureChanged(feature);
  // During a refresh the feature only shows the patch value, so the change must not be stored
  // again as an edit.
  if (!m_refreshing) SetPatchIntValue(-1, m_value.GetValue());
}

void ui_param_enum_in::ShowLiveValue() { m_value.SetValue(HeldToShort(GetPatchIntValue(-1))); }

void ui_param_enum_in::OnLoaded() {
  ui_param_in::OnLoaded();
  ShowLiveValue();
  m_value.SetExtraData(ChoiceList());
}

std::string ui_param_enum_in::GetPlugEnumList(const CPlug2&, const std::string&) const { return ChoiceList(); }

void ui_param_enum_in::OnPlugNotice(CPlug2* plug, int code) {
  switch (code) {
    case plug_notice::kListChanged: {
      const std::string list = plug->GetEnumList();
      // The new list and bounds are in place before the value is set, because setting it can run
      // OnFeatureChanged, which passes the value on.
      m_value.SetExtraData(list);
      PushBoundsToEngine(list);
      m_value.SetValue(HeldToShort(StringToInt(plug->GetValueText(), 10)));
      break;
    }
    case plug_notice::kTakeValue: SetValueText(plug->GetValueText()); break;
    default: break;
  }
}

void ui_param_enum_in::Refresh() {
  m_refreshing = true;
  ui_param_in::Refresh();
  ShowLiveValue();
  m_refreshing = false;
}

void ui_param_enum_in::OnValueChanged(bool toEngine) {
  ui_param_in::OnValueChanged(toEngine);
  ShowLiveValue();
}
