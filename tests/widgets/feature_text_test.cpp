// The feature text widgets on a window of the headless screen: the features each publishes, the
// widget factory by kind, how a label sizes and draws itself by its Style's category (inset,
// centred or right-aligned, filled only with a background; a Style out of range is "normal"),
// what repaints it, which press it captures, and the in-place field and list on their own:
// pulling, committing, selecting and choosing through their variables. Drawn with the fixed font
// set.

#include "widgets/feature_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/document_services.h"
#include "gui/gui_fixtures.h"
#include "platform/gfx/colour.h"
#include "platform/ui/headless.h"
#include "skins/font_cache.h"
#include "skins/skin_info.h"
#include "skins/skin_manager.h"
#include "support/golden.h"
#include "widgets/bitmap_control2.h"
#include "widgets/buttons.h"
#include "widgets/text_fixture.h"
#include "widgets/widget_factory.h"

namespace widgets_test {
namespace {

using feature_text::ListVariable;
using feature_text::TextVariable;
using platform::gfx::PixelOf;

// "heading 1" centred on a dark blue background, "heading 2" right-aligned in yellow without
// one; the other categories are the built-in skin's.
constexpr const char* kStyledSettings =
    "FONT_CATEGORY \"heading 1\"\nfont-size 16\nfont-color #FFFFFF\nbackground-color #800000\ntext-align center\n"
    "FONT_CATEGORY \"heading 2\"\nfont-size 14\nfont-color #00FFFF\ntext-align right\n";
// Blue is in the high byte, here as in the settings text: 800000 is the dark blue and 00FFFF the
// yellow.
constexpr std::uint32_t kHeadingBackground = PixelOf(0x800000);

// Widgets hold plain pointers to the variables they are attached to, so the fixture owns the
// variables through unique_ptr: the vectors may grow without moving them. Tests then change a
// variable and look at what its widget shows, or act on the widget and read the variable.
class FeatureTextTest : public TextFixture {
 protected:
  // The settings are written before the SkinInfo for that folder is made, and the window gets the
  // skin before a test adds its widgets.
  FeatureTextTest() {
    folder.WriteText("Styled/global.txt", kStyledSettings);
    styled = std::make_unique<SkinInfo>(&manager, "Styled", 1);
    window.skin = styled.get();
  }
  // A label at the rect with the text in the style.
  template <class Label = CMyTextLabel2>
  Label& AddLabel(const Rect& rect, const char* shown, short category, CVisualOb* parent = nullptr) {
    auto* label = new Label;
    label->SetRect(rect);
    (parent != nullptr ? *parent : window).AddChild(label, false);
    Bind(*label, "Text", texts.emplace_back(std::make_unique<TextVariable>(shown)));
    // This appends to lists, so right after AddLabel the label's Style variable is lists.back().
    // Tests rely on that, and a call of List() in between would change it.
    Bind(*label, "Style", lists.emplace_back(std::make_unique<ListVariable>(category)));
    return *label;
  }
  template <class Variable>
  static Variable& Bind(has_features& widget, const char* feature, std::unique_ptr<Variable>& variable) {
    // A widget without the named feature is skipped and the variable stays unattached, such as
    // "Text" on a CMyListEntry, which publishes only its list and style.
    if (generic_control* control = widget.FindControl(feature)) control->Attach(variable.get());
    return *variable;
  }
  ListVariable& List(const char* items, short value) {
    // The reference stays valid when lists grows, because it names the variable on the heap and
    // not the vector's element.
    ListVariable& list = *lists.emplace_back(std::make_unique<ListVariable>(value));
    list.SetExtraData(items);
    return list;
  }
  // Expected sizes are measured with the styled skin's own font for the category, so they follow
  // the font set and are not fixed numbers.
  const FontCache& Font(short category) { return manager.GetFontCache(styled->GetCategoryFont(category)); }

  std::unique_ptr<SkinInfo> styled;
  std::vector<std::unique_ptr<TextVariable>> texts;
  std::vector<std::unique_ptr<ListVariable>> lists;
};

// ---- Features and kinds

TEST_F(FeatureTextTest, EachWidgetPublishesItsFeatures) {
  struct Feature {
    std::string name;
    int dataType;
    std::string text;
    bool relay;
  };
  const Feature text{"Text", feature_type::kText, "", true};
  const Feature style{"Style", feature_type::kList, std::string(kFontCategoryList), false};
  const Feature list{"List", feature_type::kList, "", true};
  CMyTextLabel2 label;
  CMyListEntry entry;
  CMyEdit2 edit;
  CMyComboBox2 combo;
  const struct {
    has_features& widget;
    std::vector<Feature> features;
  } cases[] = {
      {label, {text, style, {"Mode", feature_type::kList, "Normal,Read-Only", false}}},
      {entry, {list, style}},
      {edit, {text, style}},
      {combo, {list, style}},
  };
  for (const auto& c : cases) {
    std::size_t index = 0;
    FeatureInfo info;
    // GetFeature ends the walk by answering false for the first index past the last feature.
    for (; c.widget.GetFeature(static_cast<int>(index), info); ++index) {
      // A widget with too many features stops here, before the expected vector is read past its
      // end; one with too few is caught by the count after the loop.
      ASSERT_LT(index, c.features.size());
      const Feature& expected = c.features[index];
      EXPECT_EQ(info.name, expected.name);
      EXPECT_EQ(info.dataType, expected.dataType) << expected.name;
      EXPECT_EQ(info.text, expected.text) << expected.name;
      EXPECT_EQ(info.relay, expected.relay) << expected.name;
      EXPECT_NE(info.control, nullptr) << expected.name;
    }
    EXPECT_EQ(index, c.features.size());
  }
  // The whole flag word is compared, so a flag added to or dropped from a widget's defaults fails
  // here.
  EXPECT_EQ(label.GetFlags(), 0x9B0u);
  EXPECT_EQ(entry.GetFlags(), 0x9B0u);
  EXPECT_EQ(edit.GetFlags(), 0x10010u);
  EXPECT_EQ(combo.GetFlags(), 0x10010u);
}

TEST_F(FeatureTextTest, TheWidgetFactoryMakesFiveKinds) {
  // 0 and 6 lie just outside the valid kinds 1 to 5.
  for (const int kind : {0, 6, -1}) EXPECT_EQ(CreateWidget(kind), nullptr) << kind;
  const std::unique_ptr<CVisualOb> button(CreateWidget(1));
  auto* push = dynamic_cast<CMyButton*>(button.get());
  ASSERT_NE(push, nullptr);
  EXPECT_EQ(button.get(), static_cast<CWndOb*>(push)) << "the button's window object";
  EXPECT_EQ(push->GetRect(), (Rect{0, 0, 2, 2}));
  EXPECT_EQ(push->GetPreferredSize(), (Point{20, 15})) << "without a text";
  // The temporary unique_ptr lives to the end of the full expression, so the widget is deleted
  // only after its type has been checked.
  EXPECT_NE(dynamic_cast<CMyBmpCtrlTinted*>(std::unique_ptr<CVisualOb>(CreateWidget(2)).get()), nullptr);
  EXPECT_NE(dynamic_cast<MyBmpCtrl_Joystick*>(std::unique_ptr<CVisualOb>(CreateWidget(3)).get()), nullptr);
  const std::unique_ptr<CVisualOb> label(CreateWidget(4));
  EXPECT_NE(dynamic_cast<CMyTextLabel2*>(label.get()), nullptr);
  // Kind 4 must be the plain label and not the list entry that kind 5 makes.
  EXPECT_EQ(dynamic_cast<CMyListEntry*>(label.get()), nullptr);
  EXPECT_NE(dynamic_cast<CMyListEntry*>(std::unique_ptr<CVisualOb>(CreateWidget(5)).get()), nullptr);
}

// ---- The label

TEST_F(FeatureTextTest, ALabelIsSmallOnThePanelAndAsWideAsANumberElsewhere) {
  CMyTextLabel2& label = AddLabel({0, 0, 10, 10}, "a rather long text", 0);
  auto& category = *lists.back();
  window.viewType = view_kind::kPanel;
  EXPECT_EQ(label.GetPreferredSize(), (Point{4, 4}));
  for (const int view : {0, view_kind::kStructure}) {
    window.viewType = view;
    for (const short style : {0, 1, 2}) {
      category.SetValue(style);
      // The expected extent is that of a sample number, not of the label's text, so the long text
      // above must not widen the label.
      const platform::gfx::Size extent = Font(style).GetFont()->TextExtent("8888.8");
      EXPECT_EQ(label.GetPreferredSize(), (Point{extent.cx, extent.cy})) << view << " " << style;
    }
  }
  // The loop leaves Style at 2, so it is set back to 0 before the reference size is taken. The
  // view stays the structure view.
  const Point normal = [&] {
    category.SetValue(0);
    return label.GetPreferredSize();
  }();
  for (const short outside : {7, -1, 300}) {
    category.SetValue(outside);
    EXPECT_EQ(label.GetPreferredSize(), normal) << outside << " is normal";
  }
}

TEST_F(FeatureTextTest, ALabelDrawsInsetAndAlignedByItsCategory) {
  const Rect left{10, 10, 130, 40};
  const Rect centred{10, 50, 130, 80};
  const Rect right{10, 90, 130, 120};
  const Rect clipped{140, 10, 200, 40};
  AddLabel(left, "Left", 0);
  AddLabel(centred, "Mid", 1);
  AddLabel(right, "Right", 2);
  AddLabel(clipped, "far too long to fit", 0);
  Paint();
  EXPECT_TRUE(gfx_test::MatchesGolden(screen.Snapshot(), "widgets_feature_text"));

  const Rect leftInk = Ink(left);
  // The ink may start up to 2 pixels after the inset, since a glyph need not touch the left edge
  // of its cell.
  EXPECT_GE(leftInk.left, left.left + feature_text::kInset);
  EXPECT_LE(leftInk.left, left.left + feature_text::kInset + 2);
  EXPECT_GE(leftInk.top, left.top + feature_text::kInset);

  // The background fills the inset area only.
  EXPECT_EQ(PixelAt(centred.left + 3, centred.top + 3), kHeadingBackground);
  // Right and bottom are exclusive: with 3 pixels of inset the fill covers x from 13 to 126, so
  // right - 4 is its last column and right - 3 is already outside.
  EXPECT_EQ(PixelAt(centred.right - 4, centred.bottom - 4), kHeadingBackground);
  EXPECT_NE(PixelAt(centred.left + 2, centred.top + 2), kHeadingBackground);
  EXPECT_NE(PixelAt(centred.right - 3, centred.bottom - 3), kHeadingBackground);
  const Rect inner{centred.left + 3, centred.top + 3, centred.right - 3, centred.bottom - 3};
  // The box starts inside out, so the first glyph pixel found sets all four sides through min and
  // max.
  Rect glyphs{inner.right, inner.bottom, inner.left, inner.top};
  for (int y = inner.top; y < inner.bottom; ++y) {
    for (int x = inner.left; x < inner.right; ++x) {
      if (PixelAt(x, y) == kHeadingBackground) continue;
      // The + 1 keeps the box's right and bottom exclusive, like those of the inner rect it is
      // compared with.
      glyphs = {std::min(glyphs.left, x), std::min(glyphs.top, y), std::max(glyphs.right, x + 1), std::max(glyphs.bottom, y + 1)};
    }
  }
  // The inner area runs from 13 to 127, so the middle of the glyphs must lie within 2 pixels of x
  // = 70.
  EXPECT_NEAR((glyphs.left + glyphs.right) / 2.0, (inner.left + inner.right) / 2.0, 2.0);

  const Rect rightInk = Ink(right);
  EXPECT_LE(rightInk.right, right.right - feature_text::kInset);
  EXPECT_GE(rightInk.right, right.right - feature_text::kInset - 2);
  // "heading 2" sets no background, and the fill of "heading 1" must not carry over to it.
  EXPECT_EQ(Count(right, kHeadingBackground), 0);

  EXPECT_LE(Ink(clipped).right, clipped.right - feature_text::kInset) << "clipped to the inset area";
}

TEST_F(FeatureTextTest, TextStyleAndListRepaintButModeDoesNot) {
  auto& group = Place<gui_test::Group>({0, 0, 240, 160});
  CMyListEntry& entry = AddLabel<CMyListEntry>({10, 10, 100, 30}, "", 0, &group);
  ListVariable& items = List("Sine,Saw,Square", 0);
  entry.FindControl("List")->Attach(&items);
  TextVariable text("Label");
  CMyTextLabel2& label = AddLabel({10, 40, 100, 60}, "", 0, &group);
  // This replaces the text variable that AddLabel attached, so the label now follows the local
  // one.
  label.FindControl("Text")->Attach(&text);
  ListVariable& style = *lists.back();
  ListVariable mode;
  label.FindControl("Mode")->Attach(&mode);
  Open();
  EXPECT_EQ(label.GetText(), "Label");
  const auto repaints = [&](auto change) {
    // Opening the window and earlier changes may have left entries, so the record is emptied first
    // and what it holds afterwards comes from this change alone.
    group.invalidated.clear();
    change();
    return !group.invalidated.empty();
  };
  EXPECT_TRUE(repaints([&] { text.SetValue("New"); }));
  EXPECT_TRUE(repaints([&] { style.SetValue(3); }));
  EXPECT_FALSE(repaints([&] { mode.SetValue(1); }));
  // The new mode has reached the label even though nothing was repainted.
  EXPECT_TRUE(label.IsReadOnlyMode());
  EXPECT_TRUE(repaints([&] { items.SetValue(2); }));
  EXPECT_EQ(entry.GetValue(), 2);
}

TEST_F(FeatureTextTest, OnlyANormalLabelThatIsNotReadOnlyCapturesAPress) {
  const struct {
    short mode;
    bool readOnly;
    bool captures;
  } cases[] = {{0, false, true}, {1, false, false}, {7, false, false}, {-1, false, false}, {0, true, false}};
  // Mode 0 is the only one that captures; 7 and -1, which name no item of "Normal,Read-Only",
  // behave like read-only. The last case blocks the press through the widget's flag while Mode
  // stays normal.
  for (const auto& c : cases) {
    CMyTextLabel2 label;
    ListVariable mode(c.mode);
    label.FindControl("Mode")->Attach(&mode);
    label.SetFlag(visual_flags::kReadOnly, c.readOnly);
    label.MouseDown(0, 2, 2);
    EXPECT_EQ(CVisualOb::CaptureObject == &label, c.captures) << c.mode << " " << c.readOnly;
    // Without a view above, the release opens nothing.
    label.MouseUp(0, 2, 2);
    // CaptureObject is shared by all widgets, so it must be null before this label goes out of
    // scope and the next case starts.
    EXPECT_EQ(CVisualOb::CaptureObject, nullptr);
  }
}

TEST_F(FeatureTextTest, AnUnattachedLabelKeepsItsValuesItself) {
  CMyTextLabel2 label;
  // SetValue belongs to the typed control, and the static_cast is unchecked: its value and extra
  // data types must be those of the "Text" feature.
  static_cast<control_std<std::string, ExtraData_filename>*>(label.FindControl("Text"))->SetValue("kept");
  EXPECT_EQ(label.GetText(), "kept");
  CMyEdit2 edit;
  // The field is attached to the label's own feature with no variable in between, so a value set
  // through the field arrives in the label.
  edit.FindControl("Text")->Attach(label.FindControl("Text")->GetFeature());
  static_cast<control_std<std::string, ExtraData_filename>*>(edit.FindControl("Text"))->SetValue("from the field");
  EXPECT_EQ(label.GetText(), "from the field");
}

// ---- The in-place field and list on their own

TEST_F(FeatureTextTest, TheFieldPullsItsTextAndCommitsAtMostItsLimit) {
  auto& field = Place<CMyEdit2>({10, 10, 120, 30});
  TextVariable& text = Bind(field, "Text", texts.emplace_back(std::make_unique<TextVariable>("abc")));
  Bind(field, "Style", lists.emplace_back(std::make_unique<ListVariable>(1)));
  const platform::gfx::Size c = Font(1).GetCharSize();
  // The default width is 6 average characters plus 2 pixels; SetWidthInChars replaces the 6 and
  // keeps the 2.
  EXPECT_EQ(field.GetPreferredSize(), (Point{6 * c.cx + 2, c.cy}));
  field.SetWidthInChars(3);
  EXPECT_EQ(field.GetPreferredSize(), (Point{3 * c.cx + 2, c.cy}));
  Open();
  EXPECT_EQ(field.GetWindowText(), "abc");
  EXPECT_EQ(field.GetFont()->PixelsPerEm(), Font(1).GetFont()->PixelsPerEm());
  EXPECT_TRUE(field.GetToolTipText().empty());

  text.SetValue("xyz");
  EXPECT_EQ(field.GetWindowText(), "xyz");
  // Text pulled from the variable does not count as an edit; only the typing below does.
  EXPECT_FALSE(field.HasChanged());
  Click(field, {4, 4});
  // Typing after the click replaces the whole text: the commit below gives "12" and not "xyz12".
  screen.Type("12");
  EXPECT_TRUE(field.HasChanged());
  // The variable keeps its old value while the user types, until the field commits.
  EXPECT_EQ(text.GetValue(), "xyz");
  window.TakeFocus();  // the focus leaves: the text goes, the field stays (no close flag)
  EXPECT_EQ(text.GetValue(), "12");
  EXPECT_TRUE(window.HasChild(&field));

  field.SetWindowText(std::string(400, 'y'));
  field.CommitText();
  // The 400 characters must stay more than kMaxCommit, or this would no longer show the cut.
  EXPECT_EQ(text.GetValue(), std::string(EditField::kMaxCommit, 'y'));
}

TEST_F(FeatureTextTest, TheListOffersItsItemsSelectsItsValueAndWritesAChoice) {
  auto& combo = Place<CMyComboBox2>({10, 10, 120, 30});
  // An item without a number takes the one after its predecessor's: A is 5, B is 6 and C is -2.
  // The starting value 6 therefore selects position 1.
  ListVariable& list = List("A=5,B,C=-2", 6);
  combo.FindControl("List")->Attach(&list);
  Bind(combo, "Style", lists.emplace_back(std::make_unique<ListVariable>(2)));
  const platform::gfx::Size c = Font(2).GetCharSize();
  EXPECT_EQ(combo.GetPreferredSize(), (Point{3 * c.cx, c.cy + 4 * platform::ui::GetSystemMetrics(platform::ui::SM_CYEDGE)}));
  Open();
  ASSERT_EQ(combo.GetCount(), 3);
  EXPECT_EQ(combo.GetLBText(2), "C");
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_TRUE(combo.HasFlag(visual_flags::kHasToolTip));
  EXPECT_TRUE(combo.GetToolTipText().empty());
  const struct {
    short value;
    int selected;
  } cases[] = {{-2, 2}, {5, 0}, {99, 0}, {6, 1}};
  // Values are matched with the items' numbers, not their positions: -2 selects position 2. 99
  // belongs to no item and the selection reads 0. The last case leaves B selected, so that
  // choosing C below is a real change.
  for (const auto& s : cases) {
    list.SetValue(s.value);
    EXPECT_EQ(combo.GetCurSel(), s.selected) << s.value;
  }
  Click(combo, {5, 5});
  ASSERT_TRUE(screen.ChooseMenuPosition(2));
  screen.Pump();
  // The choice at position 2 writes the item's number, -2, and not the position.
  EXPECT_EQ(list.GetValue(), -2);
  window.TakeFocus();
  EXPECT_TRUE(window.HasChild(&combo)) << "no close flag";
}

TEST_F(FeatureTextTest, TheListEntryAndTheEditorsInTheirStylesFonts) {
  CMyListEntry& entry = AddLabel<CMyListEntry>({10, 10, 130, 40}, "", 2);
  // The list is attached separately, because AddLabel binds only "Text" and "Style".
  entry.FindControl("List")->Attach(&List("Sine,Saw,Square", 1));
  auto& field = Place<CMyEdit2>({10, 50, 130, 76});
  Bind(field, "Text", texts.emplace_back(std::make_unique<TextVariable>("Edited")));
  Bind(field, "Style", lists.emplace_back(std::make_unique<ListVariable>(1)));
  auto& combo = Place<CMyComboBox2>({10, 90, 130, 110});
  // This list has no Style variable attached, unlike the entry and the field, so the picture also
  // covers a list with its own default style.
  combo.FindControl("List")->Attach(&List("Sine,Saw,Square", 2));
  Paint();
  EXPECT_TRUE(gfx_test::MatchesGolden(screen.Snapshot(), "widgets_feature_text_editors"));
}

}  // namespace
}  // namespace widgets_test
