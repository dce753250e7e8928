#pragma once
// Typed value features: `variable` holds a value that controls follow, `variable_addin` also
// tells its owner's has_features part when the value changes. The extra data says what the
// value means: a list text for list values, a file extension for texts.

#include <string>
#include <utility>

#include "document/features.h"

struct ExtraData_none {};

struct ExtraData_filename {
  std::string extension;
};

struct ExtraData_enum {
  std::string list;
  void SetExtraData(std::string text) { list = std::move(text); }
};

template <class T, class Extra>
class variable : public generic_variable {
 public:
  explicit variable(T value = T{}) : m_value(std::move(value)) {}

  // Tells the attached controls, only when the value changes.
  virtual void SetValue(const T& value) {
    if (value == m_value) return;
    m_value = value;
    NotifyChanged();
  }
  void SetValueNoNotify(const T& value) { m_value = value; }
  const T& GetValue() const { return m_value; }
  Extra& GetExtraData() { return m_extra; }
  const Extra& GetExtraData() const { return m_extra; }

 private:
  T m_value;
  Extra m_extra;
};

template <class T, class Extra>
class variable_addin : public variable<T, Extra> {
 public:
  explicit variable_addin(has_features* owner, T value = T{}) : variable<T, Extra>(std::move(value)), m_owner(owner) {}

  // Tells the attached controls and then the owner, only when the value changes.
  void SetValue(const T& value) override {
    if (value == this->GetValue()) return;
    variable<T, Extra>::SetValue(value);
    m_owner->OnFeatureChanged(this);
  }

 private:
  has_features* m_owner;
};
