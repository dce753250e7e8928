/*
 * Gives a plug its own direction, data type and extension, and mirrors its value in a GUI variable
 * chosen from them. Text set on the plug is pushed into the variable; a float set on an output's
 * variable travels back as a normalised value. Equality checks on both sides end that round trip.
 */
#include "document/plug_controled.h"

#include "base/utility.h"
#include "platform/archive/archive.h"

const platform::archive::ClassRecord CPlugControled::kClassRecord =
    platform::archive::ClassRecord::For<CPlugControled>("CPlugControled", 1);

void variable_float_normalised_plug::SetValue(const float& value) {
  // Ends the echo when the plug pushes back the value it was just given. A new 5.0 reaches the
  // plug as 0.5, and an audio plug stores it as 5 again.
  if (value == GetValue()) return;
  variable<float, ExtraData_none>::SetValue(value);
  m_plug.SetValueNormalised(value * 0.1f);
}

CPlugControled::CPlugControled(CUG* owner, std::string name, int direction, int dataType)
    : CPlugNameable(owner, 0, "", std::move(name)), m_direction(direction), m_dataType(dataType) {}

void CPlugControled::Serialize(platform::archive::Archive& ar) {
  CPlugNameable::Serialize(ar);
  std::int32_t direction = m_direction;
  std::int32_t dataType = m_dataType;
  ar.Field(direction);
  ar.Field(dataType);
  m_direction = direction;
  m_dataType = dataType;
  ar.Text(m_extension);
  // Comes last because the kind of variable depends on the direction, type and extension read
  // above.
  if (ar.IsLoading()) CreateVariable();
}

void CPlugControled::CreateVariable() {
  const bool input = m_direction == DR_IN;
  switch (m_dataType) {
    case PT_TEXT:
      if (input) {
        SetBoundVariable(std::make_unique<control_relay<std::string, ExtraData_filename>>());
      } else {
        auto text = std::make_unique<variable<std::string, ExtraData_filename>>();
        // The variable gets the extension only here, so it has to be set before CreateVariable
        // runs.
        text->GetExtraData().extension = m_extension;
        SetBoundVariable(std::move(text));
      }
      break;
    case PT_AUDIO:
    case PT_FLOAT:
      if (input) {
        SetBoundVariable(std::make_unique<control_relay<float, ExtraData_none>>());
      } else {
        SetBoundVariable(std::make_unique<variable_float_normalised_plug>(*this));
      }
      break;
    default: SetBoundVariable(nullptr); break;
  }
}

void CPlugControled::OnLoaded() {
  CPlugNameable::OnLoaded();
  // Loading fills m_value directly, without SetValue, so the variable has not seen the stored text
  // until now.
  PushValueToVariable();
}

int CPlugControled::GetFlags() const {
  int flags = CPlugNameable::GetFlags() & ~document_plug_flags::kHiddenOnModule;
  if (m_dataType == PT_TEXT && !m_extension.empty()) flags |= document_plug_flags::kFileName;
  if (m_direction == DR_OUT) flags |= io_flags::kOwnValue;
  return flags;
}

void CPlugControled::SetValueNormalised(float normalised) {
  if (m_dataType == PT_AUDIO) {
    SetValue(FloatToText(static_cast<double>(normalised) * 10.0));
  } else {
    CPlugNameable::SetValueNormalised(normalised);
  }
}
