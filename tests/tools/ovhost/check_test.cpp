/*
 * Runs the check command on a plugin in-process and tests the report it prints. The check helper
 * turns the printed text into a map from check name to verdict and detail, beside the last line
 * and the returned number of failures. The tests then compare these with a plugin that should pass
 * everything, one with known faults, and one that does not exist.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "ovhost/check_command.h"

namespace {

struct Outcome {
  std::string verdict;
  std::string detail;
};

struct Report {
  std::map<std::string, Outcome> checks;
  std::string lastLine;
  int failed;
};

Report check(const std::string& plugin, bool quick, double timeoutSeconds = 60.0) {
  std::ostringstream out;
  Report report;
  report.failed = ovhost::runChecks(plugin, {quick, timeoutSeconds}, out);
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    report.lastLine = line;
    // A check's line has a four-letter verdict, two more characters, then the name from index 6.
    // The closing "34 passed, 0 failed" has a letter at index 4 and is skipped, but lastLine has
    // already kept it.
    if (line.size() < 6 || line[4] != ' ') {
      continue;
    }
    const std::string rest = line.substr(6);
    // The name ends at the first ": "; without one, npos makes the whole rest the name and the
    // detail empty. A repeated name would overwrite the earlier entry.
    const auto colon = rest.find(": ");
    report.checks[rest.substr(0, colon)] = {
        line.substr(0, 4), colon == std::string::npos ? "" : rest.substr(colon + 2)};
  }
  return report;
}

TEST(Check, TestGeneratorPassesEveryCheck) {
  const Report report = check(OV_TEST_GENERATOR, false);
  EXPECT_EQ(report.failed, 0);
  for (const auto& [name, outcome] : report.checks) {
    EXPECT_EQ(outcome.verdict, "PASS") << name << ": " << outcome.detail;
  }
  EXPECT_EQ(report.checks.size(), 34u);
  EXPECT_EQ(report.lastLine, "34 passed, 0 failed");
}

TEST(Check, EachFaultFailsItsCheckAndTheRestStillRun) {
  // Long enough for every check of a sanitized build on a loaded machine; the hanging one waits it out.
  const Report report = check(OV_FIXTURE_FAULTY_EFFECT, false, 10.0);
  // Maps each check that must fail to a piece of its detail: 4 here, 3 and 14 from the loops
  // below, 21 in all, which leaves 13 to pass.
  std::map<std::string, std::string> expectedFailures = {
      {"program names fit 24 characters", "wrote past"},
      {"program calls with bad indices and names", "wrote past"},
      {"chunk round trip restores parameters", "after the round trip"},
      {"chunk calls with bad data", "timed out"},
  };
  // The effect crashes on one frame before it looks at the rate, so these fail the same way at all
  // three rates.
  for (const char* rate : {"44100", "48000", "96000"}) {
    expectedFailures["process at " + std::string(rate) + " Hz in blocks of 1"] = "crashed";
  }
  for (const char* block : {"32", "64", "100", "441", "512", "1024", "4096"}) {
    expectedFailures["process at 48000 Hz in blocks of " + std::string(block)] = "subnormal";
    expectedFailures["process at 96000 Hz in blocks of " + std::string(block)] = "NaN";
  }
  EXPECT_EQ(report.checks.size(), 34u);
  for (const auto& [name, outcome] : report.checks) {
    const auto expected = expectedFailures.find(name);
    if (expected == expectedFailures.end()) {
      EXPECT_EQ(outcome.verdict, "PASS") << name << ": " << outcome.detail;
    } else {
      EXPECT_EQ(outcome.verdict, "FAIL") << name;
      EXPECT_NE(outcome.detail.find(expected->second), std::string::npos)
          << name << ": " << outcome.detail;
    }
  }
  // Also catches an expected name that the report lacks, which the loop over the report would not
  // notice.
  EXPECT_EQ(report.failed, static_cast<int>(expectedFailures.size()));
  EXPECT_EQ(report.lastLine, std::to_string(34 - expectedFailures.size()) + " passed, " +
                                 std::to_string(expectedFailures.size()) + " failed");
}

TEST(Check, QuickRunsOneRateAndStopsWhenThePluginDoesNotLoad) {
  EXPECT_EQ(check(OV_TEST_GENERATOR, true).lastLine, "18 passed, 0 failed");
  const Report missing = check("/nonexistent/plug.so", true);
  EXPECT_EQ(missing.checks.size(), 1u);
  EXPECT_EQ(missing.checks.at("load and open").verdict, "FAIL");
  EXPECT_EQ(missing.lastLine, "0 passed, 1 failed");
}

}  // namespace
