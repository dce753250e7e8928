#include "document/param_msg_map.h"

#include "app/utility.h"
#include "document/visual_factory.h"

const char* const kMidiControllerListText =
    "<none>=-1,0 - Bank Select,1 - Mod Wheel,2 - Breath,3,4 - Foot pedal,5 - Portamento Time,"
    "6 - Data Entry Slider,7 - Volume,8 - Balance,9,10 - Pan,11 - Expression,"
    "12 - Effect 1 Control,13 - Effect 2 Control,14,15,16 - General Purpose Slider,"
    "17 - General Purpose Slider,18 - General Purpose Slider,19 - General Purpose Slider,20,21,"
    "22,23,24,25,26,27,28,29,30,31,32,33 - Mod Wheel LSB=33,34 - Breath LSB,35 - LSB,"
    "36 - Foot LSB,37 - Portamento Time LSB,38 - Data Entry Slider LSB,39 - Volume LSB,"
    "40 - Balance LSB,41,42 - Pan LSB=42,43 - Expression LSB,44 - Effect 1 LSB,"
    "45 - Effect 2 LSB,46,47,48 - General Purpose LSB=48,49 - General Purpose LSB,"
    "50 - General Purpose LSB,51 - General Purpose LSB,52,53,54,55,56,57,58,59,60,61,62,63,"
    "64 - Hold Pedal=64,65 - Portamento,66 - Sustenuto,67 - Soft pedal,68 - Legato,"
    "69 - Hold 2 Pedal,70 - Sound Variation,71 - Sound Timbre,72 - Release Time,"
    "73 - Attack Time,74 - Sound Brightness,75 - Sound Control,76 - Sound Control,"
    "77 - Sound Control,78 - Sound Control,79 - Sound Control,80 - General Purpose button,"
    "81 - General Purpose button,82 - General Purpose button,83 - General Purpose button,84,85,"
    "86,87,88,89,90,91 - Effects Level,92 - Tremelo Level,93 - Chorus Level,94 - Celeste level,"
    "95 - phaser level,96 - Data button Increment,97 - data button decrement,98/99 - NRPN=99,"
    "100/101 - RPN=101,102=102,103,104,105,106,107,108,109,110,111,112,113,114,115,116,117,118,"
    "119,120 - All sound off,121 - All controllers off,122 - local keybord on/off,"
    "123 - All notes off,124 - Omni Off,125 - Omni on,126 - Monophonic,127 - Polyphonic";

namespace {

constexpr short kControllerStyle = 4;

}  // namespace

ParamMsgMap::ParamMsgMap(generic_parameter* target, int kind) : m_autoId(this), m_target(target), m_kind(kind) {
  if (m_target == nullptr) return;
  m_target->AddListener(this);
  if (m_kind == kController) {
    m_style.SetValueNoNotify(kControllerStyle);
    m_autoId.GetExtraData().SetExtraData(kMidiControllerListText);
    m_autoId.SetValueNoNotify(static_cast<short>(m_target->GetMidiController()));
  }
}

ParamMsgMap::~ParamMsgMap() {
  if (m_target != nullptr) m_target->RemoveListener(this);
}

CVisualOb* ParamMsgMap::CreateEditor() {
  if (m_kind != kController) return generic_parameter::CreateEditor();
  DocumentVisualFactory* const visuals = GetDocumentVisualFactory();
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
  if (code == m_kind) NotifyValueChanged();
  if (code == notify_code::kGoingAway && source == m_target) m_target = nullptr;
}
