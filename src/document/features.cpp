/*
 * Links features with the controls attached to them and finds features by name. The link has two
 * sides: the feature lists its controls without owning them, and a control knows its feature.
 * Either may be destroyed first, so each destructor here clears the other side.
 */
#include "document/features.h"

#include <algorithm>
#include <vector>

generic_feature::~generic_feature() {
  while (!m_controls.empty()) {
    generic_control* const control = m_controls.front();
    // Taken off the list before Detach, so the loop ends whatever Detach does.
    m_controls.pop_front();
    control->Detach();
  }
}

void generic_feature::RemoveControl(generic_control* control) { m_controls.remove(control); }

void generic_feature::AddControl(generic_control* control) { m_controls.push_back(control); }

void generic_variable::NotifyChanged() {
  // Walks a copy, since OnValueChanged may attach or detach controls; the live list is then
  // checked before each call, so a control removed meanwhile is not touched.
  const std::vector<generic_control*> controls(GetControls().begin(), GetControls().end());
  for (generic_control* control : controls) {
    const auto& live = GetControls();
    if (std::find(live.begin(), live.end(), control) != live.end()) control->OnValueChanged();
  }
}

void generic_event::Trigger() {}

bool generic_control::Attach(generic_feature* feature) {
  feature->AddControl(this);
  return true;
}

void generic_control::OnValueChanged() {}

void generic_control::DetachFromFeature() {
  if (generic_feature* feature = GetFeature()) feature->RemoveControl(this);
}

event_trigger_control::~event_trigger_control() { DetachFromFeature(); }

bool event_trigger_control::Attach(generic_feature* feature) {
  auto* event = dynamic_cast<generic_event*>(feature);
  // Refuses a feature that is not an event, leaving the control as it was.
  if (event == nullptr) return false;
  m_event = event;
  return generic_control::Attach(feature);
}

void event_trigger_control::Fire() {
  if (m_event != nullptr) m_event->Trigger();
}

bool has_features::GetFeature(int, FeatureInfo&) { return false; }

void has_features::OnFeatureEvent(generic_control*) {}

void has_features::OnFeatureChanged(generic_variable*) {}

bool has_features::FindFeatureInfo(std::string_view name, FeatureInfo& info) {
  for (int index = 0; GetFeature(index, info); ++index) {
    if (info.name == name) return true;
    // Cleared so that fields filled for one feature do not show up in the next.
    info = FeatureInfo{};
  }
  return false;
}

generic_control* has_features::FindControl(std::string_view name) {
  FeatureInfo info;
  return FindFeatureInfo(name, info) ? info.control : nullptr;
}

generic_feature* has_features::FindFeature(std::string_view name) {
  FeatureInfo info;
  return FindFeatureInfo(name, info) ? info.feature : nullptr;
}
