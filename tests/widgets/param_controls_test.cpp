// The window controls bound to a parameter, with the default skin's fonts, on a window of the
// headless screen: what each shows of its parameter and what a user's choice, typing, step or
// drag sends; the editors the visual factory makes of them; a commit whose notice deletes the
// panel it came from; and how they look.

#include "widgets/param_controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/gui_fixtures.h"
#include "gui/layout_groups.h"
#include "platform/ui/menu.h"
#include "skins/skin_info.h"
#include "skins/skin_manager.h"
#include "support/golden.h"
#include "support/test_parameter.h"
#include "widgets/bitmap_fixture.h"
#include "widgets/widget_visual_factory.h"

namespace widgets_test {
namespace {

using platform::ui::VK_DOWN;
using platform::ui::VK_END;
using platform::ui::VK_HOME;
using platform::ui::VK_RETURN;
using platform::ui::VK_TAB;
using platform::ui::VK_UP;
using test_support::TestParameter;

// A parameter whose normalised value is its own, not its text's.
class NormalisedParameter : public TestParameter {
 public:
  // The text value of the base class stays "0" and plays no part; what a track bar reads and
  // writes is the separate number below.
  NormalisedParameter() : TestParameter(PT_DOUBLE, "", "0") {}
  float GetValueNormalised() const override { return normalised; }
  // Stores the number unchecked, so NaN, -3 and 7 reach the control as they are and the control
  // has to limit them. The notice comes last because listeners read the value back when they hear
  // it.
  void SetValueNormalised(float value) override {
    normalised = value;
    ++sets;
    NotifyValueChanged();
  }
  float normalised = 0.0f;
};

// Expected sizes are worked out from the character size of the edit font, so they hold for
// whatever measures that font has.
platform::gfx::Size EditChars() { return SkinManager::BuiltInSkin().FindFont(kEditFontCategory).GetCharSize(); }

class ParamControlsTest : public BitmapFixture {
 protected:
  ParamControlsTest() { window.skin = &SkinManager::BuiltInSkin(); }

  // A control of the factory (or any) at its preferred size with the top left at the point.
  template <class Control = CVisualOb>
  Control& AddAt(CVisualOb* made, Point at, CVisualOb* parent = nullptr) {
    // The size is asked for before the control has a parent, so it must not depend on the window.
    const Point size = made->GetPreferredSize();
    made->SetRect({at.x, at.y, at.x + size.x, at.y + size.y});
    (parent != nullptr ? *parent : window).AddChild(made, false);
    return *dynamic_cast<Control*>(made);
  }
  template <class Control>
  static Control& Part(CVisualOb& group) {
    // Looks for the first child of the type and throws when there is none, so a test stops there
    // instead of going on with a null pointer.
    if (auto* part = gui_test::FirstChildOf<Control>(group)) return *part;
    throw std::logic_error("no such part");
  }
  // The combo box's list dropped by a click, the item chosen, the choice delivered.
  void Choose(CMyCombobox& combo, std::size_t item) {
    Click(combo, {5, 5});
    // A failed ASSERT in a helper returns from the helper alone; the calling test goes on, with
    // the failure recorded.
    ASSERT_TRUE(screen.ChooseMenuPosition(item));
    screen.Pump();
  }
  // The tip of the control after the pointer rested on it.
  std::string TipOver(CVisualOb& control) {
    // Empties the text left by an earlier tip, so that a control showing none gives an empty
    // string and not the old words.
    platform::ui::ToolTipText().clear();
    const Rect r = control.GetRectInWindow();
    screen.Move(r.left + 3, r.top + 3);
    // The move is delivered before the clock is stepped, so that the rest is counted from the
    // pointer's new place; the step then goes 100 past the delay.
    screen.Pump();
    screen.Step(platform::ui::kToolTipDelay + 100);
    screen.Pump();
    return platform::ui::ToolTipText();
  }

  WidgetVisualFactory factory;
};

// ---- The drop-down list

TEST_F(ParamControlsTest, AComboBoxOffersTheListAndSendsTheChosenItemsValue) {
  // An item without a number takes the one after its predecessor's: All is -1, so "1" has the
  // value 0 and "2" the value 1. The labels thus differ from the values, and the value "0" selects
  // the item at index 1, labelled "1".
  TestParameter channel{PT_ENUM, "All=-1,1,2", "0"};
  channel.hint = "MIDI channel";
  auto& combo = AddAt<CMyCombobox>(factory.CreateListEditor(channel, 4), {10, 10});
  Open();
  EXPECT_EQ(TipOver(combo), "MIDI channel");
  ASSERT_EQ(combo.GetCount(), 3);
  const std::vector<std::pair<std::string, int>> items{{"All", -1}, {"1", 0}, {"2", 1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(combo.GetLBText(i), items[static_cast<std::size_t>(i)].first);
    EXPECT_EQ(combo.GetItemData(i), items[static_cast<std::size_t>(i)].second);
  }
  EXPECT_EQ(combo.GetCurSel(), 1);

  Choose(combo, 2);
  // The item at index 2 is labelled "2" but sends its value, 1.
  EXPECT_EQ(channel.value, "1");
  EXPECT_EQ(channel.sets, 1);
  channel.SetValueText("7");
  EXPECT_EQ(combo.GetCurSel(), 0) << "an unlisted value selects the first";
  channel.SetValueText("0");
  // The values here are 9, 10, 0 and 1, so the value 0 moves from index 1 to index 2. The
  // selection has to be found again by value, as keeping the index would select "None".
  channel.list = "Omni=9,None,A=0,B";
  // The list was assigned as a plain field, which tells nobody, so the notice is sent by hand.
  channel.NotifyListChanged();
  ASSERT_EQ(combo.GetCount(), 4);
  EXPECT_EQ(combo.GetCurSel(), 2) << "the value stays selected in the new list";

  // Made a listener of the parameter too, as a list entry's panel does, it stops listening when
  // it goes.
  channel.AddListener(&combo);
  window.DeleteChild(&combo);
  channel.SetValueText("1");  // tells nobody that has gone
}

TEST_F(ParamControlsTest, AComboBoxFillsAtMostItsLimitFromAHugeRange) {
  // In a range from 0 each value is also its index. The value 5000 lies past the filled items and
  // falls back to the first, while 4095 is still found at index 4095.
  TestParameter huge{PT_ENUM, "range 0,2000000000", "5000"};
  auto& combo = AddAt<CMyCombobox>(factory.CreateListEditor(huge, 4), {10, 10});
  Open();
  EXPECT_EQ(combo.GetCount(), CMyCombobox::kMaxItems);
  EXPECT_EQ(combo.GetCurSel(), 0);
  huge.SetValueText("4095");
  EXPECT_EQ(combo.GetCurSel(), 4095);
}

TEST_F(ParamControlsTest, AComboBoxWithoutAParameterStaysEmptyAndSendsNothing) {
  auto& combo = Place<CMyCombobox>({10, 10, 60, 30});
  Open();
  EXPECT_EQ(combo.GetCount(), 0);
  EXPECT_FALSE(combo.HasFlag(visual_flags::kHasToolTip));
  // Gives the list one item to choose, so the choice runs its whole course with no parameter to
  // send to.
  combo.AddString("loose");
  Choose(combo, 0);
  EXPECT_EQ(combo.GetCurSel(), 0);
}

TEST_F(ParamControlsTest, AComboBoxsWindowIsItsFieldWithTheOpenListBelow) {
  TestParameter mode{PT_ENUM, "Forward,Backward,Random", "0"};
  auto& combo = AddAt<CMyCombobox>(factory.CreateListEditor(mode, 5), {10, 10});
  const platform::gfx::Size c = EditChars();
  EXPECT_EQ(combo.GetPreferredSize(), (Point{5 * c.cx, c.cy + 8}));
  Open();
  EXPECT_EQ(combo.GetRectInParent().left, 10);
  EXPECT_EQ(combo.GetRectInParent().Height(), combo.FieldHeight());
  // The height asked for is split: the window keeps just the field's height, and the list gets the
  // height asked for plus kListHeight, less the field's.
  EXPECT_EQ(combo.ListHeight(), c.cy + 8 + CMyCombobox::kListHeight - combo.FieldHeight());
  // A rect 20 high gives a window from 50 to 50 + FieldHeight(), and a list of 20 + kListHeight -
  // FieldHeight().
  combo.SetRect({30, 50, 90, 70});
  EXPECT_EQ(combo.GetRectInParent(), (Rect{30, 50, 90, 50 + combo.FieldHeight()}));
  EXPECT_EQ(combo.ListHeight(), 20 + CMyCombobox::kListHeight - combo.FieldHeight());

  auto& eight = AddAt<CMyCombobox>(factory.CreateComboBox(mode, 8), {100, 10});
  // This box is added after the window was opened, so it has to be opened by itself.
  eight.Open();
  EXPECT_EQ(eight.ListHeight(), platform::ui::MenuHeightFor(8));
  EXPECT_EQ(eight.GetPreferredSize().x, ComboWidthInChars(mode.list) * c.cx);
}

// ---- The text field

class EditTest : public ParamControlsTest {
 protected:
  // Two fields with tab orders 1 and 2 give the focus somewhere to go and let it wrap round from
  // the second to the first. The parameters are members of this fixture, so they are destroyed
  // before the inherited window and the fields in it.
  EditTest() {
    first.hint = "the first";
    field = &AddAt<CMyEdit>(factory.CreateEditBox(first, false), {10, 10});
    field->SetTabOrder(1);
    other = &AddAt<CMyEdit>(factory.CreateEditBox(second, false), {10, 40});
    other->SetTabOrder(2);
    Open();
  }
  TestParameter first{PT_DOUBLE, "", "1.00"};
  TestParameter second{PT_TEXT, "", "abc"};
  CMyEdit* field = nullptr;
  CMyEdit* other = nullptr;
};

TEST_F(EditTest, TypingThenTabSendsTheTextWhenTheFocusLeaves) {
  EXPECT_EQ(field->GetWindowText(), "1.00");
  Click(*field, {4, 4});
  // The click selected the whole text, so typing replaces "1.00" instead of adding to it.
  screen.Type("-2.5");
  EXPECT_EQ(field->GetWindowText(), "-2.5") << "the click that brought the focus selected all";
  EXPECT_EQ(first.sets, 0) << "nothing while typing";
  screen.Key(VK_TAB);
  EXPECT_EQ(first.value, "-2.5");
  EXPECT_EQ(first.sets, 1);
  EXPECT_EQ(platform::ui::GetFocus(), other);
  EXPECT_EQ(CVisualOb::FocusObject, other);

  // The focus wraps from the second field back to the first, which takes the typing below without
  // a click.
  screen.Key(VK_TAB);
  EXPECT_EQ(second.sets, 0) << "leaving without typing sends nothing";
  EXPECT_EQ(platform::ui::GetFocus(), field);
  screen.Type("3");
  // Return commits like Tab and also moves the focus on.
  screen.Key(VK_RETURN);
  EXPECT_EQ(first.value, "3");
  EXPECT_EQ(platform::ui::GetFocus(), other);
}

TEST_F(EditTest, ANewValueShowsAndACommitIsCutAtItsLimit) {
  first.SetValueText("4.25");
  EXPECT_EQ(field->GetWindowText(), "4.25");
  // A text that came from the parameter does not count as a change by the user, so leaving the
  // field would not send it back.
  EXPECT_FALSE(field->HasChanged());
  // Longer than the limit, with a last byte that is no 'x', so the expected text of nothing but
  // 'x' also shows that the end was cut off.
  field->SetWindowText(std::string(300, 'x') + "\xFF");
  field->CommitText();
  EXPECT_EQ(first.value, std::string(CMyEdit::kMaxCommit, 'x'));
  // The field shows the shortened text after the commit, so it and the parameter agree.
  EXPECT_EQ(field->GetWindowText(), first.value);
}

TEST_F(EditTest, AReadOnlyParameterMakesTheFieldReadOnlyUntilItIsEditable) {
  first.editable = false;
  // The flag is a plain field of the test parameter, so the change has to be announced by hand
  // here and again when it is turned back.
  first.NotifyEditableChanged();
  EXPECT_TRUE(field->IsReadOnly());
  EXPECT_TRUE(field->HasFlag(visual_flags::kReadOnly));
  Click(*field, {4, 4});
  screen.Type("9");
  screen.Key(VK_TAB);
  EXPECT_EQ(first.sets, 0);
  EXPECT_EQ(field->GetWindowText(), "1.00");
  first.editable = true;
  first.NotifyEditableChanged();
  EXPECT_FALSE(field->IsReadOnly());
  EXPECT_FALSE(field->HasFlag(visual_flags::kReadOnly));
}

TEST_F(EditTest, TheFieldsAreAsWideAsTheirCharactersAndShowTheHintAsTheirTip) {
  const platform::gfx::Size c = EditChars();
  EXPECT_EQ(field->GetPreferredSize(), (Point{10 * c.cx + 2, c.cy}));
  EXPECT_TRUE(field->HasFlag(visual_flags::kFillCellWidth | visual_flags::kTemporary));
  // An edit made from a data type alone has a width of its own: 6 characters for text and 4 for a
  // double, each plus 2 pixels, against the 10 characters of the factory's field above.
  for (const auto& [kind, chars] : {std::pair{PT_TEXT, 6}, std::pair{PT_DOUBLE, 4}}) {
    CMyEdit automatic(kind);
    EXPECT_EQ(automatic.GetPreferredSize().x, chars * c.cx + 2) << kind;
  }
  EXPECT_EQ(TipOver(*field), "the first");
}

// ---- The spin button

TEST_F(ParamControlsTest, ARangeEditorStepsItsFieldAndSendsEachStep) {
  // One below the maximum, so the first step reaches 16 and the second meets the end of the range.
  TestParameter pattern{PT_ENUM, "range 1,16", "15"};
  auto& group = AddAt<CGroup>(factory.CreateRangeEditor(pattern), {10, 10});
  auto& field = Part<CMyEdit>(group);
  auto& spin = Part<CMySpinButtonCtrl>(group);
  EXPECT_EQ(field.GetTabOrder(), 1);
  EXPECT_TRUE(group.HasFlag(visual_flags::kFillCellWidth | visual_flags::kTemporary));
  Open();
  EXPECT_EQ(spin.GetBuddy(), &field);
  EXPECT_TRUE(spin.IsWindowEnabled());
  Click(spin, {3, 2});  // the upper arrow
  EXPECT_EQ(pattern.value, "16");
  EXPECT_EQ(field.GetWindowText(), "16");
  Click(spin, {3, 2});
  EXPECT_EQ(pattern.value, "16") << "the range ends at the maximum";
  // The key goes to the field with the focus, not to the spin button, and still steps the value
  // down.
  field.TakeFocus();
  screen.Key(VK_DOWN);
  EXPECT_EQ(pattern.value, "15");

  pattern.editable = false;
  pattern.NotifyEditableChanged();
  EXPECT_FALSE(spin.IsWindowEnabled());
  EXPECT_TRUE(field.IsReadOnly());
  // The steps above have already been counted, so the test compares with the count so far instead
  // of with zero.
  const int sets = pattern.sets;
  Click(spin, {3, 2});
  EXPECT_EQ(pattern.sets, sets);
}

TEST_F(ParamControlsTest, ASpinButtonWithoutAParameterCountsFromOneTo128) {
  auto& field = Place<CMyEdit>({10, 10, 40, 26}, PT_ENUM);
  auto& spin = Place<CMySpinButtonCtrl>({42, 10, 60, 30});
  // The buddy is where the count shows, and with no parameter its text is the one thing that can
  // be checked.
  spin.SetBuddyEdit(&field);
  Open();
  EXPECT_EQ(field.GetWindowText(), "1");
  spin.Step(-1);
  EXPECT_EQ(field.GetWindowText(), "1");
  // From 1 it takes 127 steps to reach 128, so 200 steps run well past the end.
  for (int i = 0; i < 200; ++i) spin.Step(1);
  EXPECT_EQ(field.GetWindowText(), "128");
  EXPECT_EQ(spin.GetPreferredSize(), (Point{std::max(EditChars().cx, 18), std::max(EditChars().cy, 20)}));
}

// ---- The track bar

TEST_F(ParamControlsTest, ATrackBarShowsTheNormalisedValueUpsideDownAndSendsItsEnds) {
  // The bar has 0 at its top and 100 at its bottom, so the position is 100 less the value in
  // rounded hundredths: 0.25 gives 75, 0.996 rounds to 100 and gives 0, 0.994 rounds to 99 and
  // gives 1. Values outside 0 to 1 stop at the nearer end, and NaN goes to the bottom.
  NormalisedParameter level;
  auto& bar = Place<CMySliderCtrl>({10, 10, 40, 66});
  bar.SetParameter(&level);
  Open();
  const struct {
    float value;
    int position;
  } cases[] = {{0.25f, 75}, {0.0f, 100}, {1.0f, 0}, {0.996f, 0}, {0.994f, 1}, {NAN, 100}, {-3.0f, 100}, {7.0f, 0}};
  for (const auto& c : cases) {
    level.SetValueNormalised(c.value);
    EXPECT_EQ(bar.GetPos(), c.position) << c.value;
  }
  bar.TakeFocus();
  // Home moves to position 0, the top, which is the full value; End moves to the bottom, which is
  // zero.
  screen.Key(VK_HOME);
  EXPECT_FLOAT_EQ(level.normalised, 1.0f);
  screen.Key(VK_END);
  EXPECT_FLOAT_EQ(level.normalised, 0.0f);
  // One step up from the bottom goes from position 100 to 99, which is 0.01.
  screen.Key(VK_UP);
  EXPECT_FLOAT_EQ(level.normalised, 0.01f);
  EXPECT_EQ(bar.GetPreferredSize(), (Point{30, 56}));
}

// ---- A commit that deletes its panel

// Deletes the panel at the parameter's first value notice, as a rebuild of the panel would.
class PanelRemover : public Notifiable {
 public:
  // Holds a reference to the caller's pointer, not a copy, so the test can see from its own
  // variable that the panel went.
  PanelRemover(CVisualOb& window, CVisualOb*& panel) : m_window(window), m_panel(panel) {}
  void OnNotify(Notifier*, int code, void*) override {
    if (code != notify_code::kValueChanged || m_panel == nullptr) return;
    // The pointer is cleared before the delete starts, so a further value notice, even one sent
    // during the delete, finds null and does not delete twice.
    m_window.DeleteChild(std::exchange(m_panel, nullptr));
  }

 private:
  CVisualOb& m_window;
  CVisualOb*& m_panel;
};

// Each way of committing sends its value from inside the control's own input handler, and the
// notice deletes the panel holding that control. The handler then still has to return through the
// control, so its memory must last until then.
TEST_F(ParamControlsTest, ACommitWhoseNoticeDeletesThePanelLeavesTheControlUntilItsHandlerReturns) {
  enum class Commit { typedAndTab, spinStep, comboChoice };
  for (const Commit commit : {Commit::typedAndTab, Commit::spinStep, Commit::comboChoice}) {
    TestParameter value{PT_ENUM, "range 1,9", "1"};
    // Declared as a pointer to the base class because the remover needs a reference to exactly
    // that type of pointer.
    CVisualOb* panel = &Place<gui_test::Group>({0, 0, 120, 60});
    CVisualOb& editor = AddAt(commit == Commit::comboChoice ? factory.CreateListEditor(value, 3) : factory.CreateRangeEditor(value),
                              {10, 10}, panel);
    PanelRemover remover(window, panel);
    value.AddListener(&remover);
    Open();
    switch (commit) {
      case Commit::typedAndTab:
        Click(Part<CMyEdit>(editor), {3, 3});
        screen.Type("7");
        screen.Key(VK_TAB);
        break;
      case Commit::spinStep: Click(Part<CMySpinButtonCtrl>(editor), {3, 2}); break;
      // Item 3 of the range 1 to 9 is the value 4, so like the typed 7 and the step to 2 it
      // differs from the starting "1" and causes a notice.
      case Commit::comboChoice: Choose(dynamic_cast<CMyCombobox&>(editor), 3); break;
    }
    EXPECT_EQ(panel, nullptr) << static_cast<int>(commit);
    EXPECT_NE(value.value, "1") << static_cast<int>(commit);
    // Lets work put off until after the handler run now, while the parameter and the remover still
    // exist.
    screen.Pump();
    value.RemoveListener(&remover);
  }
}

// ---- The look

TEST_F(ParamControlsTest, EachControlWithTheDefaultSkin) {
  TestParameter wave{PT_ENUM, "Sine,Saw,Square", "1"};
  TestParameter cutoff{PT_DOUBLE, "", "8.00"};
  TestParameter locked{PT_TEXT, "", "read only"};
  locked.editable = false;
  TestParameter pattern{PT_ENUM, "range 1,16", "4"};
  NormalisedParameter level;
  // Set before the bar is bound and without a notice, so the bar has to read the value when it
  // gets its parameter.
  level.normalised = 0.25f;
  AddAt(factory.CreateListEditor(wave, 6), {8, 8});
  AddAt(factory.CreateEditBox(cutoff, false), {8, 40});
  // Shows the same parameter as the field above it, so the picture has one value both without and
  // with the focus.
  auto& focused = AddAt<CMyEdit>(factory.CreateEditBox(cutoff, false), {8, 64});
  AddAt(factory.CreateEditBox(locked, false), {8, 88});
  AddAt(factory.CreateRangeEditor(pattern), {8, 116});
  auto& bar = Place<CMySliderCtrl>({180, 8, 210, 64});
  bar.SetParameter(&level);
  Open();
  // Done after everything is open, so the picture has the focus and the selected text in this
  // field.
  Click(focused, {3, 3});
  screen.Pump();
  EXPECT_TRUE(gfx_test::MatchesGolden(screen.Snapshot(), "widgets_param_controls"));
}

}  // namespace
}  // namespace widgets_test
