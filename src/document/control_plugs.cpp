/*
 * Moves values from the engine to the GUI variables that the plugs bind. Each engine build makes
 * the text carriers anew; SetTextValue then fills them and raises their flags, and Refresh takes
 * flagged texts and audio averages into the variables. The engine names a plug by engine index
 * while the document finds it by list position, so a carrier records both at build time.
 */
#include "document/control_plugs.h"

#include "document/plug.h"
#include "document/plug_controled.h"
#include "document/variable.h"
#include "engine/ug_base.h"
#include "engine/ug_control_plugs.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord CControlPlugs::kClassRecord =
    platform::archive::ClassRecord::For<CControlPlugs>("CControlPlugs", 1);

OV_DOCUMENT_CLASS(CControlPlugs);

namespace {

constexpr int kAddPlugCommand = 34922;

// The plug's variable when it is a "Control Plugs" plug with one of that type.
template <class Variable>
Variable* VariableOf(const CPlug2* plug) {
  const auto* controlled = dynamic_cast<const CPlugControled*>(plug);
  return controlled != nullptr ? dynamic_cast<Variable*>(controlled->GetVariable()) : nullptr;
}

}  // namespace

std::unique_ptr<ug_base> CControlPlugs::CreateEngineObject() {
  std::unique_ptr<ug_base> object = CUG::CreateEngineObject();
  // Without an engine object the carriers of the last build stay as they are.
  if (object == nullptr) return object;
  m_textCarriers.clear();
  for (int position = 0; position < GetPlugCount(); ++position) {
    const CPlug2& plug = *GetPlugAt(position);
    if (plug.GetDataType() != PT_TEXT || plug.GetDirection() != DR_IN) continue;
    const UPlug* engine = GetEnginePlug(&plug);
    m_textCarriers.emplace_back(position, engine != nullptr ? object->IndexOfPlug(*engine) : -1, plug.GetValueText());
  }
  return object;
}

void CControlPlugs::SetTextValue(int enginePlugIndex, std::string_view text) {
  for (TextCarrier& carrier : m_textCarriers) {
    if (carrier.enginePlugIndex != enginePlugIndex) continue;
    carrier.text.Set(std::string(text));
    // Raised only after the text is stored. The other way round, Refresh could clear the flag,
    // take the old text and miss the new one.
    carrier.changed.store(1, std::memory_order_release);
  }
}

CPlug2* CControlPlugs::PlugOfEngineIndex(int enginePlugIndex) const {
  const ug_base* engine = GetEngineObject();
  const UPlug* wanted = engine != nullptr ? engine->GetPlug(enginePlugIndex) : nullptr;
  if (wanted == nullptr) return nullptr;
  for (const std::unique_ptr<CPlug2>& plug : GetPlugs()) {
    // Compared by address; a plug without an engine plug gives null, which cannot match here.
    if (GetEnginePlug(plug.get()) == wanted) return plug.get();
  }
  return nullptr;
}

void CControlPlugs::Refresh() {
  if (GetEngineObject() == nullptr) return;
  if (auto* engine = dynamic_cast<ug_control_plugs*>(GetEngineObject())) {
    for (ug_control_plugs::AudioCarrier& carrier : engine->GetAudioCarriers()) {
      // Cleared before the average is read, so an average published in between raises the flag
      // again and is taken by the next Refresh.
      if (!carrier.changed.exchange(false, std::memory_order_acquire)) continue;
      auto* value = VariableOf<variable<float, ExtraData_none>>(PlugOfEngineIndex(carrier.plug_index));
      const float average = carrier.average.load(std::memory_order_relaxed);
      if (value != nullptr && value->GetValue() != average) value->SetValue(average);
    }
  }
  for (TextCarrier& carrier : m_textCarriers) {
    if (carrier.changed.exchange(0, std::memory_order_acquire) != 1) continue;
    const std::string text = carrier.text.Get();
    auto* value = VariableOf<variable<std::string, ExtraData_filename>>(GetPlugAt(carrier.plugIndex));
    if (value != nullptr && value->GetValue() != text) value->SetValue(text);
  }
}

bool CControlPlugs::GetFeature(int index, FeatureInfo& info) {
  int found = 0;
  for (const std::unique_ptr<CPlug2>& plug : GetPlugs()) {
    const auto* controlled = dynamic_cast<const CPlugControled*>(plug.get());
    // The count rises only for CPlugControled plugs: with one plain plug followed by two
    // controlled ones, index 1 gives the third plug.
    if (controlled == nullptr || found++ != index) continue;
    info = FeatureInfo{};
    info.feature = controlled->GetVariable();
    info.control = dynamic_cast<generic_control*>(controlled->GetVariable());
    info.name = controlled->GetName();
    return true;
  }
  return false;
}

void CControlPlugs::OnMenuCommand(int viewKind, int commandId) {
  if (commandId != kAddPlugCommand) CUG::OnMenuCommand(viewKind, commandId);
}
