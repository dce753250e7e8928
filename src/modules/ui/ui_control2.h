// The document base of the patch parameters: a control whose values other modules reach only
// through its features, which all are variables (input feature plugs, no plug flags). Besides
// the title ("Short Name") it has a "Long Name". The first line from one of its plugs names it
// after the plug it leads to, both names.
#pragma once

#include <string>

#include "document/control.h"
#include "document/variable.h"
#include "engine/ug_base.h"

class ui_control2 : public CControl {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "ui_control2", schema 1

  explicit ui_control2(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  void AddFeaturePlugs() override { MakeFeaturePlugs(); }
  // Features that an older document lacks get their plugs.
  void UpgradeFromVersion(int version) override;
  void OnLineAdded(CLine2* line) override;

  const std::string& GetLongName() const { return m_longName.GetValue(); }

 protected:
  // A variable's record: no list or extension text, no plug flags.
  static void DescribeVariable(FeatureInfo& info, const char* name, int dataType, generic_variable& variable);
  // "Short Name" (the title) and "Long Name", with no plug flags.
  void DescribeShortName(FeatureInfo& info);
  void DescribeLongName(FeatureInfo& info) { DescribeVariable(info, "Long Name", feature_type::kText, m_longName); }
  // The number in the value text of the plug of that name; 0 without one.
  double PlugValueNumber(const char* name) const;

  // The action for the engine object and each of its voice clones that are of the class.
  template <class Engine, class Action>
  void ForEachEngineHalf(Action action) const {
    for (ug_base* half = GetEngineObject(); half != nullptr; half = half->GetNextClone()) {
      if (auto* engine = dynamic_cast<Engine*>(half)) action(*engine);
    }
  }

 private:
  variable_addin<std::string, ExtraData_filename> m_longName{this};
};
