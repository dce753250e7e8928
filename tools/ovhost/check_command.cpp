/*
 * Parses the words of the check command, gathers the checks of all groups into one ordered list
 * and runs each through runIsolated, printing a line per verdict. The first check acts as a gate:
 * if it fails, the rest are not run. Only the number of failures decides the exit status.
 */
#include "ovhost/check_command.h"

#include "ovhost/arguments.h"
#include "ovhost/check_runner.h"
#include "ovhost/checks.h"

namespace ovhost {

namespace {

std::vector<Check> allChecks(bool quick) {
  std::vector<Check> checks;
  // The order matters: lifecycleChecks must stay first, because runChecks takes the front of the
  // list as the check that decides whether to go on.
  for (auto group :
       {lifecycleChecks(), processingChecks(quick), stateChecks(), indexChecks(), stressChecks()}) {
    checks.insert(checks.end(), group.begin(), group.end());
  }
  return checks;
}

}  // namespace

int runChecks(const std::string& plugin, const CheckOptions& options, std::ostream& out) {
  const CheckContext context{plugin, options.quick};
  int passed = 0;
  int failed = 0;
  const std::vector<Check> checks = allChecks(options.quick);
  for (const Check& check : checks) {
    // Shows the finished lines while a slow check runs, and leaves nothing pending in the stream
    // for the forked child to inherit.
    out.flush();
    const CheckResult result = runIsolated([&] { check.run(context); }, options.timeoutSeconds);
    switch (result.verdict) {
      case Verdict::pass:
        ++passed;
        out << "PASS  " << check.name << '\n';
        break;
      case Verdict::skip:
        // A skip changes neither count, so it shows only in its own line and does not affect the
        // exit status.
        out << "SKIP  " << check.name << ": " << result.detail << '\n';
        break;
      case Verdict::fail:
        ++failed;
        out << "FAIL  " << check.name << ": " << result.detail << '\n';
        break;
    }
    // Nothing else can be checked on a plug-in that does not come up.
    if (&check == &checks.front() && result.verdict == Verdict::fail) {
      break;
    }
  }
  out << passed << " passed, " << failed << " failed\n";
  out.flush();
  return failed;
}

int runCheck(const std::vector<std::string>& arguments, std::ostream& out) {
  CheckOptions options;
  std::string plugin;
  for (const std::string& word : arguments) {
    if (word == "--quick") {
      options.quick = true;
    } else if (word.rfind("-", 0) == 0) {
      // Any word starting with a dash counts as an option, so a plug-in file named that way has to
      // be given with a path, as in ./-name.so.
      throw UsageError("unknown option " + word);
    } else if (plugin.empty()) {
      plugin = word;
    } else {
      throw UsageError("check takes one plug-in file");
    }
  }
  if (plugin.empty()) {
    throw UsageError("check needs a plug-in file");
  }
  return runChecks(plugin, options, out) == 0 ? 0 : 1;
}

}  // namespace ovhost
