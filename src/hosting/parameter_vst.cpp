/*
 * Passes parameter reads and writes on to the module's wrapper by index, so no value is cached
 * here. The program and program name variants go to the module itself and use the index as their
 * kind. Changes from the window side notify listeners directly, while automation only leaves a
 * mark to be collected later.
 */
#include "hosting/parameter_vst.h"

#include "base/utility.h"
#include "document/list_text.h"
#include "hosting/ctl_vst_plugin.h"
#include "platform/os/numbers.h"

bool parameter_vst::CanBeAutomated() const { return m_module->GetWrapper().CanBeAutomated(m_index); }

void parameter_vst::SetMidiController(int controller) {
  m_controller.store(controller, std::memory_order_relaxed);
  m_module->PostAutomationChanged();
}

float parameter_vst::GetValueNormalised() const { return m_module->GetWrapper().GetParameterValue(m_index); }

void parameter_vst::SetValueNormalised(float normalised) {
  m_module->GetWrapper().SetParameterValue(m_index, normalised);
  NotifyValueChanged();
}

std::string parameter_vst::GetUnitsLabel() const { return m_module->GetWrapper().GetParameterLabel(m_index); }

std::string parameter_vst::GetValueText() const {
  return platform::os::FormatFixed(GetValueNormalised(), 6);
}

std::string parameter_vst::GetDisplayText() const { return m_module->GetWrapper().GetParameterDisplay(m_index); }

void parameter_vst::SetValueText(const std::string& text) {
  m_module->GetWrapper().SetParameterValue(m_index, static_cast<float>(StringToDouble(text)));
}

std::string parameter_vst::GetName() const { return m_module->GetWrapper().GetParameterName(m_index); }

// Runs on the audio thread, so it marks the change rather than notifying listeners as
// SetValueNormalised does. A 14-bit value of 8192 becomes about 0.504.
void parameter_vst::ApplyMidiValue() {
  m_module->GetWrapper().SetParameterValue(m_index, static_cast<float>(m_midiValue) * kMidiScale);
  MarkChanged();
}

std::string parameter_vst_xtra::GetValueText() const {
  if (GetIndex() == kProgram) return std::to_string(Module()->GetCurrentProgram());
  return Module()->GetProgramName();
}

void parameter_vst_xtra::SetValueText(const std::string& text) {
  if (GetIndex() == kProgram) {
    Module()->SelectProgram(StringToInt(text, 10));
  } else {
    Module()->SetProgramName(text);
  }
}

// Only the program name has a list. The first item carries "=0" so that numbering starts at zero:
// programs A, B and C give "A=0,B,C". An empty first name gets no number.
std::string parameter_vst_xtra::GetEnumList() const {
  if (GetIndex() != kProgramName) return {};
  const int count = Module()->GetProgramCount();
  std::string list;
  for (int i = 0; i < count; ++i) {
    const std::string name = ListItemName(Module()->GetProgramName(i));
    if (i > 0) list += ',';
    list += name;
    if (i == 0 && !name.empty()) list += "=0";
  }
  return list;
}

// Programs count from zero, so 16 programs give 15.
int parameter_vst_xtra::GetMaximum() const { return Module()->GetProgramCount() - 1; }
