/*
 * Holds the MIDI and program change settings that patch parameters share and carries them to the
 * engine. A new engine object and its clones get all three at once. Later controller and NRPN
 * changes go out as posted messages, while the ignore flag is set directly on each half.
 */
#include "modules/ui/ui_param_in.h"

#include "document/document_version.h"
#include "modules/ui/ug_patch_parameter.h"

namespace {

constexpr int kLastVersionWithoutMidiSettings = 95071;

}  // namespace

ui_param_in::ui_param_in(Module_Info* type) : ui_control2(type) {}

void ui_param_in::Serialize(platform::archive::Archive& ar) {
  ui_control2::Serialize(ar);
  // Documents up to version 95071 have no such fields, so reading on would take data that belongs
  // to something else. Both settings then keep the values they had.
  if (GetDocumentVersion() <= kLastVersionWithoutMidiSettings) return;
  std::int32_t controller = m_controller;
  std::int32_t nrpn = m_nrpn;
  ar.Field(controller);
  ar.Field(nrpn);
  m_controller = controller;
  m_nrpn = nrpn;
}

std::unique_ptr<ug_base> ui_param_in::CreateEngineObject() {
  std::unique_ptr<ug_base> object = ui_control2::CreateEngineObject();
  ForEachEngineHalf<ug_patch_parameter>([this](ug_patch_parameter& engine) {
    engine.SetMidiSettings(m_controller, m_nrpn);
    engine.SetIgnoreProgramChange(m_ignoreProgramChange.GetValue());
  });
  return object;
}

void ui_param_in::SetMidiController(int controller) {
  m_controller = controller;
  generic_parameter::Notify(notify_code::kControllerChanged);
  PostUiNotify(ug_control::kControllerIdChanged, controller);
}

void ui_param_in::SetMidiNrpn(int nrpn) {
  m_nrpn = nrpn;
  generic_parameter::Notify(notify_code::kNrpnChanged);
  PostUiNotify(ug_control::kNrpnChanged, nrpn);
}

void ui_param_in::OnFeatureChanged(generic_variable* feature) {
  ui_control2::OnFeatureChanged(feature);
  if (feature != &m_ignoreProgramChange) return;
  const bool ignore = m_ignoreProgramChange.GetValue();
  ForEachEngineHalf<ug_patch_parameter>([ignore](ug_patch_parameter& engine) { engine.SetIgnoreProgramChange(ignore); });
}
