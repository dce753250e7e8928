#pragma once
// A plug of the "Control Plugs" module: its direction, data type and file extension are its
// own (plug index 0 for all), and a GUI variable mirrors its value.

#include <string>

#include "document/plug_nameable.h"
#include "document/variable.h"

// The float variable of an output "Control Plugs" plug: what the panel sets reaches the plug as
// a normalised value (volts / 10).
class variable_float_normalised_plug final : public variable<float, ExtraData_none> {
 public:
  explicit variable_float_normalised_plug(CPlug2& plug) : m_plug(plug) {}
  void SetValue(const float& value) override;

 private:
  CPlug2& m_plug;
};

class CPlugControled : public CPlugNameable {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  CPlugControled() = default;
  CPlugControled(CUG* owner, std::string name, int direction, int dataType);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // CPlugNameable's fields, the direction and data type (32-bit), the file extension; then the
  // variable is made.
  void Serialize(platform::archive::Archive& ar) override;

  int GetDirection() const override { return m_direction; }
  int GetDataType() const override { return m_dataType; }
  // CPlug2's, then the value goes into the variable.
  void OnLoaded() override;
  // The declared flags without 0x100, with 0x10 for a text plug that has an extension and 0x20
  // for an output.
  int GetFlags() const override;
  bool IsFileName() const override { return !m_extension.empty(); }
  std::string GetFileExtension() const override { return m_extension; }
  // Audio: 0 to 1 becomes 0 to 10 V.
  void SetValueNormalised(float normalised) override;

  void SetFileExtension(std::string extension) { m_extension = std::move(extension); }
  // Text: a relay for an input, a file-name variable otherwise; audio and float: a relay for an
  // input, the normalised variable otherwise; other data types none.
  void CreateVariable();
  // The variable CreateVariable made (null for other data types), for the module and its panel.
  generic_variable* GetVariable() const { return GetBoundVariable(); }

 private:
  int m_direction = DR_IN;
  int m_dataType = PT_AUDIO;
  std::string m_extension;
};
