#pragma once
// Features and controls: a feature is a value (generic_variable) or an event (generic_event) of
// an object that controls (widgets of the panel) attach to. An object lists its features by
// index through has_features.

#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <utility>

class generic_control;

class generic_feature {
 public:
  generic_feature() = default;
  generic_feature(const generic_feature&) = delete;
  generic_feature& operator=(const generic_feature&) = delete;
  // Detaches every control still attached.
  virtual ~generic_feature();
  // Removes every entry of the control.
  virtual void RemoveControl(generic_control* control);

  void AddControl(generic_control* control);
  const std::list<generic_control*>& GetControls() const { return m_controls; }

 private:
  std::list<generic_control*> m_controls;  // in attachment order
};

class generic_variable : public generic_feature {
 public:
  // Tells every attached control OnValueChanged, in attachment order; a control detached by an
  // earlier one is not told.
  void NotifyChanged();
};

class generic_event : public generic_feature {
 public:
  virtual void Trigger();
};

// An event that calls a member function of its owner.
class feature_event_cug : public generic_event {
 public:
  template <class Owner>
  feature_event_cug(Owner* owner, void (Owner::*function)()) : m_call([owner, function] { (owner->*function)(); }) {}

  void Trigger() override { m_call(); }

 private:
  std::function<void()> m_call;
};

class generic_control {
 public:
  generic_control() = default;
  generic_control(const generic_control&) = delete;
  generic_control& operator=(const generic_control&) = delete;
  virtual ~generic_control() = default;
  // Appends this control to the feature; true.
  virtual bool Attach(generic_feature* feature);
  virtual void Detach() = 0;
  virtual void OnValueChanged();
  virtual generic_feature* GetFeature() const = 0;
  virtual bool IsAttached() const = 0;

  // Asks the feature (when there is one) to remove this control; the destructors of controls
  // call it.
  void DetachFromFeature();
};

// A control that fires an event; it attaches to events only.
class event_trigger_control : public generic_control {
 public:
  ~event_trigger_control() override;
  bool Attach(generic_feature* feature) override;
  void Detach() override { m_event = nullptr; }
  generic_feature* GetFeature() const override { return m_event; }
  bool IsAttached() const override { return m_event != nullptr; }
  void Fire();

 private:
  generic_event* m_event = nullptr;
};

// Data type codes of features.
namespace feature_type {
inline constexpr int kList = 0;
inline constexpr int kText = 1;
inline constexpr int kBool = 4;
inline constexpr int kFloat = 6;
inline constexpr int kInt = 8;
}  // namespace feature_type

// What has_features::GetFeature tells of one feature.
struct FeatureInfo {
  std::string name;
  int dataType = 0;
  std::string text;  // the items of a list feature, the file extension of a file-name feature
  generic_control* control = nullptr;
  generic_feature* feature = nullptr;
  bool relay = false;
  int flags = 0;  // plug flags of the feature plug

  bool HasControl() const { return control != nullptr; }

  // A feature that a control of the object stands for.
  static FeatureInfo OfControl(std::string name, int dataType, generic_control& control, bool relay, std::string text = {}) {
    FeatureInfo info;
    info.name = std::move(name);
    info.dataType = dataType;
    info.text = std::move(text);
    info.control = &control;
    info.relay = relay;
    return info;
  }
};

class has_features {
 public:
  virtual ~has_features() = default;
  // Fills the record when the index names a feature; features are numbered from 0 without gaps.
  virtual bool GetFeature(int index, FeatureInfo& info);
  virtual void OnFeatureEvent(generic_control* control);
  virtual void OnFeatureChanged(generic_variable* feature);

  // The control or the feature of the first feature of that name (exact comparison); null
  // when none.
  generic_control* FindControl(std::string_view name);
  generic_feature* FindFeature(std::string_view name);

 private:
  bool FindFeatureInfo(std::string_view name, FeatureInfo& info);
};
