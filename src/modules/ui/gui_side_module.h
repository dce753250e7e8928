#pragma once
// The base of the module types that turn one panel value into another on the window thread,
// without an engine object: their features are their plugs, a line to one links a control to a
// variable, and they act when a linked value changes. They read the plain module's archive form;
// their values live in the feature plugs' stored texts.
//
// Links can form loops (two scalers feeding each other), and a float that is not a number counts
// as changed at every write: a notice that reaches a module already kMaxNesting notices deep in
// its own handling is dropped, and no non-finite float is written on. Links that branch could
// still multiply the notices one change sets off, so after kMaxNoticesPerChange of them the
// rest of that change is dropped too.

#include <cmath>
#include <string>

#include "document/cug.h"
#include "document/variable.h"

class GuiSideModule : public CUG {
 public:
  static constexpr int kMaxNesting = 16;
  static constexpr int kMaxNoticesPerChange = 65536;

  // What stands behind the features: an "in" is a variable that tells the module of its
  // changes, an "out" a control that tells it of changes of what it is attached to, a plain
  // variable is read when needed.
  using BoolIn = variable_addin<bool, ExtraData_none>;
  using IntIn = variable_addin<int, ExtraData_none>;
  using FloatIn = variable_addin<float, ExtraData_none>;
  using ListIn = variable_addin<short, ExtraData_enum>;
  using TextIn = variable_addin<std::string, ExtraData_filename>;
  using BoolOut = control_addin<control_std<bool, ExtraData_none>>;
  using IntOut = control_addin<control_std<int, ExtraData_none>>;
  using FloatOut = control_addin<control_std<float, ExtraData_none>>;
  using ListOut = control_addin<control_std<short, ExtraData_enum>>;
  using PlainBool = variable<bool, ExtraData_none>;
  using PlainFloat = variable<float, ExtraData_none>;

  using CUG::CUG;

  void AddFeaturePlugs() override { MakeFeaturePlugs(); }
  // The plain module's, the automatic lists, then the outputs from the values stored.
  void OnLoaded() final;
  // Older documents lack the plugs of later features.
  void UpgradeFromVersion(int version) override;
  // Each is dropped once this module is kMaxNesting deep in its own handling, or once the change
  // that set it off has set off kMaxNoticesPerChange.
  void OnFeatureEvent(generic_control* control) final;
  void OnFeatureChanged(generic_variable* feature) final;

  // A record of a feature with an empty text and flags 0.
  static void Describe(FeatureInfo& info, const char* name, int dataType, generic_feature& variable);
  static void Describe(FeatureInfo& info, const char* name, int dataType, generic_control& control);

 protected:
  // What the module does when a linked value changed: the variable its control is attached to,
  // or one of its own variables (the module's title goes to CUG first).
  virtual void HandleFeatureEvent(generic_control* control) = 0;
  virtual void HandleFeatureChanged(generic_variable* feature) = 0;
  // What a module whose outputs follow its input recomputes at load.
  virtual void UpdateOutput() {}

  // Writes only a finite number.
  template <class Target>
  static void WriteFinite(Target& target, double value) {
    if (std::isfinite(static_cast<float>(value))) target.SetValue(static_cast<float>(value));
  }

 private:
  bool MayHandle() const;

  int m_nesting = 0;
};
