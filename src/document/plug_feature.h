#pragma once
// Feature plugs: a module's features (typed variables and controls, has_features) shown as
// plugs. A line between two feature plugs never reaches the engine: it attaches the control
// behind the output to the variable behind the input. A feature that names a control is an
// output, one that names a variable an input.
//
// CPlugFeature2 is what modules make for their features; CPlugFeature3 (panel control objects)
// keeps a value holder of its own; CPlugFeature4 ("List To Bools") carries its feature itself.

#include <memory>
#include <string>

#include "document/features.h"
#include "document/plug.h"

class CPlugFeature : public CPlug2 {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  // Empty: no owner, no feature, an input of data type 6.
  CPlugFeature() = default;
  CPlugFeature(CUG* owner, int featureIndex, std::string value, std::string featureName, int direction, int dataType,
               std::string defaultText);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // CPlug2's fields, then direction, data type, feature index, name, default text and, from
  // version 95162, the flags.
  void Serialize(platform::archive::Archive& ar) override;

  // The variable or the control of the owner's feature of that index; null for index -1.
  generic_variable* GetFeature() const override;
  generic_control* GetFeatureControl() const override;
  // A "Spare" of the same kind, tied to no feature.
  std::unique_ptr<CPlug2> CreateDuplicate() const override;
  int GetDirection() const override { return m_direction; }
  int GetDataType() const override { return m_dataType; }
  std::string GetHint() const override { return {}; }
  // The stored value goes into the feature without notice.
  void OnLoaded() override;
  void SetName(const std::string& name) override;
  // The stored flags with 0x400, and 0x10 for a text feature with a file extension.
  int GetFlags() const override;
  std::string GetName() const override { return m_featureName; }
  bool HasName(std::string_view name) const override { return m_featureName == name; }
  std::string GetEnumList() const override;
  std::string GetFileExtension() const override { return m_defaultText; }

  int GetFeatureIndex() const { return m_featureIndex; }
  // The value the plug holds itself (CPlugFeature3::CreateVariable); null when it holds none.
  generic_variable* GetValueHolder() const { return GetBoundVariable(); }
  void SetFlags(int flags) { m_flags = flags; }
  const std::string& GetDefaultText() const { return m_defaultText; }
  // The feature's current record name and text (CUG::UpdateFeaturePlugs).
  void Rename(std::string featureName, std::string defaultText);

 protected:
  // The owner's record of this plug's feature; false without one.
  bool GetFeatureInfo(FeatureInfo& info) const;
  void CopyKindTo(CPlugFeature& plug) const;

 private:
  int m_featureIndex = -1;
  std::string m_featureName;
  int m_direction = DR_IN;
  int m_dataType = PT_FLOAT;
  std::string m_defaultText;
  int m_flags = 0;
};

class CPlugFeature2 : public CPlugFeature {
 public:
  static const platform::archive::ClassRecord kClassRecord;
  using CPlugFeature::CPlugFeature;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // An output of a module feature first detaches the module's control from its variable.
  void RemoveLine(CLine2* line) override;
};

class CPlugFeature3 : public CPlugFeature2 {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  CPlugFeature3() = default;
  CPlugFeature3(CUG* owner, int featureIndex, std::string value, std::string featureName, int direction, int dataType,
                bool relay, std::string defaultText);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // CPlugFeature's form, then the relay flag (one byte); the value holder is made after reading.
  void Serialize(platform::archive::Archive& ar) override;

  // The value holder by data type: a relay or a plain variable (no bool relay).
  void CreateVariable();

 private:
  bool m_relay = false;
};

class CPlugFeature4 : public CPlugFeature2 {
 public:
  static const platform::archive::ClassRecord kClassRecord;
  using CPlugFeature2::CPlugFeature2;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }

  generic_variable* GetFeature() const override { return m_variable.get(); }
  generic_control* GetFeatureControl() const override { return m_control.get(); }
  std::unique_ptr<CPlug2> CreateDuplicate() const override;
  void OnLoaded() override;

  // An output gets a control add-in, an input a variable add-in (data types 0, 1, 4, 6).
  void CreateAddins();

 private:
  // Members die before the plug part, each add-in detaching itself.
  std::unique_ptr<generic_variable> m_variable;
  std::unique_ptr<generic_control> m_control;
};
