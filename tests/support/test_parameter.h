// A parameter whose value, list and name the test sets; a new value text tells its watchers.
#pragma once

#include <string>

#include "document/generic_parameter.h"

namespace test_support {

// Answers the parameter interface straight from public fields, which a test may assign at any
// moment. Assigning value directly is silent; SetValueText is the way that also counts the change
// and notifies.
class TestParameter : public generic_parameter {
 public:
  TestParameter(int type, std::string list, std::string value)
      : type(type), list(std::move(list)), value(std::move(value)) {}
  std::string GetUnitsLabel() const override { return {}; }
  bool IsPerProgram() const override { return perProgram; }
  bool IsNameEditable() const override { return false; }
  bool IsValueEditable() const override { return editable; }
  std::string GetValueText() const override { return value; }
  // The text and the count are updated before the notification, so a watcher that reads them back
  // sees the new ones. Setting the same text again counts and notifies too, and editable is not
  // consulted.
  void SetValueText(const std::string& text) override {
    value = text;
    ++sets;
    NotifyValueChanged();
  }
  std::string GetName() const override { return name; }
  // Unlike a new value, a new name notifies nobody.
  void SetName(const std::string& text) override { name = text; }
  int GetDataType() const override { return type; }
  std::string GetEnumList() const override { return list; }
  std::string GetHint() const override { return hint; }
  std::string GetFileExtension() const override { return extension; }
  bool IsFileName() const override { return fileName; }

  int type;
  std::string list;
  std::string value;
  std::string name;
  std::string hint;
  std::string extension;
  int sets = 0;
  bool perProgram = false;
  bool editable = true;
  bool fileName = false;
};

}  // namespace test_support
