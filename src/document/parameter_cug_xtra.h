#pragma once
// The three values of a container that the panel, the host and the program menus treat as
// parameters: its skin (a list over the skins), its current program and the current program's
// name. Kinds outside these answer "error".

#include <string>

#include "document/generic_parameter.h"

class CContainer;

class parameter_cug_xtra : public generic_parameter {
 public:
  enum Kind { kSkin = 0, kProgram = 1, kProgramName = 2 };

  parameter_cug_xtra(CContainer* container, int kind) : m_container(container), m_kind(kind) {}

  std::string GetName() const override;
  int GetDataType() const override { return m_kind == kSkin ? PT_ENUM : PT_TEXT; }
  std::string GetValueText() const override;
  void SetValueText(const std::string& text) override;
  std::string GetEnumList() const override;
  int GetMaximum() const override;
  float GetValueNormalised() const override { return 0.0f; }
  bool IsValueEditable() const override { return true; }
  bool IsPerProgram() const override { return false; }
  bool IsNameEditable() const override { return false; }
  bool IsFileName() const override { return false; }
  void SetName(const std::string&) override {}
  std::string GetUnitsLabel() const override { return {}; }
  std::string GetHint() const override { return {}; }
  std::string GetFileExtension() const override { return {}; }

 private:
  CContainer* m_container;
  int m_kind;
};
