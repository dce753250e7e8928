// The program bar: which items a module gets and in what tab order, the rows they are laid out
// in (with stand-in items), the panel below them, what the arrows, the menus and the buttons do
// for a container, and that it paints only its own area.

#include "widgets/patch_sel_decorator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "document/document_fakes.h"
#include "gui/layout_groups.h"
#include "platform/gfx/colour.h"
#include "support/test_parameter.h"
#include "widgets/bitmap_control.h"
#include "widgets/param_controls.h"
#include "widgets/text_fixture.h"
#include "widgets/text_label.h"
#include "widgets/widget_visual_factory.h"

namespace widgets_test {
namespace {

using gui_test::ChildrenOf;
using gui_test::Sized;
using test_support::TestParameter;

// A module whose parameters the test names: each found by name and not per program.
class ParameterModule : public CUG {
 public:
  explicit ParameterModule(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      auto parameter = std::make_unique<TestParameter>(name == "Channel" ? PT_ENUM : PT_TEXT, "1,2,3", "1");
      parameter->name = name;
      AddParameter(std::move(parameter));
    }
  }
};

// A container that writes down the menu commands it gets.
class ProgramContainer : public document_test::FakeContainer {
 public:
  void OnMenuCommand(int viewKind, int commandId) override { commands.emplace_back(viewKind, commandId); }
  std::vector<std::pair<int, int>> commands;
};

class PatchSelDecoratorTest : public TextFixture {
 protected:
  PatchSelDecoratorTest() : replaced(GetDocumentVisualFactory()) {
    SetDocumentVisualFactory(&factory);
    container.SetDocument(&document);
  }
  ~PatchSelDecoratorTest() override {
    window.Close();
    window.DeleteChildren();
    SetDocumentVisualFactory(replaced);
  }

  // The module's bar at the rect on the window, decorating a stand-in panel.
  CPatchSelDecorator& Bar(CUG& module, Rect rect, Point panel = {300, 100}) {
    auto* bar = static_cast<CPatchSelDecorator*>(factory.CreatePatchSelDecorator(module, new Sized(panel)));
    bar->SetRect(rect);
    window.AddChild(bar, true);
    return *bar;
  }
  // The bar's items, without the panel it decorates.
  static std::vector<CVisualOb*> Items(CPatchSelDecorator& bar) {
    std::vector<CVisualOb*> items = ChildrenOf(bar);
    items.pop_back();
    return items;
  }
  static std::string Kind(CVisualOb* item) {
    if (auto* button = dynamic_cast<CMyTextButton*>(item)) return "button '" + button->GetText() + "'";
    if (auto* edit = dynamic_cast<CMyEdit*>(item)) return "edit of " + edit->GetParameter()->GetName();
    if (dynamic_cast<CMyBmpCtrl*>(item) != nullptr) return "image";
    if (dynamic_cast<CGroup*>(item) != nullptr) return "group";
    return typeid(*item).name();
  }

  DocumentVisualFactory* replaced;
  WidgetVisualFactory factory;
  document_test::FakeDocument document;
  ProgramContainer container;
};

TEST_F(PatchSelDecoratorTest, ItemsComeInTabOrderForTheParametersTheModuleHas) {
  ParameterModule all({"Program", "Program Name", "Channel"});
  ParameterModule bare({});
  const struct {
    CUG* module;
    std::vector<std::string> items;
  } cases[] = {
      {&all,
       {"image", "image", "edit of Program Name", "image", "group", "button 'FILE'", "button ' COPY'"}},
      {&container, {"image", "image", "edit of Program Name", "image", "button 'FILE'", "button ' COPY'"}},
      {&bare, {"button 'FILE'", "button ' COPY'"}},
  };
  for (const auto& c : cases) {
    CPatchSelDecorator& bar = Bar(*c.module, {0, 0, 300, 200});
    EXPECT_EQ(bar.GetFlags(), visual_flags::kTemporary);
    EXPECT_EQ(bar.GetTabOrder(), 1);
    std::vector<std::string> kinds;
    const std::vector<CVisualOb*> items = Items(bar);
    for (std::size_t i = 0; i < items.size(); ++i) {
      kinds.push_back(Kind(items[i]));
      EXPECT_EQ(items[i]->GetTabOrder(), static_cast<int>(i));
      EXPECT_TRUE(items[i]->HasFlag(visual_flags::kTemporary));
    }
    EXPECT_EQ(kinds, c.items);
    EXPECT_NE(dynamic_cast<Sized*>(ChildrenOf(bar).back()), nullptr) << "the panel at the bottom";
    window.DeleteChild(&bar);
  }
}

TEST_F(PatchSelDecoratorTest, TheItemsLookAsABarDoes) {
  ParameterModule module({"Program Name", "Channel"});
  CPatchSelDecorator& bar = Bar(module, {0, 0, 300, 200});
  const std::vector<CVisualOb*> items = Items(bar);
  ASSERT_EQ(items.size(), 5u);
  Paint();
  auto& edit = dynamic_cast<CMyEdit&>(*items[0]);
  const int charWidth = SkinManager::BuiltInSkin().GetFont(kEditFontCategory)->TextExtent("0").cx;
  EXPECT_GE(edit.GetPreferredSize().x, 15 * charWidth) << "fifteen characters wide";
  const std::vector<CVisualOb*> channel = ChildrenOf(*items[2]);
  ASSERT_EQ(channel.size(), 2u);
  auto& chan = dynamic_cast<CMyTextLabel&>(*channel[0]);
  EXPECT_EQ(chan.GetText(), "Chan");
  EXPECT_EQ(chan.GetTextColour(), 0u);
  EXPECT_NE(dynamic_cast<CMyCombobox*>(channel[1]), nullptr) << "the channel's own editor";
  for (CVisualOb* item : {items[3], items[4]}) {
    auto& button = dynamic_cast<CMyTextButton&>(*item);
    EXPECT_EQ(button.GetTextColour(), platform::gfx::Rgb(0x64, 0x64, 0x00)) << button.GetText();
    EXPECT_NE(button.GetLabelFlags() & label_flags::kTransparent, 0) << button.GetText();
  }
}

// Stand-ins of known sizes replace the items; the panel is 300 pixels wide.
TEST_F(PatchSelDecoratorTest, ItemsWrapIntoRowsOf24AboveThePanel) {
  ParameterModule bare({});
  CPatchSelDecorator& bar = Bar(bare, {});
  for (CVisualOb* button : Items(bar)) {
    bar.RemoveChild(button);
    delete button;
  }
  const struct {
    Point size;
    Rect expected;
  } items[] = {
      {{100, 20}, {0, 2, 100, 22}},      // 20 high in the first row: at y = 2
      {{150, 24}, {100, 0, 250, 24}},
      {{50, 10}, {250, 7, 300, 17}},     // ends exactly at the width
      {{40, 20}, {0, 26, 40, 46}},       // 340 needed: the second row
      {{20, 30}, {40, 21, 60, 51}},      // taller than a row: (24 - 30) / 2 = -3
      {{400, 8}, {0, 56, 400, 64}},      // wider than the row: a row of its own
  };
  std::vector<Sized*> standIns;
  for (std::size_t i = 0; i < std::size(items); ++i) {
    standIns.push_back(new Sized(items[i].size));
    standIns.back()->SetTabOrder(static_cast<int>(i));
    bar.AddChildAt(standIns.back(), CPatchSelDecorator::kBarItem, static_cast<int>(i));
  }
  EXPECT_EQ(bar.GetPreferredSize(), (Point{300, 164})) << "the panel's height below the bar's 64";
  bar.SetRect({10, 5, 310, 169});
  for (std::size_t i = 0; i < std::size(items); ++i) EXPECT_EQ(standIns[i]->GetRect(), items[i].expected) << i;
  CVisualOb& panel = *ChildrenOf(bar).front();
  EXPECT_EQ(panel.GetRect(), (Rect{0, 64, 300, 164}));

  // A move keeps the layout; a new size lays it out again.
  standIns[0]->preferred = {10, 10};
  bar.SetRect({20, 5, 320, 169});
  EXPECT_EQ(bar.GetRect(), (Rect{20, 5, 320, 169}));
  EXPECT_EQ(standIns[0]->GetRect(), items[0].expected);
  bar.SetRect({20, 5, 320, 40});
  EXPECT_EQ(standIns[0]->GetRect(), (Rect{0, 7, 10, 17}));
  EXPECT_EQ(standIns[4]->GetRect(), (Rect{250, -3, 270, 27})) << "now in the first row";
  EXPECT_EQ(panel.GetRect(), (Rect{0, 40, 300, 40})) << "shorter than the bar: an empty panel, never a negative one";

  // Without items the panel takes it all.
  for (Sized* standIn : standIns) {
    bar.RemoveChild(standIn);
    delete standIn;
  }
  EXPECT_EQ(bar.GetPreferredSize(), (Point{300, 100}));
  bar.SetRect({0, 0, 200, 50});
  EXPECT_EQ(panel.GetRect(), (Rect{0, 0, 200, 50}));
}

TEST_F(PatchSelDecoratorTest, TheBarFillsOnlyItsOwnArea) {
  // A red panel under the whole window; the bar, 40 x 30 without items, inside the first paint
  // tile.
  struct Red : CPaintObject {
    void Draw(platform::gfx::Dc& dc) override { dc.FillSolidRect(GetClientArea(), platform::gfx::Rgb(255, 0, 0)); }
  };
  Place<Red>({0, 0, 240, 160});
  ParameterModule bare({});
  CPatchSelDecorator& bar = Bar(bare, {20, 20, 60, 50}, {40, 0});
  for (CVisualOb* button : Items(bar)) {
    bar.RemoveChild(button);
    delete button;
  }
  Paint();
  const std::uint32_t red = platform::gfx::PixelOf(platform::gfx::Rgb(255, 0, 0));
  const std::uint32_t windowColour = platform::gfx::PixelOf(platform::gfx::GetSysColor(platform::gfx::kColourWindow));
  EXPECT_EQ(PixelAt(20, 20), windowColour);
  EXPECT_EQ(PixelAt(59, 49), windowColour);
  for (const Point outside : {Point{19, 30}, Point{60, 30}, Point{30, 50}, Point{100, 100}, Point{5, 5}}) {
    EXPECT_EQ(PixelAt(outside.x, outside.y), red) << outside.x << "," << outside.y;
  }
}

TEST_F(PatchSelDecoratorTest, ArrowsMenusAndButtonsActOnTheContainer) {
  CPatchSelDecorator& bar = Bar(container, {0, 0, 300, 200});
  const std::vector<CVisualOb*> items = Items(bar);
  ASSERT_EQ(items.size(), 6u);
  Paint();
  generic_parameter& program = *container.FindParameter("Program", false);
  auto release = [this](CVisualOb* item) { Click(*item, {2, 2}); };

  release(items[1]);
  release(items[1]);
  EXPECT_EQ(program.GetValueText(), "2");
  release(items[0]);
  EXPECT_EQ(program.GetValueText(), "1");

  // The program menu at the arrow; its choice comes back through the menu target, as the
  // editor's view passes it on.
  auto menuTexts = [this] {
    std::vector<std::string> texts;
    for (const platform::ui::MenuItem& item : screen.MenuItems()) texts.push_back(item.text);
    screen.DismissMenu();
    return texts;
  };
  CVisualOb::MenuTarget = nullptr;
  release(items[3]);
  ASSERT_EQ(CVisualOb::MenuTarget, items[3]);
  const std::vector<std::string> programs = menuTexts();
  ASSERT_EQ(programs.size(), static_cast<std::size_t>(program.GetMaximum() + 1));
  EXPECT_EQ(programs[0].substr(0, 2), "1:");
  items[3]->OnMenuCommand(kFirstProgramMenuItem + 5, 0, 0);
  EXPECT_EQ(program.GetValueText(), "5");

  // FILE's menu runs the container's program files through the chooser.
  CVisualOb::MenuTarget = nullptr;
  release(items[4]);
  ASSERT_EQ(CVisualOb::MenuTarget, items[4]);
  EXPECT_EQ(menuTexts(), (std::vector<std::string>{"Load Bank", "Save Bank", "Load Inst", "Save Inst"}));
  items[4]->OnMenuCommand(menu_command::kLoadBank, 0, 0);
  ASSERT_EQ(document.application.choices.size(), 1u);
  EXPECT_EQ(document.application.choices[0].what, "open fxb");
  EXPECT_TRUE(container.commands.empty()) << "past the container's own handling, which ignores it";

  // COPY asks the container to copy its programs.
  release(items[5]);
  EXPECT_EQ(container.commands, (std::vector<std::pair<int, int>>{{128, 32788}}));

  // The bar gives the focus to its first item.
  bar.TakeFocus();
  EXPECT_EQ(CVisualOb::FocusObject, items[0]);
}

TEST_F(PatchSelDecoratorTest, TheFactoryDecoratesAVisualAndNothingElse) {
  EXPECT_EQ(factory.CreatePatchSelDecorator(container, nullptr), nullptr);
  SetDocumentVisualFactory(nullptr);
  Sized panel;
  EXPECT_EQ(container.CreatePatchSelDecorator(&panel), &panel) << "no factory: no bar";
}

}  // namespace
}  // namespace widgets_test
