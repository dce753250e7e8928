#pragma once
// Typed value features: `variable` holds a value that controls follow, `variable_addin` also
// tells its owner's has_features part when the value changes. The extra data says what the
// value means: a list text for list values, a file extension for texts.
//
// `control_std` is the typed handle that attaches to one variable of its own type and reads and
// writes through it; unattached, it points at the type's placeholder, which ignores writes.
// `control_relay` is a variable that is itself a control: it mirrors the variable it is attached
// to, so that a chain of plugs passes one value through without copying it.

#include <concepts>
#include <string>
#include <utility>

#include "document/features.h"

struct ExtraData_none {};

struct ExtraData_filename {
  std::string extension;
};

struct ExtraData_enum {
  std::string list;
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
  virtual void SetValueNoNotify(const T& value) { m_value = value; }
  virtual const T& GetValue() const { return m_value; }
  virtual Extra& GetExtraData() { return m_extra; }
  virtual const Extra& GetExtraData() const { return m_extra; }

  // A new item list for a list value: stored, then every attached control is told in attach
  // order (combo boxes reload their items); an add-in's owner is not told.
  void SetExtraData(std::string items)
    requires std::same_as<Extra, ExtraData_enum>
  {
    StoreItems(std::move(items));
  }

 protected:
  virtual void StoreItems(std::string items) {
    if constexpr (std::same_as<Extra, ExtraData_enum>) {
      m_extra.list = std::move(items);
      NotifyChanged();
    }
  }

 private:
  T m_value;
  Extra m_extra;
};

template <class T, class Extra>
class variable_addin : public variable<T, Extra> {
 public:
  explicit variable_addin(has_features* owner, T value = T{}) : variable<T, Extra>(std::move(value)), m_owner(owner) {}

  // Tells the attached controls and then the owner (when it has one), only when the value
  // changes.
  void SetValue(const T& value) override {
    if (value == this->GetValue()) return;
    variable<T, Extra>::SetValue(value);
    if (m_owner != nullptr) m_owner->OnFeatureChanged(this);
  }

 private:
  has_features* m_owner;
};

// What an unattached control points at. One per type is shared by every widget and instance,
// so nothing may change it: writes of any kind are ignored and nothing attaches to it.
template <class T, class Extra>
class variable_dummy final : public variable<T, Extra> {
 public:
  void SetValue(const T&) override {}
  void SetValueNoNotify(const T&) override {}
  // A write lands in a scratch copy that nobody reads: one per thread, since every editor
  // shares the placeholder.
  Extra& GetExtraData() override {
    static thread_local Extra scratch;
    scratch = Extra{};
    return scratch;
  }

  static variable_dummy& Instance() {
    static variable_dummy placeholder;
    return placeholder;
  }

 protected:
  void StoreItems(std::string) override {}
};

template <class T, class Extra>
class control_std : public generic_control {
 public:
  ~control_std() override {
    if (IsAttached()) DetachFromFeature();
  }

  // Only a variable of the same value type and extra data, never the placeholder; a refused
  // attach changes nothing. The control leaves the list it was in, then sees the value once.
  bool Attach(generic_feature* feature) override {
    auto* target = dynamic_cast<variable<T, Extra>*>(feature);
    if (target == nullptr || target == &variable_dummy<T, Extra>::Instance() || !Accepts(*target)) return false;
    if (IsAttached()) m_variable->RemoveControl(this);
    m_variable = target;
    generic_control::Attach(feature);
    OnValueChanged();
    return true;
  }
  // Leaves the variable's list to the caller.
  void Detach() override { m_variable = &variable_dummy<T, Extra>::Instance(); }
  generic_feature* GetFeature() const override { return m_variable; }
  bool IsAttached() const override { return m_variable != &variable_dummy<T, Extra>::Instance(); }

  void SetValue(const T& value) { m_variable->SetValue(value); }
  const T& GetValue() const { return m_variable->GetValue(); }
  variable<T, Extra>& Attached() const { return *m_variable; }

 protected:
  virtual bool Accepts(const variable<T, Extra>&) const { return true; }

 private:
  variable<T, Extra>* m_variable = &variable_dummy<T, Extra>::Instance();
};

template <class T, class Extra>
class control_relay final : public variable<T, Extra>, public control_std<T, Extra> {
 public:
  // Writes land in the variable at the end of the chain.
  void SetValue(const T& value) override { this->Attached().SetValue(value); }
  const T& GetValue() const override { return this->Attached().GetValue(); }
  Extra& GetExtraData() override { return this->Attached().GetExtraData(); }
  const Extra& GetExtraData() const override { return this->Attached().GetExtraData(); }
  // The end variable changed: the relay's own controls hear of it.
  void OnValueChanged() override { variable<T, Extra>::NotifyChanged(); }

 protected:
  // The list lands in the variable at the end of the chain, whose controls (this relay's
  // control face among them) are told.
  void StoreItems(std::string items) override {
    if constexpr (std::same_as<Extra, ExtraData_enum>) this->Attached().SetExtraData(std::move(items));
  }
  // Not to a variable whose relay chain leads back here: every read would recurse for ever.
  // Chains are built only through here, so the walk ends.
  bool Accepts(const variable<T, Extra>& target) const override {
    for (const variable<T, Extra>* link = &target; link != nullptr;) {
      const auto* relay = dynamic_cast<const control_relay*>(link);
      if (relay == this) return false;
      link = relay != nullptr && relay->IsAttached() ? &relay->Attached() : nullptr;
    }
    return true;
  }
};

// A control that tells its owner (when it has one) whenever the value it is attached to changes,
// and once at every attach.
template <class Control>
class control_addin final : public Control {
 public:
  explicit control_addin(has_features* owner) : m_owner(owner) {}
  void OnValueChanged() override {
    if (m_owner != nullptr) m_owner->OnFeatureEvent(this);
  }

 private:
  has_features* m_owner;
};
