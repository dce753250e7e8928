// The document half of "Patch Parameter - List": one list value per program, fed into the engine
// on "Choice". Its list is the list of what "Choice" is connected to: the host shows and sets
// values from it, its "Value" feature offers it, and the engine half takes its lowest and highest
// values as its bounds (when it is made, and whenever the list changes).
#pragma once

#include <memory>
#include <string>

#include "modules/ui/ui_param_in.h"

class ui_param_enum_in : public ui_param_in {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "ui_param_enum_in", schema 1

  explicit ui_param_enum_in(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // 0 "Value", 1 "Ignore Program Change", 2 "Short Name", 3 "Long Name".
  bool GetFeature(int index, FeatureInfo& info) override;
  std::unique_ptr<ug_base> CreateEngineObject() override;
  // "Value" takes the live value and the list.
  void OnLoaded() override;
  // Every list of the module is the list of "Choice".
  std::string GetPlugEnumList(const CPlug2& plug, const std::string& declaredList) const override;
  // 27: the connected list changed; 47: the connected plug's value is taken.
  void OnPlugNotice(CPlug2* plug, int code) override;
  void Refresh() override;
  void OnValueChanged(bool toEngine) override;
  // A list value has no float value.
  double GetPatchFloatValue(int) const override { return 0.0; }

  // generic_parameter
  std::string GetEnumList() const override { return ChoiceList(); }

  variable_addin<short, ExtraData_enum>& Value() { return m_value; }

 protected:
  void OnFeatureChanged(generic_variable* feature) override;

 private:
  std::string ChoiceList() const;
  void PushBoundsToEngine(const std::string& list);
  void ShowLiveValue();

  variable_addin<short, ExtraData_enum> m_value{this};
  bool m_refreshing = false;
};
