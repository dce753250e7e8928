// The widgets the factory makes for parameter editors and modules.

#include "widgets/widget_visual_factory.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/colour.h"
#include "support/test_parameter.h"
#include "widgets/bitmap_fixture.h"
#include "widgets/text_label.h"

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

TEST_F(WidgetVisualFactoryTest, AValueLabelFollowsTheDisplayText) {
  TestParameter list{PT_ENUM, "Low,High", "1"};
  const std::unique_ptr<CVisualOb> made(factory.CreateValueLabel(list));
  auto* label = dynamic_cast<CMyTextLabel*>(made.get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetFlags() & (visual_flags::kFillCellWidth | visual_flags::kTemporary),
            visual_flags::kFillCellWidth | visual_flags::kTemporary);
  EXPECT_EQ(label->GetLabelFlags(), label_flags::kTransparent);
  EXPECT_EQ(label->GetText(), "High");
  list.SetValueText("0");
  EXPECT_EQ(label->GetText(), "Low");
}

TEST_F(WidgetVisualFactoryTest, ATextButtonPressesItsParameterAndShowsIt) {
  CVisualOb* made = factory.CreateTextButton(flag, "Kick");
  auto* button = dynamic_cast<CMyTextButton*>(made);
  ASSERT_NE(button, nullptr);
  made->SetRect({10, 10, 50, 26});
  window.AddChild(made, false);
  EXPECT_TRUE(button->HasFlag(visual_flags::kTemporary));
  EXPECT_EQ(button->GetText(), "Kick");
  EXPECT_FALSE(button->m_latch);
  const platform::gfx::ColourRef off = button->GetTextColour();
  Open();
  Click(*button, {5, 5});
  EXPECT_EQ(flag.value, "0");
  EXPECT_EQ(flag.sets, 2) << "1 at the press, 0 at the release";
  flag.SetValueText("1");
  EXPECT_EQ(button->GetTextColour(), platform::gfx::Rgb(255, 255, 0));
  EXPECT_NE(off, button->GetTextColour());
}

}  // namespace
}  // namespace widgets_test
