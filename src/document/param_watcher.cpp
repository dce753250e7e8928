/*
 * Keeps one inner helper registered with the watched parameter and turns the codes it receives
 * into the watcher's virtual calls. SetParameter moves that registration, and the going-away
 * notice leads back into it with null.
 */
#include "document/param_watcher.h"

ParamWatcher::ParamWatcher() : m_helper(*this) {}

ParamWatcher::~ParamWatcher() {
  if (m_parameter != nullptr) m_parameter->RemoveListener(&m_helper);
}

void ParamWatcher::SetParameter(generic_parameter* parameter) {
  // Removing first keeps a single registration even when the same parameter is set again; a second
  // entry would be told twice.
  if (m_parameter != nullptr) m_parameter->RemoveListener(&m_helper);
  m_parameter = parameter;
  if (m_parameter == nullptr) return;
  m_parameter->AddListener(&m_helper);
  OnValueChanged();
}

void ParamWatcher::Helper::OnNotify(Notifier* source, int code, void*) {
  switch (code) {
    case notify_code::kGoingAway:
      // The call is virtual, so a derived widget that overrides SetParameter also learns of the
      // loss.
      if (source == m_watcher.m_parameter) m_watcher.SetParameter(nullptr);
      break;
    case notify_code::kValueChanged: m_watcher.OnValueChanged(); break;
    case notify_code::kListChanged: m_watcher.OnListChanged(); break;
    case notify_code::kEditableChanged: m_watcher.OnEditableChanged(); break;
    default: break;
  }
}
