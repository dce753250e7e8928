// What "Patch Parameter - Voltage" and "Patch Parameter - List" share: a host parameter that
// can be automated, with a MIDI controller and NRPN number of its own (stored after the control
// from version 95072 on) and an "Ignore Program Change" feature. The engine half gets the three
// settings when it is made and each change while it runs.
#pragma once

#include <memory>

#include "modules/ui/ui_control2.h"

class ug_patch_parameter;

class ui_param_in : public ui_control2 {
 public:
  explicit ui_param_in(Module_Info* type);

  void Serialize(platform::archive::Archive& ar) override;
  std::unique_ptr<ug_base> CreateEngineObject() override;
  // Its container's MIDI automation reaches it.
  bool WantsMidiAutomation() const override { return true; }

  // generic_parameter
  bool CanBeAutomated() const override { return true; }
  int GetMidiController() const override { return m_controller; }
  int GetMidiNrpn() const override { return m_nrpn; }
  // Stored, told as code 32 (33), and sent to the engine half.
  void SetMidiController(int controller) override;
  void SetMidiNrpn(int nrpn) override;

 protected:
  // The title's part; "Ignore Program Change" reaches the engine half.
  void OnFeatureChanged(generic_variable* feature) override;
  void DescribeIgnoreProgramChange(FeatureInfo& info) {
    DescribeVariable(info, "Ignore Program Change", feature_type::kBool, m_ignoreProgramChange);
  }

 private:
  variable_addin<bool, ExtraData_none> m_ignoreProgramChange{this};
  int m_controller = -1;
  int m_nrpn = 0;
};
