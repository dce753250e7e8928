#include "document/notifier.h"

#include <algorithm>

std::weak_ptr<char> Notifier::AliveToken() {
  if (m_alive == nullptr) m_alive = std::make_shared<char>();
  return m_alive;
}

void Notifier::AddListener(Notifiable* listener) { m_listeners.push_back(listener); }

void Notifier::RemoveListener(Notifiable* listener) {
  const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
  if (found != m_listeners.end()) m_listeners.erase(found);
}

bool Notifier::HasListener(const Notifiable* listener) const {
  return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

void Notifier::Notify(int code, void* extra) { NotifySafe(code, extra); }

void Notifier::NotifySafe(int code, void* extra) {
  // A listener may remove others, or the notifier, while it is told: walk a copy and tell only
  // those still listening.
  if (m_listeners.empty()) return;
  const std::vector<Notifiable*> listeners = m_listeners;
  const std::weak_ptr<char> alive = AliveToken();
  for (Notifiable* listener : listeners) {
    if (!HasListener(listener)) continue;
    listener->OnNotify(this, code, extra);
    if (alive.expired()) return;
  }
}

void Notifier::DetachAll(int code) {
  if (m_listeners.empty()) return;
  const std::weak_ptr<char> alive = AliveToken();
  while (!m_listeners.empty()) {
    Notifiable* const listener = m_listeners.front();
    listener->OnNotify(this, code, nullptr);
    if (alive.expired()) return;
    // Whether it removed itself or not, it is told no more (the pointer is only compared).
    std::erase(m_listeners, listener);
  }
}

Notifier2::~Notifier2() { DetachAll(notify_code::kGoingAway); }
