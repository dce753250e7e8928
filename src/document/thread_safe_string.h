#pragma once
// A text that the audio thread hands to the window thread: each access holds the mutex for one
// copy only.

#include <mutex>
#include <string>

class MyThreadSafeString {
 public:
  std::string Get() const;
  void Set(std::string text);

 private:
  mutable std::mutex m_mutex;
  std::string m_text;
};
