// The document halves of the three patch parameters: their features and feature plugs, the
// scaled and unscaled values following each other (busy), the engine's value coming back without
// going out again (refreshing), the first line naming the module, the host's face, the MIDI
// settings, the level's texts and the VU stretch, and the list of what "Choice" feeds.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/utility.h"
#include "document/line.h"
#include "document/plug_feature.h"
#include "modules/ui/ug_param_enum_in.h"
#include "modules/ui/ug_param_float_in.h"
#include "modules/ui/ug_param_float_out.h"
#include "modules/ui/ui_param_enum_in.h"
#include "modules/ui/ui_param_float_in.h"
#include "modules/ui/ui_param_float_out.h"
#include "panel_patch.h"

namespace panel_test {
namespace {

// Keeps the notices of one parameter in the order they arrive, each as its code and value, so that
// a test can compare the whole list and catch an extra notice as well as a lacking one.
class RecordingListener : public Notifiable {
 public:
  // Recording starts here. The tests build the listener after the start-up or set-up they do not
  // want in the list, and nothing sent earlier is caught up.
  explicit RecordingListener(generic_parameter& parameter) : parameter_(parameter) { parameter_.AddListener(this); }
  // Reaches the parameter once more, so the parameter must outlive the listener. The tests declare
  // the listener after the patch, which destroys it first.
  ~RecordingListener() override { parameter_.RemoveListener(this); }
  void OnNotify(Notifier*, int code, void* extra) override { notices.emplace_back(code, NotifiedValue(extra)); }
  std::vector<std::pair<int, std::intptr_t>> notices;

 private:
  generic_parameter& parameter_;
};

using VoltagePatch = PanelPatch<ui_param_float_in>;
using ListPatch = PanelPatch<ui_param_enum_in>;
using LevelPatch = PanelPatch<ui_param_float_out>;

// The cast is to a reference: an object that is not a CUG throws std::bad_cast here, so callers
// need no null check.
CUG& AddModule(CContainer& container, const char* type) {
  return dynamic_cast<CUG&>(container.AddObject(CDocOb::CreateByName(type)));
}

struct FeatureRow {
  const char* name;
  int dataType;
};

// The rows are the module's complete feature list in order: row i must be feature i, and the plug
// found under the row's name must point back to index i. The ASSERTs leave this helper only; the
// calling test goes on.
void ExpectFeatures(CUG& module, const std::vector<FeatureRow>& rows) {
  FeatureInfo info;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    ASSERT_TRUE(module.GetFeature(static_cast<int>(i), info));
    EXPECT_EQ(info.name, rows[i].name);
    EXPECT_EQ(info.dataType, rows[i].dataType);
    EXPECT_NE(info.feature, nullptr) << "a variable";
    EXPECT_EQ(info.control, nullptr);
    EXPECT_EQ(info.flags, 0);
    EXPECT_EQ(info.text, "");
    // The cast gives null both for a lacking plug and for a plug of another class, so the ASSERT
    // below covers the two before the pointer is used.
    const auto* plug = dynamic_cast<const CPlugFeature*>(module.GetPlug(rows[i].name));
    ASSERT_NE(plug, nullptr);
    EXPECT_EQ(plug->GetFeatureIndex(), static_cast<int>(i));
    EXPECT_EQ(plug->GetDirection(), DR_IN);
    EXPECT_EQ(plug->GetDataType(), rows[i].dataType);
  }
  // One past the last row must be refused; without this a module with more features than rows
  // would pass.
  EXPECT_FALSE(module.GetFeature(static_cast<int>(rows.size()), info));
}

TEST(PatchParameterDocumentTest, EachModuleOffersItsFeaturesAsInputPlugs) {
  const int kFloat = feature_type::kFloat;
  const int kText = feature_type::kText;
  VoltagePatch voltage("Patch Parameter - Voltage");
  ExpectFeatures(*voltage.panel, {{"Unscaled Value", kFloat}, {"Scaled Value", kFloat}, {"Hi Value", kFloat},
                                  {"Lo Value", kFloat}, {"Ignore Program Change", feature_type::kBool},
                                  {"Short Name", kText}, {"Long Name", kText}});
  ListPatch list("Patch Parameter - List");
  ExpectFeatures(*list.panel, {{"Value", feature_type::kList}, {"Ignore Program Change", feature_type::kBool},
                               {"Short Name", kText}, {"Long Name", kText}});
  LevelPatch level("Patch Parameter - Level Out");
  ExpectFeatures(*level.panel, {{"Unscaled Value", kFloat}, {"Scaled Value", kFloat}, {"Hi Value", kFloat},
                                {"Lo Value", kFloat}, {"Scale", feature_type::kList}, {"Short Name", kText},
                                {"Long Name", kText}});
  EXPECT_EQ(level.panel->GetPlug("Scale")->GetEnumList(), "Volts,dB,VU Stretch (-20 to +3)");
  // The range starts as 0 to 10. Later tests count on it where they set no bounds, for example 0.3
  // reading as "3.000".
  EXPECT_EQ(voltage.panel->GetPlug("Hi Value")->GetValueText(), "10");
  EXPECT_EQ(voltage.panel->GetPatchCount(), 128);
  EXPECT_EQ(level.panel->GetPatchCount(), 1) << "one level, not one per program";
}

// Scaled is lo + unscaled * (hi - lo), and unscaled is the inverse. A scaled value below the
// smaller bound is placed as if it were at that bound; one above the larger bound is not held.
TEST(PatchParameterDocumentTest, ScaledAndUnscaledValuesFollowEachOther) {
  struct Case {
    float lo, hi;
    bool setScaled;  // else "Unscaled Value"
    float set;
    float scaled, unscaled;
  };
  // Over 0 to 10, 12.5 gives 1.25 but -3 gives 0. Over 10 to 0, 12.5 gives (12.5 - 10) / -10 =
  // -0.25, and -5 counts as 0, which is place 1. Setting unscaled to 1.5 there gives 10 - 15 = -5
  // and must stay 1.5: if the new scaled value were placed again, it would fall back to 1.
  const Case cases[] = {
      {0, 10, false, 0.25f, 2.5f, 0.25f}, {0, 10, true, 12.5f, 12.5f, 1.25f}, {0, 10, true, -3, -3, 0},
      {10, 0, true, 12.5f, 12.5f, -0.25f}, {10, 0, true, -5, -5, 1},   {10, 0, false, 1.5f, -5, 1.5f},
      {4, 4, true, 7, 7, 0},  // an empty range: no place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi) + (c.setScaled ? " scaled " : " unscaled ") +
                 std::to_string(c.set));
    VoltagePatch patch("Patch Parameter - Voltage");
    ScaledValue& values = patch.panel->Values();
    // The bounds go in before the value, so that the last change is the one whose effect on the
    // other value is checked.
    values.lo.SetValue(c.lo);
    values.hi.SetValue(c.hi);
    (c.setScaled ? values.scaled : values.unscaled).SetValue(c.set);
    EXPECT_FLOAT_EQ(values.scaled.GetValue(), c.scaled);
    EXPECT_FLOAT_EQ(values.unscaled.GetValue(), c.unscaled);
    EXPECT_FLOAT_EQ(static_cast<float>(patch.panel->GetPatchFloatValue(-1)), c.scaled) << "the live value";
  }
}

// The host's number is (live - lo) / (hi - lo), held at both ends, unlike the unscaled value: 12
// over 0 to 10 is 1.0 here and 1.25 there. Reversed bounds work the same way, (2.5 - 10) / -10 =
// 0.75, and equal bounds give 0 instead of a division by zero.
TEST(PatchParameterDocumentTest, TheHostSeesTheValueOverTheRange) {
  const struct {
    const char* lo;
    const char* hi;
    double live;
    float normalised;
  } cases[] = {{"0", "10", 3.0, 0.3f}, {"0", "10", 12.0, 1.0f}, {"0", "10", -1.0, 0.0f}, {"-5", "5", 0.0, 0.5f},
               {"5", "5", 5.0, 0.0f}, {"10", "0", 2.5, 0.75f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lo) + ".." + c.hi + " at " + std::to_string(c.live));
    VoltagePatch patch("Patch Parameter - Voltage");
    patch.Set("Lo Value", c.lo);
    patch.Set("Hi Value", c.hi);
    patch.panel->SetPatchFloatValue(-1, c.live);
    EXPECT_FLOAT_EQ(patch.panel->GetValueNormalised(), c.normalised);
  }
  VoltagePatch patch("Patch Parameter - Voltage");
  EXPECT_TRUE(patch.panel->CanBeAutomated());
  EXPECT_FALSE(patch.panel->IsOutput());
  EXPECT_EQ(patch.panel->TextForNormalised(0.3f), "3.000");
  patch.panel->SetValueNormalised(0.3f);
  // 0.3f is slightly more than 0.3, and ten times it in double is about 3.00000012, which this
  // check would refuse. It holds only if the result is rounded to 3 on its way to the stored
  // double.
  EXPECT_DOUBLE_EQ(patch.panel->GetPatchFloatValue(-1), 3.0);
  EXPECT_FLOAT_EQ(patch.panel->Values().scaled.GetValue(), 3.0f);
}

TEST(PatchParameterDocumentTest, ANewVoltageTakesTheNameAndValueOfTheInputItFeeds) {
  VoltagePatch patch("Patch Parameter - Voltage");
  CUG& oscillator = AddModule(*patch.container, "Oscillator");
  // Set before the connection, because connecting is the moment at which the value is taken over.
  oscillator.GetPlug("Pitch")->SetValueText("3.5");
  ASSERT_NE(patch.panel->GetPlug("Signal Out")->ConnectTo(oscillator.GetPlug("Pitch")), nullptr);
  EXPECT_EQ(patch.panel->GetName(), "Pitch");
  EXPECT_EQ(patch.panel->GetLongName(), "Pitch");
  EXPECT_EQ(patch.panel->GetPlug("Short Name")->GetValueText(), "Pitch");
  // The value goes into the stored programs too and not just the live one; the first, second, a
  // middle and the last program are sampled.
  for (const int program : {0, 1, 64, 127}) EXPECT_DOUBLE_EQ(patch.panel->GetPatchFloatValue(program), 3.5) << program;
  EXPECT_FLOAT_EQ(patch.panel->Values().scaled.GetValue(), 3.5f);
  EXPECT_EQ(patch.panel->GetPatchCount(), 128);

  // A second line, to an input with another name: "Sync" would show up in GetName if later
  // connections renamed the module.
  CUG& second = AddModule(*patch.container, "Oscillator");
  ASSERT_NE(patch.panel->GetPlug("Signal Out")->ConnectTo(second.GetPlug("Sync")), nullptr);
  EXPECT_EQ(patch.panel->GetName(), "Pitch") << "only the first line names it";
}

// Connecting to the slider's "Channel" turns the feature on with no call to set it. The patch
// count of 1 shows the effect: a single value then serves for all programs.
TEST(PatchParameterDocumentTest, AnInputThatStopsProgramChangesSetsTheFeatureAtOnce) {
  ListPatch patch("Patch Parameter - List");
  CUG& slider = AddModule(*patch.container, "Slider");
  ASSERT_NE(patch.panel->GetPlug("Choice")->ConnectTo(slider.GetPlug("Channel")), nullptr);
  EXPECT_EQ(patch.panel->GetPlug("Ignore Program Change")->GetValueText(), "1");
  EXPECT_EQ(patch.panel->GetPatchCount(), 1);
  EXPECT_EQ(patch.panel->GetLongName(), "Channel");
}

TEST(PatchParameterDocumentTest, TheEnginesValueComesBackWithoutGoingOutAgain) {
  VoltagePatch patch("Patch Parameter - Voltage");
  auto& engine = patch.BuildEngine<ug_param_float_in>();
  // Runs the engine past its start, so that the listener added next records only what the value
  // sent at sample 64 causes.
  patch.bench.Run(64);
  RecordingListener listener(*patch.panel);
  // A third has no short decimal form. Passed through a text with three decimals it would come
  // back as 3.333, off by 0.0003, far outside the tolerance of 1e-6 below.
  patch.SendNormalisedAt(engine, 64, 1.0f / 3.0f);
  patch.bench.Run(64);
  // The engine's value reaches the document by way of the refreshes it asked for, so they must run
  // before the panel is read.
  patch.RunRefreshes();
  // The document maps the normalised value itself: no text of the engine's number between.
  EXPECT_NEAR(patch.panel->GetPatchFloatValue(-1), 10.0 / 3.0, 1e-6);
  EXPECT_FLOAT_EQ(patch.panel->Values().scaled.GetValue(), 10.0f / 3.0f);
  EXPECT_FLOAT_EQ(patch.panel->Values().unscaled.GetValue(), 1.0f / 3.0f);
  // The whole list is compared: a second notice, or one carrying 0, fails. The level's notice in a
  // later test carries 0 with the same code.
  EXPECT_EQ(listener.notices, (std::vector<std::pair<int, std::intptr_t>>{{31, 1}})) << "marked as the engine's only";
}

// A value the engine takes after the document has a newer one (a host value caught up while the
// older one waited among the engine's events) loses in both copies: by the stamps of the changes,
// not by the order the copies hear of them.
TEST(PatchParameterDocumentTest, AnOlderValueThatTheEngineTakesLateLosesToTheDocuments) {
  VoltagePatch patch("Patch Parameter - Voltage");
  auto& engine = patch.BuildEngine<ug_param_float_in>();
  patch.bench.Run(64);
  // Taken before the panel's change, so this stamp is lower than the one that change gets.
  // Swapping these two lines would turn the expected winner round.
  const std::uint64_t older = NextValueStamp();
  patch.panel->SetValueNormalised(0.75f);
  // The event carries an int, so the float travels as its bit pattern. A plain conversion would
  // turn 0.25 into 0.
  ug_event* late = patch.bench.GetMaster().NewEvent(64, UET_CONTROLLER, 7, std::bit_cast<int>(0.25f));
  // Gives the event the earlier stamp, although it is made and added after the panel's change.
  // Going by arrival, 0.25 would win.
  late->stamp = older;
  engine.AddEvent(late, true);
  patch.bench.Run(64);
  patch.RunRefreshes();
  // Read after the refreshes, so that an engine which had wrongly taken 0.25 would also have had
  // the chance to pass it on to the panel.
  EXPECT_FLOAT_EQ(engine.GetValueNormalised(), 0.75f);
  EXPECT_FLOAT_EQ(patch.panel->GetValueNormalised(), 0.75f);
}

TEST(PatchParameterDocumentTest, RangeChangesReachTheEngineHalf) {
  VoltagePatch patch("Patch Parameter - Voltage");
  auto& engine = patch.BuildEngine<ug_param_float_in>();
  // Shows the bounds the engine was built with, so that the numbers below can only come from the
  // later changes. These are read without another Run in between.
  EXPECT_EQ(engine.GetBounds().hi, 10.0f);
  patch.Set("Lo Value", "-10");
  patch.Set("Hi Value", "20");
  EXPECT_EQ(engine.GetBounds().lo, -10.0f);
  EXPECT_EQ(engine.GetBounds().hi, 20.0f);
}

TEST(PatchParameterDocumentTest, MidiSettingsAreToldAndSentToTheEngine) {
  VoltagePatch patch("Patch Parameter - Voltage");
  // Set before the engine exists: this one must arrive with the build, while the settings made
  // further down must reach a running engine.
  patch.panel->SetMidiController(7);
  auto& engine = patch.BuildEngine<ug_param_float_in>();
  EXPECT_EQ(engine.GetControllerId(), 7) << "given while the engine is built";
  patch.bench.Run(64);
  RecordingListener listener(*patch.panel);
  patch.panel->SetMidiController(10);
  patch.panel->SetMidiNrpn(300);
  // Both notices are there as soon as the setters return, before the bench runs again. The
  // engine's own numbers are read after the next Run.
  EXPECT_EQ(listener.notices, (std::vector<std::pair<int, std::intptr_t>>{{32, 0}, {33, 0}}));
  EXPECT_EQ(patch.panel->GetMidiController(), 10);
  EXPECT_EQ(patch.panel->GetMidiNrpn(), 300);
  patch.bench.Run(64);
  EXPECT_EQ(engine.GetControllerId(), 10);
  EXPECT_EQ(engine.GetNrpn(), 300);

  LevelPatch level("Patch Parameter - Level Out");
  // The level takes no controller: the setter leaves its number at 0, and the NRPN number is 0 as
  // well.
  level.panel->SetMidiController(7);
  EXPECT_EQ(level.panel->GetMidiController(), 0);
  EXPECT_EQ(level.panel->GetMidiNrpn(), 0);
}

TEST(PatchParameterDocumentTest, TheLevelIsShownInTheUnitsOfScale) {
  // Scale 0 shows level * 10, so 0.75 is 7.5. The others show 20 * log10(level) + 10: 0.1 gives
  // -20 + 10 = -10, and 1.0 gives 10. Decibels stop at -150, which covers a level of zero, with no
  // finite logarithm, and 1e-9, which would be -170.
  const struct {
    short scale;
    float level;
    float scaled;
    const char* stored;
  } cases[] = {
      {0, 0.75f, 7.5f, "7.5"}, {0, -0.25f, -2.5f, "-2.5"}, {1, 0.1f, -10.0f, "-10"},
      {1, 0.0f, -150.0f, "-150"}, {2, 1.0f, 10.0f, "10"}, {1, 1e-9f, -150.0f, "-150"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.scale) + " at " + std::to_string(c.level));
    LevelPatch patch("Patch Parameter - Level Out");
    patch.panel->ScaleFeature().SetValue(c.scale);
    patch.Set("Response", "4");  // DC (Fast): the input's sample
    auto& engine = patch.BuildEngine<ug_param_float_out>();
    patch.bench.FeedConstant(engine, "Signal in", c.level);
    patch.bench.Run(64);
    // Added between the run and the refreshes, so that the list holds just what the refresh sends.
    RecordingListener listener(*patch.panel);
    patch.RunRefreshes();
    EXPECT_FLOAT_EQ(patch.panel->Values().scaled.GetValue(), c.scaled);
    EXPECT_EQ(FloatToText(patch.panel->GetPatchFloatValue(0)), c.stored) << "stored as program 0's";
    // Must stop the case when there is nothing to look at, since back() on an empty vector is
    // undefined.
    ASSERT_FALSE(listener.notices.empty());
    EXPECT_EQ(listener.notices.back(), (std::pair<int, std::intptr_t>{31, 0})) << "the host hears of it";
  }
}


// Ten in both units is what a level of 1.0 gives: 1.0 * 10 and 20 * log10(1.0) + 10. A level of 0
// for the silent input would show 0 volts and -150 decibels instead.
TEST(PatchParameterDocumentTest, HeadRoomOnSilenceIsTenInVoltsAndInDecibels) {
  for (const short scale : {0, 1}) {
    SCOPED_TRACE(scale);
    LevelPatch patch("Patch Parameter - Level Out");
    patch.panel->ScaleFeature().SetValue(scale);
    patch.Set("Response", "3");
    auto& engine = patch.BuildEngine<ug_param_float_out>();
    patch.bench.FeedConstant(engine, "Signal in", 0.0f);
    patch.bench.Run(64);
    patch.RunRefreshes();
    EXPECT_FLOAT_EQ(patch.panel->Values().scaled.GetValue(), 10.0f);
  }
}

TEST(PatchParameterDocumentTest, WithoutAnEngineARefreshChangesNothing) {
  LevelPatch patch("Patch Parameter - Level Out");
  RecordingListener listener(*patch.panel);
  // Called directly, as no engine is there to ask for it. The value must stay at 0 and not become
  // the floor of some scale.
  patch.panel->Refresh();
  EXPECT_TRUE(listener.notices.empty());
  EXPECT_EQ(patch.panel->Values().scaled.GetValue(), 0.0f);
}

TEST(PatchParameterDocumentTest, TheVuStretchPlacesDecibelsOnItsScale) {
  // The scale is bent. From -8.75 to -3 a decibel takes 0.05, so -8.75 lies at 0.4 - 5.75 * 0.05 =
  // 0.1125; from -3 to 3 it takes 0.1, so 0 lies at 0.4 + 0.3 = 0.7. One straight line from -20 to
  // 3 would put -3 at 17 / 23, about 0.74.
  const struct {
    float decibels;
    float place;
  } cases[] = {{-3, 0.4f}, {-30, 0}, {3, 1.0f}, {-8.75f, 0.1125f}, {-20, 0}, {0, 0.7f}, {-5, 0.3f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.decibels);
    LevelPatch patch("Patch Parameter - Level Out");
    patch.panel->ScaleFeature().SetValue(ui_param_float_out::kVuStretch);
    patch.panel->Values().scaled.SetValue(c.decibels);
    EXPECT_NEAR(patch.panel->Values().unscaled.GetValue(), c.place, 1e-6f);
    // Only the place is held to the scale: -30 sits at 0 but stays -30 as the live value.
    EXPECT_FLOAT_EQ(static_cast<float>(patch.panel->GetPatchFloatValue(-1)), c.decibels);
  }
  LevelPatch volts("Patch Parameter - Level Out");
  volts.panel->Values().scaled.SetValue(-3.0f);
  EXPECT_EQ(volts.panel->Values().unscaled.GetValue(), 0.0f) << "volts over 0..10, held below";
  // The scaled value is still -3 here. Changing the scale alone must place it afresh, from 0 under
  // volts to 0.4.
  volts.panel->ScaleFeature().SetValue(ui_param_float_out::kVuStretch);
  EXPECT_FLOAT_EQ(volts.panel->Values().unscaled.GetValue(), 0.4f) << "a new scale places the value again";
}

TEST(PatchParameterDocumentTest, TheLevelsHostValueIsAnOutputOverThePlugsRange) {
  const struct {
    const char* lo;
    const char* hi;
    double live;
    float normalised;
  } cases[] = {{"0", "10", 7.5, 0.75f}, {"0", "10", 20, 1.0f}, {"-150", "10", -150, 0.0f}, {"3", "3", 3, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lo) + ".." + c.hi);
    LevelPatch patch("Patch Parameter - Level Out");
    patch.Set("Lo Value", c.lo);
    patch.Set("Hi Value", c.hi);
    patch.panel->SetPatchFloatValue(-1, c.live);
    EXPECT_FLOAT_EQ(patch.panel->GetValueNormalised(), c.normalised);
  }
  LevelPatch patch("Patch Parameter - Level Out");
  EXPECT_TRUE(patch.panel->IsOutput());
  EXPECT_TRUE(patch.panel->CanBeAutomated());
  // A fresh level is 0, and the 0.5 passed in plays no part in the text. The voltage, by contrast,
  // turns the number it is given into a text over its range.
  EXPECT_EQ(patch.panel->TextForNormalised(0.5f), "0.000") << "the value itself";
}

TEST(PatchParameterDocumentTest, TheListIsTheListOfWhatChoiceFeeds) {
  ListPatch patch("Patch Parameter - List");
  EXPECT_EQ(patch.panel->GetEnumList(), "") << "unconnected";
  CUG& oscillator = AddModule(*patch.container, "Oscillator");
  // The expected list is read from the oscillator itself, so the test does not depend on how many
  // waveforms there are or what they are called.
  const std::string waves = oscillator.GetPlug("Waveform")->GetEnumList();
  oscillator.GetPlug("Waveform")->SetValueText("4");
  ASSERT_NE(patch.panel->GetPlug("Choice")->ConnectTo(oscillator.GetPlug("Waveform")), nullptr);
  EXPECT_EQ(patch.panel->GetEnumList(), waves);
  EXPECT_EQ(patch.panel->Value().GetExtraData().list, waves) << "the list's notice";
  EXPECT_EQ(patch.panel->GetPlug("Value")->GetEnumList(), waves);
  EXPECT_EQ(patch.panel->GetPlug("Ignore Program Change")->GetEnumList(), waves) << "every list of the module";
  EXPECT_EQ(patch.panel->GetPatchIntValue(-1), 4) << "the input's value";
  EXPECT_EQ(patch.panel->Value().GetValue(), 4);
  // The list keeps its choice as an integer only; the float side is not a second copy of it.
  EXPECT_EQ(patch.panel->GetPatchFloatValue(-1), 0.0);

  EXPECT_FLOAT_EQ(patch.panel->GetValueNormalised(), 4.0f / 6.0f);
  // 0.5 over 0 to 6 is item 3. Asking for the text does not choose it: the value is still 4 until
  // the next line sets it to 6.
  EXPECT_EQ(patch.panel->TextForNormalised(0.5f), "Triangle");
  patch.panel->SetValueNormalised(1.0f);
  EXPECT_EQ(patch.panel->Value().GetValue(), 6);
  EXPECT_EQ(patch.panel->GetDisplayText(), "Pink Noise");

  oscillator.GetPlug("Waveform")->SetValueText("2");
  // The test sends the notice itself, which makes the list take the value of the plug it is
  // connected to. The next pair of lines checks the other direction, from the feature to the live
  // value.
  oscillator.GetPlug("Waveform")->ForwardNotice(oscillator.GetPlug("Waveform"), plug_notice::kTakeValue);
  EXPECT_EQ(patch.panel->GetPatchIntValue(-1), 2) << "a connected plug's value taken";
  patch.panel->Value().SetValue(5);
  EXPECT_EQ(patch.panel->GetPatchIntValue(-1), 5) << "the feature sets the live value";
}

TEST(PatchParameterDocumentTest, TheListsBoundsFollowItsListIntoTheEngine) {
  ListPatch patch("Patch Parameter - List");
  CUG& mixer = AddModule(*patch.container, "Switch (Many->1)");
  ASSERT_NE(patch.panel->GetPlug("Choice")->ConnectTo(mixer.GetPlug("Choice")), nullptr);
  CUG& source = AddModule(*patch.container, "Oscillator");
  // Goes to the last plug, whose index is worked out anew for each source, because the number of
  // plugs changes as inputs are connected.
  ASSERT_NE(source.GetPlug("Audio Out")->ConnectTo(mixer.GetPlugAt(mixer.GetPlugCount() - 1)), nullptr);
  auto& engine = patch.BuildEngine<ug_param_enum_in>();
  // Kept as the starting point, so that the test checks the growth by one and not a fixed number
  // of inputs.
  const int first = engine.GetBounds().highest;
  CUG& another = AddModule(*patch.container, "Oscillator");
  ASSERT_NE(another.GetPlug("Audio Out")->ConnectTo(mixer.GetPlugAt(mixer.GetPlugCount() - 1)), nullptr);
  EXPECT_EQ(engine.GetBounds().highest, first + 1) << "one more input: one more item";
  EXPECT_EQ(patch.panel->Value().GetExtraData().list, mixer.GetPlug("Choice")->GetEnumList());
}

}  // namespace
}  // namespace panel_test
