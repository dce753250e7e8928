// The engine build's own failure: a patch that cannot run. Thrown by value and caught only where
// the application builds the engine, which tells the user and builds nothing.
#pragma once

#include <exception>

class ug_base;

class OvException : public std::exception {
 public:
  // The two modules of a feedback path (the same module twice when it feeds itself).
  static constexpr int kFeedback = 1;
  // Two voice-driving note sources where the wiring forbids them: the document's container and
  // null.
  static constexpr int kNestedNoteSources = 2;

  OvException(int code, const void* first, const void* second)
      : code_(code), first_(first), second_(second) {}
  static OvException Feedback(const ug_base& first, const ug_base& second) {
    return OvException(kFeedback, &first, &second);
  }

  int GetCode() const { return code_; }
  const void* GetFirst() const { return first_; }
  const void* GetSecond() const { return second_; }
  // The modules of a feedback path; null for other codes.
  const ug_base* GetFirstModule() const { return ModuleOrNull(first_); }
  const ug_base* GetSecondModule() const { return ModuleOrNull(second_); }

  const char* what() const noexcept override {
    return code_ == kFeedback ? "feedback path" : "voice-driving note sources nested";
  }

 private:
  const ug_base* ModuleOrNull(const void* object) const {
    return code_ == kFeedback ? static_cast<const ug_base*>(object) : nullptr;
  }

  int code_;
  const void* first_;
  const void* second_;
};
