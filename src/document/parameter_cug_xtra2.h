#pragma once
// A parameter whose value lives in its owner and is reached through a getter and a setter: a
// module's "Title", a control's "Hint", a portal's settings. Four forms, each made by its own
// function: a float, a list with a fixed list text, a list whose list text comes from the owner,
// and a text (maybe a file name). Every SetValueText tells code 31 afterwards.

#include <functional>
#include <string>

#include "document/generic_parameter.h"

class parameter_cug_xtra2 : public generic_parameter {
 public:
  using FloatSetter = std::function<void(double)>;
  using FloatGetter = std::function<double()>;
  using IntSetter = std::function<void(int)>;
  using IntGetter = std::function<int()>;
  using TextSetter = std::function<void(const std::string&)>;
  using TextGetter = std::function<std::string()>;

  // A float form edits as text: its data type is 1 (its list text is empty).
  static std::unique_ptr<parameter_cug_xtra2> Float(std::string name, FloatSetter setter, FloatGetter getter);
  static std::unique_ptr<parameter_cug_xtra2> List(std::string name, IntSetter setter, IntGetter getter,
                                                   std::string list);
  static std::unique_ptr<parameter_cug_xtra2> ListFromOwner(std::string name, IntSetter setter, IntGetter getter,
                                                            TextGetter listGetter);
  static std::unique_ptr<parameter_cug_xtra2> Text(std::string name, TextSetter setter, TextGetter getter,
                                                   bool isFileName, std::string fileExtension);

  std::string GetValueText() const override;
  void SetValueText(const std::string& text) override;
  std::string GetName() const override { return m_name; }
  void SetName(const std::string&) override {}
  int GetDataType() const override;
  std::string GetEnumList() const override;
  bool IsFileName() const override { return m_isFileName; }
  std::string GetFileExtension() const override { return m_fileExtension; }
  int GetMaximum() const override { return 0; }
  float GetValueNormalised() const override { return 0.0f; }
  bool IsValueEditable() const override { return true; }
  bool IsPerProgram() const override { return false; }
  bool IsNameEditable() const override { return false; }
  std::string GetUnitsLabel() const override { return {}; }
  std::string GetHint() const override { return {}; }

 private:
  enum class Form { floating, list, text };

  parameter_cug_xtra2(Form form, std::string name) : m_form(form), m_name(std::move(name)) {}

  Form m_form;

  FloatSetter m_floatSetter;
  FloatGetter m_floatGetter;
  IntSetter m_intSetter;
  IntGetter m_intGetter;
  TextGetter m_listGetter;
  TextSetter m_textSetter;
  TextGetter m_textGetter;
  std::string m_name;
  std::string m_list;
  bool m_isFileName = false;
  std::string m_fileExtension;
};
