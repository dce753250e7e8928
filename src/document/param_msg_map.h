#pragma once
// One row of a parameter's MIDI settings: the target's name (kind 30), its displayed value (31),
// its MIDI controller (32) or its NRPN (33), as a parameter of its own. The row follows the
// target and forgets it when the target goes away; it then answers empty texts and ignores
// changes. (The visual part of the row joins with the panel framework.)

#include <string>

#include "document/features.h"
#include "document/generic_parameter.h"
#include "document/variable.h"

class ParamMsgMap : public generic_parameter, public has_features, public Notifiable {
 public:
  enum Kind { kName = 30, kValue = 31, kController = 32, kNrpn = 33 };

  // Listens to the target. A controller row offers the controller list on its "AUTO_ID"
  // feature, set to the target's controller.
  ParamMsgMap(generic_parameter* target, int kind);
  ~ParamMsgMap() override;

  generic_parameter* GetTarget() const { return m_target; }

  // generic_parameter
  CVisualOb* CreateEditor() override;
  std::string GetValueText() const override;
  void SetValueText(const std::string& text) override;
  std::string GetHint() const override;
  int GetDataType() const override;
  std::string GetEnumList() const override;
  bool IsValueEditable() const override;
  std::string GetName() const override { return "err"; }
  std::string GetFileExtension() const override { return "err"; }
  void SetName(const std::string&) override {}
  float GetValueNormalised() const override { return 0.0f; }
  void SetValueNormalised(float) override {}
  bool IsPerProgram() const override { return false; }
  bool IsNameEditable() const override { return false; }
  bool IsFileName() const override { return false; }
  std::string GetUnitsLabel() const override { return {}; }

  // has_features: 0 is "AUTO_ID".
  bool GetFeature(int index, FeatureInfo& info) override;
  void OnFeatureChanged(generic_variable* feature) override;

  // Notifiable: follows the target.
  void OnNotify(Notifier* source, int code, void* extra) override;

 private:
  variable_addin<short, ExtraData_enum> m_autoId;
  variable<short, ExtraData_enum> m_style;
  generic_parameter* m_target;
  int m_kind;
};

// The list of MIDI controllers whose values are the controller numbers.
extern const char* const kMidiControllerListText;
