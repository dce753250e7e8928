// A test with the demo effect made in the program and its headless editor open, "Cutoff"'s
// slider at hand.
#pragma once

#include <gtest/gtest.h>

#include "plugin/effect/demo_editor.h"

namespace effect_test {

class DemoEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(demo.Made()) << "the demo project beside the program";
    ASSERT_TRUE(demo.OpenEditor());
    cutoff = SliderOf(demo.Editor(), "Cutoff");
    ASSERT_NE(cutoff, nullptr);
  }

  DemoEffect demo;
  Ctl_Slider* cutoff = nullptr;
};

}  // namespace effect_test
