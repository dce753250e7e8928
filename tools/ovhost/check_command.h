// ovhost check PLUGIN.so [--quick]: conformance checks, each in a process of its own.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ovhost {

struct CheckOptions {
  bool quick = false;
  double timeoutSeconds = 120.0;  // per check; a plug-in that hangs fails that check
};

// Prints one line per check and then "N passed, N failed"; answers the number failed.
int runChecks(const std::string& plugin, const CheckOptions& options, std::ostream& out);

// The command: exit status 1 when a check failed.
int runCheck(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace ovhost
