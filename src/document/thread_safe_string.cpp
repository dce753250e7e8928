#include "document/thread_safe_string.h"

#include <utility>

std::string MyThreadSafeString::Get() const {
  const std::lock_guard lock(m_mutex);
  return m_text;
}

void MyThreadSafeString::Set(std::string text) {
  {
    const std::lock_guard lock(m_mutex);
    m_text.swap(text);
  }
  // The old text, now in the argument, is freed outside the lock.
}
