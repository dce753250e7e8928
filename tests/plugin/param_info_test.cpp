/*
 * Checks how a param_info stands between a document parameter and the host, with both ends
 * replaced by fakes. Init ties the param_info to a parameter and an effect under a host index.
 * From then on a change in the fake parameter sends a notice, during which the param_info reads
 * the value back, updates its cached copy and may pass it to the effect, where it is recorded. The
 * tests cover which changes the host hears of, either side being destroyed first, and which value
 * stays cached when the host and the document both set one.
 */
#include "plugin/param_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/generic_parameter.h"
#include "engine/value_stamp.h"
#include "platform/vst/audio_effect.h"

namespace {

VstIntPtr SilentHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) { return 0; }

// Records what would reach the host.
class RecordingEffect : public AudioEffect {
 public:
  RecordingEffect() : AudioEffect(&SilentHost, 1, 4) {}
  // Takes the place of the call that would notify the host, so a test can compare index, value and
  // number of reports.
  void setParameterAutomated(VstInt32 index, float value) override { automated.emplace_back(index, value); }
  void process(float**, float**, VstInt32) override {}
  void processReplacing(float**, float**, VstInt32) override {}

  std::vector<std::pair<int, float>> automated;
};

class FakeParameter : public generic_parameter {
 public:
  FakeParameter(bool automatable, bool output) : automatable_(automatable), output_(output) {}
  bool CanBeAutomated() const override { return automatable_; }
  bool IsOutput() const override { return output_; }
  float GetValueNormalised() const override {
    // The hook is emptied before it runs, so a read made from inside it cannot start it again.
    if (while_read) std::exchange(while_read, {})();
    return value;
  }
  std::uint64_t GetChangeStamp() const override { return stamp; }
  std::string GetUnitsLabel() const override { return ""; }
  bool IsPerProgram() const override { return true; }
  bool IsNameEditable() const override { return false; }
  bool IsValueEditable() const override { return true; }
  std::string GetValueText() const override { return ""; }
  void SetValueText(const std::string&) override {}
  std::string GetName() const override { return "Level"; }
  void SetName(const std::string&) override {}
  int GetDataType() const override { return PT_DOUBLE; }
  std::string GetEnumList() const override { return ""; }
  std::string GetHint() const override { return ""; }
  std::string GetFileExtension() const override { return ""; }
  bool IsFileName() const override { return false; }

  // A change as the panel (0) or the patch (1) reports it.
  void Change(float normalised, bool by_patch = false) {
    // The value is stored before the notice goes out, because the listener reads it back through
    // GetValueNormalised during the call.
    value = normalised;
    if (by_patch) {
      NotifyValueChangedByPatch();
    } else {
      NotifyValueChanged();
    }
  }

  float value = 0.25f;
  std::uint64_t stamp = 0;  // none: each notice is as new as it comes
  // Runs once, inside the next read of the value (another thread's call in mid-notice).
  mutable std::function<void()> while_read;

 private:
  bool automatable_;
  bool output_;
};

// One change and whether the host should hear of it; from_host means the change comes while the
// param_info is marked as being set by the host.
struct ReportCase {
  const char* name;
  bool automatable;
  bool output;
  bool by_patch;
  bool from_host;
  bool reported;
};

class ParamInfoReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ParamInfoReportTest, TellsTheHostOnlyWhatItShouldHear) {
  const ReportCase& c = GetParam();
  RecordingEffect effect;
  FakeParameter parameter(c.automatable, c.output);
  // Declared after the effect and the parameter so that it is destroyed before them, while it can
  // still unregister from the parameter.
  param_info info;
  info.Init(effect, parameter, 3);
  EXPECT_EQ(info.GetCachedValue(), 0.25f);
  info.SetSettingFromHost(c.from_host);
  parameter.Change(0.75f, c.by_patch);
  // The cached value follows the change in every case, including those the host is not told of.
  EXPECT_EQ(info.GetCachedValue(), 0.75f);
  const std::vector<std::pair<int, float>> expected =
      c.reported ? std::vector<std::pair<int, float>>{{3, 0.75f}} : std::vector<std::pair<int, float>>{};
  EXPECT_EQ(effect.automated, expected);
}

// The three middle cases each alter one condition of PanelChange, and that alone silences the
// report. MeterAlways has all of them against it, yet an output parameter is still reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParamInfoReportTest,
    ::testing::Values(ReportCase{"PanelChange", true, false, false, false, true},
                      ReportCase{"NotAutomatable", false, false, false, false, false},
                      ReportCase{"ChangeByThePatch", true, false, true, false, false},
                      ReportCase{"SetByTheHost", true, false, false, true, false},
                      ReportCase{"MeterAlways", false, true, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParamInfoTest, AnUnchangedValueIsNotReported) {
  RecordingEffect effect;
  FakeParameter parameter(true, false);
  param_info info;
  info.Init(effect, parameter, 0);
  // 0.25 is the value the fake starts with and Init has cached, so the notice brings nothing new.
  parameter.Change(0.25f);
  EXPECT_TRUE(effect.automated.empty());
}

TEST(ParamInfoTest, ForgetsAParameterThatGoes) {
  RecordingEffect effect;
  param_info info;
  {
    // The inner scope destroys the parameter while the param_info lives on, which must then drop
    // its pointer.
    FakeParameter parameter(true, false);
    info.Init(effect, parameter, 0);
  }
  EXPECT_EQ(info.GetParameter(), nullptr);
}

TEST(ParamInfoTest, StopsListeningWhenDestroyed) {
  RecordingEffect effect;
  FakeParameter parameter(true, false);
  {
    // The reverse order: the listener goes first and has to take itself off the parameter's list.
    param_info info;
    info.Init(effect, parameter, 0);
    EXPECT_TRUE(parameter.HasListener(&info));
  }
  parameter.Change(0.5f);  // would reach a destroyed listener
  EXPECT_TRUE(effect.automated.empty());
}

// The document's notice carries the stamp of its value; the cached value keeps the newer. A host
// value that lands while the document tells of an older one (a catch-up on the window thread,
// setParameter on another) stays; the host's own value coming back through the document, as the
// document maps it, is taken.
TEST(ParamInfoTest, TheCachedValueKeepsTheNewerOfTheHostsAndTheDocuments) {
  const struct {
    const char* what;
    bool host_value_meanwhile;
    bool document_holds_the_host_value;
    float cached;
  } cases[] = {
      {"a host value set during the notice of an older one", true, false, 0.7f},
      {"the host's value stored by the document", false, true, 0.3f},
      {"a change made by the document", false, false, 0.3f},
  };
  for (const auto& c : cases) {
    RecordingEffect effect;
    FakeParameter parameter(true, false);
    param_info info;
    info.Init(effect, parameter, 0);
    // Drawn before any host value below, so in the first case the 0.7 set during the read is newer
    // than the 0.3 being announced, and 0.7 stays.
    parameter.stamp = NextValueStamp();
    if (c.host_value_meanwhile) parameter.while_read = [&info] { info.SetHostValue(0.7f); };
    if (c.document_holds_the_host_value) {
      info.SetHostValue(0.29f);
      // The document reports 0.3 under the stamp the host's 0.29 got. Equal stamps must let the
      // document's value in, or the cache would stay at 0.29.
      parameter.stamp = info.GetCachedStamped().stamp;
    }
    parameter.Change(0.3f);
    EXPECT_EQ(info.GetCachedValue(), c.cached) << c.what;
  }
}

TEST(ParamInfoTest, TheChangedFlagIsTakenOnce) {
  param_info info;
  info.MarkChanged();
  EXPECT_TRUE(info.TakeChanged());
  EXPECT_FALSE(info.TakeChanged());
}

}  // namespace
