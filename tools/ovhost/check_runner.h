// Runs one check in a child process, so that a plug-in that crashes or hangs fails that check
// instead of taking ovhost down.
#pragma once

#include <functional>
#include <string>

namespace ovhost {

enum class Verdict { pass, fail, skip };

struct CheckResult {
  Verdict verdict;
  std::string detail;  // why it failed or was skipped
};

// body reports failure and skipping by throwing (see checks.h); any other exception fails too.
CheckResult runIsolated(const std::function<void()>& body, double timeoutSeconds);

}  // namespace ovhost
