// The widgets the factory makes for parameter editors and modules.

#include "widgets/widget_visual_factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "document/param_msg_map.h"
#include "gui/gui_fixtures.h"
#include "gui/layout_groups.h"
#include "platform/gfx/colour.h"
#include "support/test_parameter.h"
#include "widgets/bitmap_fixture.h"
#include "widgets/buttons.h"
#include "widgets/feature_text.h"
#include "widgets/param_controls.h"
#include "widgets/text_label.h"

namespace widgets_test {
namespace {

using test_support::TestParameter;

class WidgetVisualFactoryTest : public BitmapFixture {
 protected:
  WidgetVisualFactoryTest() {
    // Two frames of 10 by 10, one above the other: dark for off in rows 0 to 9, green for on in
    // rows 10 to 19.
    WriteImage("button_sm", 10, 20, [](int, int y) { return y < 10 ? 0xFF202020u : 0xFF20E020u; },
               "type knob\nframe_size 10 10\nmouse_response click\n");
  }
  // The cast is unchecked, so this is only for factory calls that make a CMyBmpCtrl, as the toggle
  // and the indicator do. The window takes the control, which is why no unique_ptr holds it here.
  CMyBmpCtrl& Add(CVisualOb* made, Rect rect) {
    made->SetRect(rect);
    window.AddChild(made, false);
    return *static_cast<CMyBmpCtrl*>(made);
  }
  // The group's part of the class; throws when it has none.
  template <class Part>
  static Part& PartOf(CVisualOb& group) {
    // Finds the first child of the class, which is enough for groups with one part of each kind.
    // Throwing ends the test instead of letting it go on with a null reference.
    if (auto* part = gui_test::FirstChildOf<Part>(group)) return *part;
    throw std::logic_error("no such part");
  }
  WidgetVisualFactory factory;
  TestParameter flag{PT_BOOL, "", "0"};
};

// Used as a mask, so an editor may carry further flags without failing the check.
constexpr VisualObFlags kEditorFlags = visual_flags::kFillCellWidth | visual_flags::kTemporary;

TEST_F(WidgetVisualFactoryTest, AFileNamesFieldHasABrowseButtonBesideIt) {
  TestParameter file{PT_TEXT, "", "loop.wav"};
  file.extension = "sf2";
  // The second argument decides, not the parameter: even with an extension set, false gives a bare
  // field.
  const std::unique_ptr<CVisualOb> alone(factory.CreateEditBox(file, false));
  EXPECT_NE(dynamic_cast<CMyEdit*>(alone.get()), nullptr);

  const std::unique_ptr<CVisualOb> group(factory.CreateEditBox(file, true));
  ASSERT_NE(dynamic_cast<CGroup*>(group.get()), nullptr);
  EXPECT_EQ(group->GetFlags() & kEditorFlags, kEditorFlags);
  // Giving the group a rect lays out its parts; the comparison of left edges below means nothing
  // before that.
  group->SetRect({0, 0, 300, 40});
  auto& field = PartOf<CMyEdit>(*group);
  auto& browse = PartOf<CMyBrowseButton>(*group);
  EXPECT_LT(field.GetRect().left, browse.GetRect().left) << "side by side, the field first";
  EXPECT_EQ(field.GetTabOrder(), 1);
  EXPECT_EQ(field.GetFlags() & kEditorFlags, kEditorFlags);
  EXPECT_EQ(field.GetParameter(), &file);
  EXPECT_EQ(browse.GetTabOrder(), 2);
  EXPECT_EQ(browse.GetParameter(), &file);
  EXPECT_EQ(browse.GetExtension(), "sf2");
}

TEST_F(WidgetVisualFactoryTest, AKnobEditorShowsTheValueOfARowItOwns) {
  SetDocumentVisualFactory(&factory);
  TestParameter value{kHostedPluginValue, "", "0.25"};
  std::unique_ptr<CVisualOb> group(factory.CreateKnobEditor(value));
  ASSERT_NE(dynamic_cast<CGroup*>(group.get()), nullptr);
  EXPECT_EQ(group->GetFlags() & kEditorFlags, kEditorFlags);
  group->SetRect({0, 0, 200, 60});
  auto& knob = PartOf<CMyBmpCtrl>(*group);
  auto& label = PartOf<CMyTextLabel>(*group);
  EXPECT_LT(knob.GetRect().left, label.GetRect().left);
  EXPECT_EQ(knob.GetTabOrder(), 1);
  EXPECT_TRUE(knob.HasFlag(visual_flags::kTemporary));
  EXPECT_EQ(label.GetText(), "0.25");
  // The label is not bound to the value itself but to a row that has the value as its target. A
  // change travels from the value through the row to the label, as the "0.5" below shows.
  auto* row = dynamic_cast<ParamMsgMap*>(label.GetParameter());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetTarget(), &value);
  value.SetValueText("0.5");
  EXPECT_EQ(label.GetText(), "0.5");
  group.reset();  // the row goes after the label that watched it
  // With the group gone, this change must not reach the deleted row or label.
  value.SetValueText("0.75");
  // The factory is a member of the fixture, so the global pointer must not outlive the test.
  SetDocumentVisualFactory(nullptr);
}

TEST_F(WidgetVisualFactoryTest, AListEntryTakesTheListAndTheStyleItIsGiven) {
  // The list and the style are declared before the entry, so they are destroyed after it and the
  // entry does not outlast what it is attached to.
  feature_text::ListVariable list(2);
  list.SetExtraData("Off,On,Auto");
  feature_text::ListVariable style(4);
  const std::unique_ptr<CVisualOb> made(factory.CreateListEntry(list, style));
  auto* entry = dynamic_cast<CMyListEntry*>(made.get());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetValue(), 2);
  EXPECT_EQ(entry->GetStyle(), 4);
  // The entry follows the variable after it was made; it did not just take the value 2 at
  // creation.
  list.SetValue(0);
  EXPECT_EQ(entry->GetValue(), 0);
}

TEST_F(WidgetVisualFactoryTest, AToggleButtonFlipsItsParameterAtEachPress) {
  CMyBmpCtrl& toggle = Add(factory.CreateToggleButton(flag, "button_sm"), {10, 10, 20, 20});
  EXPECT_TRUE(toggle.HasFlag(visual_flags::kTemporary));
  EXPECT_TRUE(toggle.m_latch);
  Open();
  Click(toggle, {5, 5});
  EXPECT_EQ(flag.value, "1") << "stays after the release";
  // The on value puts the control at the far end of its range, 100.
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
  // Read-only stops the user's presses, not the parameter: a value set from code still moves the
  // indicator.
  flag.SetValueText("1");
  EXPECT_EQ(led.GetPosition(), 100.0f);
  // One frame height down the image, which selects the lit frame.
  EXPECT_EQ(led.GetDrawOffset(), 10);
}

TEST_F(WidgetVisualFactoryTest, AValueLabelFollowsTheDisplayText) {
  TestParameter list{PT_ENUM, "Low,High", "1"};
  const std::unique_ptr<CVisualOb> made(factory.CreateValueLabel(list));
  auto* label = dynamic_cast<CMyTextLabel*>(made.get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetFlags() & (visual_flags::kFillCellWidth | visual_flags::kTemporary),
            visual_flags::kFillCellWidth | visual_flags::kTemporary);
  // Compared as a whole, not as a mask: any other label flag would fail.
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
  // Read while the flag is "0", to be compared with the on colour at the end.
  const platform::gfx::ColourRef off = button->GetTextColour();
  Open();
  Click(*button, {5, 5});
  EXPECT_EQ(flag.value, "0");
  // The value ends where it began, so only the count shows that the click reached the parameter.
  EXPECT_EQ(flag.sets, 2) << "1 at the press, 0 at the release";
  flag.SetValueText("1");
  EXPECT_EQ(button->GetTextColour(), platform::gfx::Rgb(255, 255, 0));
  EXPECT_NE(off, button->GetTextColour());
}

}  // namespace
}  // namespace widgets_test
