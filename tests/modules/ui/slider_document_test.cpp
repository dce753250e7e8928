// "Slider"'s document half: the value normalised over "Lo Value".."Hi Value" for the host and
// MIDI automation, the buttons' snap to the ends (in the value, the readout and the host's text),
// the range taken from the first connected input, and its one feature.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/line.h"
#include "slider_patch.h"

namespace slider_test {
namespace {

struct Slider {
  Slider(const char* lo, const char* hi, const char* appearance = "1") {
    patch.Set("Lo Value", lo);
    patch.Set("Hi Value", hi);
    patch.Set("Appearance", appearance);
  }
  Ctl_Slider& operator*() { return *patch.slider; }
  Ctl_Slider* operator->() { return patch.slider; }
  SliderPatch patch;
};

struct MappingCase {
  const char* lo;
  const char* hi;
  float normalised;
  double stored;
  const char* text;
};

TEST(SliderDocumentTest, NormalisedValueMapsOntoTheRange) {
  const MappingCase cases[] = {
      {"0", "10", 0.25f, 2.5, "2.500"},
      {"10", "0", 0.0f, 10.0, "10.000"},  // inverted: 0 is "Lo Value"
      {"10", "0", 1.0f, 0.0, "0.000"},
      {"-5", "5", 0.75f, 2.5, "2.500"},
      {"0", "1", 0.3f, 0.3, "0.300"},     // the text of the value rounded to a float
  };
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(std::string(c.lo) + ".." + c.hi + " at " + std::to_string(c.normalised));
    Slider slider(c.lo, c.hi);
    EXPECT_EQ(slider->TextForNormalised(c.normalised), c.text);
    slider->SetValueNormalised(c.normalised);
    EXPECT_NEAR(slider->GetPatchFloatValue(-1), c.stored, 1e-6) << "n is a float";
    EXPECT_FLOAT_EQ(slider->GetValueNormalised(), c.normalised);
  }
}

struct ClampCase {
  const char* lo;
  const char* hi;
  double stored;
  float normalised;
};

TEST(SliderDocumentTest, NormalisedValueStaysWithinZeroAndOne) {
  const ClampCase cases[] = {
      {"0", "10", -1.0, 0.0f},
      {"0", "10", 11.0, 1.0f},
      {"5", "5", 5.0, 1.0f},  // 0 / 0 is not a number: counted as above the range
      {"5", "5", 6.0, 1.0f},
      {"5", "5", 4.0, 0.0f},
  };
  for (const ClampCase& c : cases) {
    SCOPED_TRACE(std::string(c.lo) + ".." + c.hi + " at " + std::to_string(c.stored));
    Slider slider(c.lo, c.hi);
    slider->SetPatchFloatValue(-1, c.stored);
    EXPECT_EQ(slider->GetValueNormalised(), c.normalised);
  }
}

struct SnapCase {
  const char* appearance;
  double stored;
  double read;
  const char* readout;    // the value's text under the widget
  const char* host_text;  // the host's text of the stored value's position
};

TEST(SliderDocumentTest, ButtonsReadTheNearerEnd) {
  const SnapCase cases[] = {
      {"4", 5.0, 10.0, "10.00", "10.000"},  // a tie goes to "Hi Value"
      {"4", 4.9, 0.0, "0.000", "0.000"},
      {"5", 7.0, 10.0, "10.00", "10.000"},
      {"6", 2.0, 0.0, "0.000", "0.000"},
      {"8", 6.0, 10.0, "10.00", "10.000"},
      {"9", 1.0, 0.0, "0.000", "0.000"},
      {"7", 5.0, 5.0, "5.00", "5.000"},  // Small Knob
      {"1", 4.9, 4.9, "4.90", "4.900"},
      {"-1", 4.9, 4.9, "4.90", "4.900"},  // None
  };
  for (const SnapCase& c : cases) {
    SCOPED_TRACE(std::string("appearance ") + c.appearance + " at " + std::to_string(c.stored));
    Slider slider("0", "10", c.appearance);
    slider->SetPatchFloatValue(-1, c.stored);
    EXPECT_EQ(slider->GetPatchFloatValue(-1), c.read);
    EXPECT_FLOAT_EQ(slider->GetValueNormalised(), static_cast<float>(c.read / 10.0)) << "the host sees the snap";
    EXPECT_EQ(slider->GetValueText(), c.readout);
    EXPECT_EQ(slider->TextForNormalised(static_cast<float>(c.stored / 10.0)), c.host_text);
  }
}

struct RangeCase {
  const char* input;  // of an "Oscillator"
  const char* lo;
  const char* hi;
};

TEST(SliderDocumentTest, TakesTheRangeOfTheFirstConnectedInput) {
  const RangeCase cases[] = {
      {"Pitch", "0.000", "10.000"},  // range 100, 0, 10, 0
      {"Sync", "-5.000", "5.000"},   // range 100, 0, 5, -5
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.input);
    SliderPatch patch;
    auto* oscillator = dynamic_cast<CUG*>(&patch.container->AddObject(CDocOb::CreateByName("Oscillator")));
    ASSERT_NE(oscillator, nullptr);
    ASSERT_NE(patch.slider->GetPlug("Signal Out")->ConnectTo(oscillator->GetPlug(c.input)), nullptr);
    EXPECT_EQ(patch.slider->GetPlug("Lo Value")->GetValue(), c.lo);
    EXPECT_EQ(patch.slider->GetPlug("Hi Value")->GetValue(), c.hi);
  }
}

TEST(SliderDocumentTest, NewRangeReshowsTheValue) {
  Slider slider("0", "10");
  RecordingListener listener;
  static_cast<generic_parameter&>(*slider).AddListener(&listener);
  slider.patch.Set("Hi Value", "20");
  slider.patch.Set("Lo Value", "5");
  EXPECT_EQ(listener.notices, (std::vector<std::pair<int, std::intptr_t>>{{31, 1}, {31, 1}}));
  static_cast<generic_parameter&>(*slider).RemoveListener(&listener);
}

TEST(SliderDocumentTest, OffersTheTitleAsItsOnlyFeature) {
  Slider slider("0", "10");
  FeatureInfo info;
  ASSERT_TRUE(slider->GetFeature(0, info));
  EXPECT_EQ(info.name, "Short Name");
  EXPECT_EQ(info.flags, 0) << "not the plain module's 0x100";
  ASSERT_NE(info.feature, nullptr);
  EXPECT_FALSE(slider->GetFeature(1, info));
}

}  // namespace
}  // namespace slider_test
