// The widgets the factory makes for parameter editors and modules.

#include "widgets/widget_visual_factory.h"

#include <gtest/gtest.h>

#include "support/test_parameter.h"
#include "widgets/bitmap_fixture.h"

namespace widgets_test {
namespace {

using test_support::TestParameter;

class WidgetVisualFactoryTest : public BitmapFixture {
 protected:
  WidgetVisualFactoryTest() {
    WriteImage("button_sm", 10, 20, [](int, int y) { return y < 10 ? 0xFF202020u : 0xFF20E020u; },
               "type knob\nframe_size 10 10\nmouse_response click\n");
  }
  CMyBmpCtrl& Add(CVisualOb* made, Rect rect) {
    made->SetRect(rect);
    window.AddChild(made, false);
    return *static_cast<CMyBmpCtrl*>(made);
  }
  WidgetVisualFactory factory;
  TestParameter flag{PT_BOOL, "", "0"};
};

TEST_F(WidgetVisualFactoryTest, AToggleButtonFlipsItsParameterAtEachPress) {
  CMyBmpCtrl& toggle = Add(factory.CreateToggleButton(flag, "button_sm"), {10, 10, 20, 20});
  EXPECT_TRUE(toggle.HasFlag(visual_flags::kTemporary));
  EXPECT_TRUE(toggle.m_latch);
  Open();
  Click(toggle, {5, 5});
  EXPECT_EQ(flag.value, "1") << "stays after the release";
  EXPECT_EQ(toggle.GetPosition(), 100.0f);
  Click(toggle, {5, 5});
  EXPECT_EQ(flag.value, "0");
}

TEST_F(WidgetVisualFactoryTest, AnIndicatorShowsItsParameterAndIgnoresPresses) {
  CMyBmpCtrl& led = Add(factory.CreateIndicator(flag, "button_sm"), {10, 10, 20, 20});
  EXPECT_TRUE(led.HasFlag(visual_flags::kReadOnly));
  EXPECT_FALSE(led.m_latch);
  Open();
  Click(led, {5, 5});
  EXPECT_EQ(flag.value, "0");
  flag.SetValueText("1");
  EXPECT_EQ(led.GetPosition(), 100.0f);
  EXPECT_EQ(led.GetDrawOffset(), 10);
}

}  // namespace
}  // namespace widgets_test
