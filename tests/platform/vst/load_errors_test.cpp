// Libraries that are not good plug-ins, and an effect that throws from everything.
#include <gtest/gtest.h>

#include <vector>

#include "platform/vst/recording_host.h"

namespace {

using ov::vst::LoadError;
using ov::vst::LoadFailure;

// Checks that a failed load throws a LoadError with the kind of failure and the path and leaves
// the host empty, that a host can load again and unload, and that an effect which throws gives
// zero answers and leaves output silent or untouched. Each case works on its own RecordingHost, so
// no state is carried over.
TEST(LoadErrors, EachFailureIsReportedAndLeavesTheHostUnloaded) {
  const struct {
    const char* what;
    std::string path;
    VstIntPtr versionAnswer;
    LoadFailure expected;
  } cases[] = {
      {"missing file", "/nonexistent/plug.so", 2300, LoadFailure::library},
      {"not a shared library", OV_TEST_SOURCE_FILE, 2300, LoadFailure::library},
      {"no entry point", OV_FIXTURE_NO_ENTRY, 2300, LoadFailure::entryPoint},
      {"record without magic", OV_FIXTURE_NOT_AN_EFFECT, 2300, LoadFailure::notAnEffect},
      {"factory throws", OV_FIXTURE_THROWING_FACTORY, 2300, LoadFailure::notAnEffect},
      {"host without version", OV_TEST_GENERATOR, 0, LoadFailure::notAnEffect},
  };
  for (const auto& c : cases) {
    // The version is part of the case: with an answer of 0 even the good generator fails, because
    // its entry point then returns no effect.
    RecordingHost host(c.versionAnswer);
    try {
      host.load(c.path);
      ADD_FAILURE() << c.what << ": loaded";
    } catch (const LoadError& error) {
      EXPECT_EQ(error.failure(), c.expected) << c.what;
      EXPECT_EQ(error.path(), c.path) << c.what;
      EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos) << c.what;
    }
    EXPECT_FALSE(host.isLoaded()) << c.what;
    EXPECT_TRUE(host.path().empty()) << c.what;
    // No host is left waiting for an entry point to return.
    EXPECT_EQ(ov::vst::HostedEffect::hostCallback(nullptr, audioMasterVersion, 0, 0, nullptr, 0), 0)
        << c.what;
  }
}

TEST(LoadErrors, LoadingAgainReplacesTheLoadedEffect) {
  RecordingHost host;
  host.load(OV_TEST_GENERATOR);
  // Loading again without an unload in between is allowed, and a single unload afterwards is
  // enough.
  host.load(OV_TEST_GENERATOR);
  EXPECT_TRUE(host.isLoaded());
  EXPECT_EQ(host.path(), OV_TEST_GENERATOR);
  host.unload();
  EXPECT_FALSE(host.isLoaded());
  // Calls on an empty host are permitted and answer 0.
  EXPECT_EQ(host.dispatch(effGetVstVersion), 0);
  EXPECT_EQ(host.getParameter(0), 0.0f);
}

TEST(ThrowingEffect, NoExceptionReachesTheHost) {
  RecordingHost host;
  host.load(OV_FIXTURE_THROWING_EFFECT);
  EXPECT_EQ(host.dispatch(effOpen), 0);
  EXPECT_EQ(host.dispatch(effMainsChanged, 0, 1), 0);
  char name[64] = "unchanged";
  EXPECT_EQ(host.dispatch(effGetParamName, 0, 0, name), 0);
  void* chunk = nullptr;
  EXPECT_EQ(host.dispatch(effGetChunk, 0, 0, &chunk), 0);
  VstEvents events{};
  EXPECT_EQ(host.dispatch(effProcessEvents, 0, 0, &events), 0);
  host.setParameter(0, 0.5f);
  EXPECT_EQ(host.getParameter(0), 0.0f);

  // Starting from 1.0 tells the two modes apart: accumulating must leave the ones alone, replacing
  // must overwrite them with zeros.
  std::vector<float> left(64, 1.0f), right(64, 1.0f);
  float* outputs[] = {left.data(), right.data()};
  host.process(nullptr, outputs, 64);
  EXPECT_EQ(left, std::vector<float>(64, 1.0f)) << "accumulating adds nothing";
  host.processReplacing(nullptr, outputs, 64);
  EXPECT_EQ(left, std::vector<float>(64, 0.0f)) << "replacing gives silence";
  EXPECT_EQ(right, std::vector<float>(64, 0.0f));

  host.unload();  // its close throws too
  EXPECT_FALSE(host.isLoaded());
}

}  // namespace
