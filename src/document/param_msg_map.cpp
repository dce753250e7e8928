/*
 * Presents one aspect of a target parameter as a parameter of its own, with the kind choosing the
 * branch in nearly every method. Reads and edits go straight to the target, so the row keeps no
 * copy of the text. Target notices come in through OnNotify and go out again as the row's own
 * value change, while a choice made on the controller feature travels the other way through
 * OnFeatureChanged.
 */
#include "document/param_msg_map.h"

#include "base/utility.h"
#include "document/visual_factory.h"
#include "engine/midi_controller_list.h"

const char* const kMidiControllerListText = midi_controllers::kListText.data();

namespace {

constexpr short kControllerStyle = 4;

}  // namespace

ParamMsgMap::ParamMsgMap(generic_parameter* target, int kind) : m_autoId(this), m_target(target), m_kind(kind) {
  // A row without a target registers nowhere and keeps its default feature values.
  if (m_target == nullptr) return;
  m_target->AddListener(this);
  if (m_kind == kController) {
    m_style.SetValueNoNotify(kControllerStyle);
    m_autoId.SetExtraData(kMidiControllerListText);
    // The stored value is the controller number itself, not a position in the list.
    m_autoId.SetValueNoNotify(static_cast<short>(m_target->GetMidiController()));
  }
}

ParamMsgMap::~ParamMsgMap() {
  // OnNotify clears the pointer when the target goes away, so a target that has gone is not
  // touched here.
  if (m_target != nullptr) m_target->RemoveListener(this);
}

CVisualOb* ParamMsgMap::CreateEditor() {
  if (m_kind != kController) return generic_parameter::CreateEditor();
  DocumentVisualFactory* const visuals = GetDocumentVisualFactory();
  // The list entry works directly on m_autoId, so the editor's choice reaches the target through
  // the feature and not through SetValueText.
  return visuals != nullptr ? visuals->CreateListEntry(m_autoId, m_style) : nullptr;
}

std::string ParamMsgMap::GetValueText() const {
  if (m_target == nullptr) return {};
  switch (m_kind) {
    case kName: return m_target->GetName();
    case kValue: return m_target->GetDisplayText();
    case kController: return IntToText(m_target->GetMidiController());
    case kNrpn: return IntToText(m_target->GetMidiNrpn());
    default: return {};
  }
}

void ParamMsgMap::SetValueText(const std::string& text) {
  if (m_target == nullptr) return;
  switch (m_kind) {
    case kName: m_target->SetName(text); break;
    case kController: m_target->SetMidiController(StringToInt(text, 10)); break;
    case kNrpn: m_target->SetMidiNrpn(StringToInt(text, 10)); break;
    // A value row ends up here and drops the text, in line with IsValueEditable, which answers
    // false for it.
    default: break;
  }
}

std::string ParamMsgMap::GetHint() const {
  switch (m_kind) {
    case kName: return "Parameter Name";
    case kValue: return m_target != nullptr ? m_target->GetHint() : std::string();
    case kController: return "Controller";
    case kNrpn: return "Non Registered Parameter Number";
    default: return {};
  }
}

int ParamMsgMap::GetDataType() const { return m_kind == kController || m_kind == kNrpn ? PT_ENUM : PT_TEXT; }

std::string ParamMsgMap::GetEnumList() const {
  switch (m_kind) {
    case kController: return kMidiControllerListText;
    // An NRPN has 14 bits, two MIDI data bytes of 7 bits each: 128 * 128 - 1 = 16383.
    case kNrpn: return "range 0,16383";
    default: return {};
  }
}

bool ParamMsgMap::IsValueEditable() const {
  switch (m_kind) {
    case kName: return m_target != nullptr && m_target->IsNameEditable();
    case kController:
    case kNrpn: return true;
    default: return false;
  }
}

bool ParamMsgMap::GetFeature(int index, FeatureInfo& info) {
  if (index != 0) return false;
  info = FeatureInfo{};
  info.name = "AUTO_ID";
  info.dataType = feature_type::kList;
  info.feature = &m_autoId;
  return true;
}

void ParamMsgMap::OnFeatureChanged(generic_variable* feature) {
  if (feature == &m_autoId && m_target != nullptr) m_target->SetMidiController(m_autoId.GetValue());
}

void ParamMsgMap::OnNotify(Notifier* source, int code, void*) {
  // The kind doubles as the notify code: a controller row has kind 32 and reacts to
  // kControllerChanged, also 32. Renumbering either side would stop the row from refreshing.
  if (code == m_kind) NotifyValueChanged();
  if (code == notify_code::kGoingAway && source == m_target) m_target = nullptr;
}
