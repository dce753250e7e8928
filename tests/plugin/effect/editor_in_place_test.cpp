// The feature text widgets on the real editor's panel of the effect made in the program, bound
// to variables as a control object's plugs bind them: a click on a Normal label opens a field
// over it in its font with its text, and typing and a click elsewhere (or Tab) change the label
// and remove the field; a read-only label opens nothing; a list entry drops a list of its names
// with its value marked, and a choice changes it at once; an in-place editor still open when the
// host closes the editor goes with it. Drawn with the fixed font set.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "plugin/effect/demo_editor_fixture.h"
#include "plugin/ov_vst_editor.h"
#include "plugin/ov_vst_view.h"
#include "skins/font_cache.h"
#include "skins/skin_info.h"
#include "skins/skin_manager.h"
#include "support/golden.h"
#include "widgets/feature_text.h"

namespace effect_test {
namespace {

using feature_text::ListVariable;
using feature_text::TextVariable;

// A plug's text value that counts what is written to it.
class CountingText : public TextVariable {
 public:
  using TextVariable::TextVariable;
  void SetValue(const std::string& value) override {
    ++sets;
    TextVariable::SetValue(value);
  }
  int sets = 0;
};

ListVariable& ListOf(ListVariable& list, const char* items, short value) {
  list.SetExtraData(items);
  list.SetValue(value);
  return list;
}

class EditorInPlaceTest : public DemoEditorTest {
 protected:
  CVisualOb& Panel() const { return *demo.Editor().GetView().GetContent(); }

  // A label on the panel whose Text, Style and Mode are the test's.
  CMyTextLabel2& AddLabel(const Rect& rect) {
    auto* label = new CMyTextLabel2;
    label->FindControl("Text")->Attach(&text);
    label->FindControl("Style")->Attach(&style);
    label->FindControl("Mode")->Attach(&mode);
    PlaceOnPanel(demo.Editor(), *label, rect);
    return *label;
  }
  CMyListEntry& AddEntry(const Rect& rect) {
    auto* entry = new CMyListEntry;
    entry->FindControl("List")->Attach(&ListOf(list, "Sine,Saw,Square", 1));
    entry->FindControl("Style")->Attach(&style);
    PlaceOnPanel(demo.Editor(), *entry, rect);
    return *entry;
  }
  // The panel's children of the class.
  template <class Editor>
  std::vector<Editor*> OnPanel() const {
    std::vector<Editor*> found;
    std::unique_ptr<VisualObIterator> it = Panel().NewChildIterator();
    for (it->First(); !it->IsDone(); it->Next()) {
      if (auto* editor = dynamic_cast<Editor*>(it->CurrentItem())) found.push_back(editor);
    }
    return found;
  }
  void ClickOn(CVisualOb& visual) {
    const Rect r = visual.GetRectInWindow();
    demo.Click({r.left + 6, r.top + 6});
  }
  // Empty panel, away from every widget the tests place.
  void ClickElsewhere() { demo.Click({360, 130}); }

  CountingText text{"Cutoff"};
  ListVariable style{1};  // "heading 1"
  ListVariable mode;
  ListVariable list;
};

TEST_F(EditorInPlaceTest, ANormalLabelIsEditedInPlaceAndTheFieldGoesWhenTheFocusLeaves) {
  CMyTextLabel2& label = AddLabel({40, 30, 160, 56});
  demo.Dispatch(effEditIdle);
  ClickOn(label);
  std::vector<CMyEdit2*> fields = OnPanel<CMyEdit2>();
  ASSERT_EQ(fields.size(), 1u);
  CMyEdit2& field = *fields.front();
  EXPECT_EQ(field.GetRect(), label.GetRect()) << "over the label, in the view's coordinates";
  EXPECT_EQ(field.GetWindowText(), "Cutoff");
  const SkinInfo& skin = *label.GetSkin();
  const std::shared_ptr<platform::gfx::Font> heading = skin.Manager().GetFontCache(skin.GetCategoryFont(1)).GetFont();
  EXPECT_EQ(field.GetFont()->PixelsPerEm(), heading->PixelsPerEm()) << "the label's font";
  EXPECT_EQ(platform::ui::GetFocus(), &field);

  demo.Input().Type("Low");
  demo.Dispatch(effEditIdle);
  EXPECT_TRUE(gfx_test::MatchesGolden(*demo.Editor().GetScreen()->Buffer(), "demo_in_place_edit"));
  EXPECT_EQ(text.sets, 0) << "nothing while typing";
  ClickElsewhere();
  EXPECT_EQ(text.GetValue(), "Low");
  EXPECT_EQ(label.GetText(), "Low");
  EXPECT_TRUE(OnPanel<CMyEdit2>().empty());

  // Opened again and left without typing: nothing is written.
  ClickOn(label);
  ASSERT_EQ(OnPanel<CMyEdit2>().size(), 1u);
  ClickElsewhere();
  EXPECT_EQ(text.sets, 1);
  EXPECT_TRUE(OnPanel<CMyEdit2>().empty());

  // Tab leaves it too.
  ClickOn(label);
  demo.Input().Type("High");
  demo.Input().Key(platform::ui::VK_TAB);
  demo.Dispatch(effEditIdle);
  EXPECT_EQ(label.GetText(), "High");
  EXPECT_TRUE(OnPanel<CMyEdit2>().empty());
}

TEST_F(EditorInPlaceTest, AReadOnlyLabelOpensNothing) {
  for (const bool visualReadOnly : {false, true}) {
    mode.SetValue(visualReadOnly ? 0 : 1);
    CMyTextLabel2& label = AddLabel({40, 30, 160, 56});
    label.SetFlag(visual_flags::kReadOnly, visualReadOnly);
    ClickOn(label);
    EXPECT_TRUE(OnPanel<CMyEdit2>().empty()) << visualReadOnly;
    Panel().DeleteChild(&label);
  }
}

TEST_F(EditorInPlaceTest, AListEntryDropsItsNamesAndAChoiceChangesItAtOnce) {
  CMyListEntry& entry = AddEntry({40, 30, 160, 56});
  ClickOn(entry);
  std::vector<CMyComboBox2*> combos = OnPanel<CMyComboBox2>();
  ASSERT_EQ(combos.size(), 1u);
  CMyComboBox2& combo = *combos.front();
  EXPECT_TRUE(combo.GetDroppedState());
  EXPECT_EQ(combo.GetCurSel(), 1);
  const platform::ui::MenuPopup* menu = platform::ui::TrackedMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Items().size(), 3u);
  EXPECT_EQ(menu->Items()[0].text, "Sine");
  EXPECT_EQ(menu->Items()[2].text, "Square");

  const Rect square = menu->ItemRect(2);
  demo.Click({square.left + 4, static_cast<std::int32_t>(square.top + square.Height() / 2)});
  EXPECT_EQ(list.GetValue(), 2);
  EXPECT_EQ(entry.GetValue(), 2);
  ASSERT_EQ(OnPanel<CMyComboBox2>().size(), 1u) << "open until the focus leaves";
  ClickElsewhere();
  EXPECT_TRUE(OnPanel<CMyComboBox2>().empty());
}

TEST_F(EditorInPlaceTest, AnInPlaceEditorOpenWhenTheHostClosesTheEditorGoesWithIt) {
  CMyTextLabel2& label = AddLabel({40, 30, 160, 56});
  ClickOn(label);
  demo.Input().Type("Gone");
  demo.Dispatch(effEditIdle);
  ASSERT_EQ(OnPanel<CMyEdit2>().size(), 1u);
  demo.Dispatch(effEditClose);
  EXPECT_EQ(text.sets, 0) << "a text not committed is dropped";

  ASSERT_TRUE(demo.OpenEditor());
  CMyListEntry& again = AddEntry({40, 70, 160, 96});
  ClickOn(again);
  ASSERT_EQ(OnPanel<CMyComboBox2>().size(), 1u);
  ASSERT_NE(platform::ui::TrackedMenu(), nullptr);
  demo.Dispatch(effEditClose);
  EXPECT_EQ(platform::ui::TrackedMenu(), nullptr);
}

}  // namespace
}  // namespace effect_test
