// The module caption: the selection look in the structure view only, the disabled mark and the
// container icon at its right end with the width they take, the name it follows, how it listens
// to its module, and the captions a module box asks for.

#include "widgets/module_title.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/cug.h"
#include "document/document_fakes.h"
#include "document/visual_factory.h"
#include "platform/gfx/colour.h"
#include "support/golden.h"
#include "widgets/text_fixture.h"
#include "widgets/widget_art.h"

namespace widgets_test {
namespace {

using platform::gfx::ColourRef;
using platform::gfx::GetSysColor;
using platform::gfx::PixelOf;

// The rect is 100 wide and 16 high with right and bottom exclusive, so the last pixel inside is
// (109, 25) and a 16 pixel icon at the right end covers x from 94 to 109.
constexpr Rect kCaption{10, 10, 110, 26};

class ModuleTitleTest : public TextFixture {
 protected:
  // Makes the caption through MakeModuleTitle, as a module box does, and hands the raw pointer to
  // the window. The reference returned is good until the window deletes that child. The loops
  // below delete it at the end of each pass, so that no two captions lie on the same rect.
  CUGWndTitle& Caption(CUG& module, Rect rect = kCaption, int icon = 0) {
    ModuleTitleStyle style;
    style.text = module.GetName();
    style.fontCategory = "module_title";
    style.captionIcon = icon;
    CUGWndTitle* caption = MakeModuleTitle(module, style);
    caption->SetRect(rect);
    window.AddChild(caption, false);
    return *caption;
  }
  // The icon's pixel (x, y) as the caption at the rect draws it.
  std::uint32_t IconPixel(const Rect& caption, int x, int y) const { return PixelAt(caption.right - 16 + x, caption.top + y); }

  // As a member of this fixture the module is destroyed before the inherited window. A caption
  // still in the window at the end of a test therefore outlives its module.
  CUG module{&document_test::TestType(document_test::kThreePlugType)};
};

// The expected colours depend on the view kind first: in the structure view selection picks
// between the active and the inactive caption pair, while on the panel both rows expect the same
// font colour and default background.
TEST_F(ModuleTitleTest, SelectionShowsInTheStructureViewOnly) {
  const ColourRef categoryColour =
      static_cast<ColourRef>(SkinManager::BuiltInSkin().FindFont("module_title").GetColour());
  const struct {
    int view;
    bool selected;
    ColourRef text;
    ColourRef back;
  } cases[] = {
      {view_kind::kStructure, true, GetSysColor(platform::gfx::kColourCaptionText), GetSysColor(platform::gfx::kColourActiveCaption)},
      {view_kind::kStructure, false, GetSysColor(platform::gfx::kColourInactiveCaptionText),
       GetSysColor(platform::gfx::kColourInactiveCaption)},
      {view_kind::kPanel, true, categoryColour, CMyTextLabel::kDefaultBackColour},
      {view_kind::kPanel, false, categoryColour, CMyTextLabel::kDefaultBackColour},
  };
  for (const auto& c : cases) {
    window.viewType = c.view;
    // Starts from the opposite selection and paints once, so the colours checked after the second
    // paint come from the change and not from the state the caption was made in.
    module.SetSelected(!c.selected, false);
    CUGWndTitle& caption = Caption(module);
    Paint();
    module.SetSelected(c.selected, false);
    Paint();
    EXPECT_EQ(caption.GetTextColour(), c.text) << c.view << (c.selected ? " selected" : "");
    EXPECT_EQ(caption.GetBackColour(), c.back) << c.view << (c.selected ? " selected" : "");
    // The bottom right pixel is the fill rather than the text, which shows that the colour was
    // painted and not just stored.
    EXPECT_EQ(PixelAt(kCaption.right - 1, kCaption.bottom - 1), PixelOf(c.back));
    window.DeleteChild(&caption);
  }
  // The table takes its colours from GetSysColor, so this pins one of them to a fixed number.
  EXPECT_EQ(PixelOf(GetSysColor(platform::gfx::kColourActiveCaption)), 0x0099B4D1u);
}

// The disabled mark wins over a caption icon, and the two share one place, so the width grows by
// 16 and not by 32. The container state hides the caption icon but keeps its room: the last row
// draws nothing and still adds 16.
TEST_F(ModuleTitleTest, TheMarkOrTheIconAtTheRightEnd) {
  // (disabled, container state, caption icon) -> the icon drawn (0 none) and the width added.
  const struct {
    bool disabled;
    bool containerState;
    int captionIcon;
    int drawn;
    int widthAdded;
  } cases[] = {
      {false, false, 0, 0, 0},
      {true, false, 0, widget_art::kDisabledIcon, 16},
      {false, true, 0, 0, 0},
      {false, false, widget_art::kContainerIcon, widget_art::kContainerIcon, 16},
      {true, false, widget_art::kContainerIcon, widget_art::kDisabledIcon, 16},
      {false, true, widget_art::kContainerIcon, 0, 16},
  };
  window.viewType = view_kind::kStructure;
  module.SetName("Osc");  // clear of the icon
  for (const auto& c : cases) {
    CUGWndTitle& caption = Caption(module, kCaption, c.captionIcon);
    // A plain label with the same text and font gives the width without any icon, so the added
    // width can be checked without knowing the font's measures.
    CMyTextLabel plain(module.GetName(), {}, false);
    plain.SetFontCategory("module_title");
    const int plainWidth = plain.GetPreferredSize().x;
    if (c.disabled) module.ToggleDisabled();
    bool state = c.containerState;
    // The state travels as a pointer to a local that ends with this pass. The notice is sent after
    // the caption was made, since the caption learns of it as a listener of the module.
    module.Notify(notify_code::kContainerOption, &state);
    Paint();
    const std::string what = std::to_string(c.disabled) + std::to_string(c.containerState) + std::to_string(c.captionIcon);
    EXPECT_EQ(caption.GetPreferredSize().x, plainWidth + c.widthAdded) << what;
    const std::uint32_t back = PixelOf(GetSysColor(platform::gfx::kColourInactiveCaption));
    // The two probes hit different shapes. The mark is looked for at window pixel (110 - 16 + 7,
    // 10 + 14) = (101, 24), the folder at (96, 22), and a probe whose icon is not drawn must show
    // the caption's background.
    const std::uint32_t mark = c.drawn == widget_art::kDisabledIcon ? 0xFF0000u : back;
    const std::uint32_t folder = c.drawn == widget_art::kContainerIcon ? 0x404040u : back;
    EXPECT_EQ(IconPixel(kCaption, 7, 14), mark) << what;
    EXPECT_EQ(IconPixel(kCaption, 2, 12), folder) << what;
    EXPECT_EQ(IconPixel(kCaption, 0, 0), back) << what << ": the icon is transparent around its shape";
    // A toggle has no absolute state, so it is undone here; otherwise the next case would start
    // with a disabled module.
    if (c.disabled) module.ToggleDisabled();
    window.DeleteChild(&caption);
  }
}

TEST_F(ModuleTitleTest, AnEmptyCaptionIsAtLeastSixWide) {
  CUG unnamed;
  CUGWndTitle caption(unnamed);
  // Shows that an empty plain label is narrower than 6, so the 6 below has to come from the
  // caption's own minimum.
  ASSERT_LT(CMyTextLabel("", {}, false).GetPreferredSize().x, 6);
  EXPECT_EQ(caption.GetPreferredSize().x, 6);
}

TEST_F(ModuleTitleTest, FollowsTheModulesName) {
  CUGWndTitle& caption = Caption(module);
  // The name changes after the caption copied it into its style, and nothing is painted before the
  // check, so the new text has to arrive by the module's notice.
  module.SetName("Filter 2");
  EXPECT_EQ(caption.GetText(), "Filter 2");
}

// A module box that asks for its caption the way the panel's boxes do.
class CaptionFrame : public ModuleFrame {
 public:
  int GetViewKind() const override { return view_kind::kStructure; }
  // There is no visual to return a reference to, so a BuildVisual that asks for one ends the test
  // program at once.
  CVisualOb& AsVisual() override { std::abort(); }
  void AddBlankLabel() override {}
  Notifiable& AddTitleLabel(CUG& module, const ModuleTitleStyle& style) override {
    caption.reset(MakeModuleTitle(module, style));
    return *caption;
  }
  // The frame owns what it is given, and as it shows nothing it deletes the child straight away.
  void AddChild(CVisualOb* child) override { delete child; }
  void AddProgramBox(CUG_with_patches&) override {}
  std::unique_ptr<CUGWndTitle> caption;
};

// Covers both orders of destruction: a caption that goes before its module must leave the listener
// list, and one that goes after its module must not touch it.
TEST_F(ModuleTitleTest, ACaptionListensOnceAndLeavesNoEntryBehind) {
  CaptionFrame frame;
  module.BuildVisual(frame);
  ASSERT_NE(frame.caption, nullptr);
  // One removal has to empty the list; a caption entered twice by BuildVisual and its own making
  // would still be found.
  module.RemoveListener(frame.caption.get());
  EXPECT_FALSE(module.HasListener(frame.caption.get())) << "listed once";
  module.AddListener(frame.caption.get());
  // Added twice on purpose: whatever the list does with the second entry, nothing may be left once
  // the caption is gone.
  module.AddListener(frame.caption.get());
  // The address is kept from before the reset and is used only for comparing, never to reach the
  // object.
  const Notifiable* gone = frame.caption.get();
  frame.caption.reset();
  EXPECT_FALSE(module.HasListener(gone));
  module.SetSelected(true, false);  // nothing is told to the caption that went
  auto shortLived = std::make_unique<CUG>(&document_test::TestType(document_test::kThreePlugType));
  auto caption = std::make_unique<CUGWndTitle>(*shortLived);
  shortLived.reset();
  caption.reset();  // lets go of a module that went before it
}

TEST_F(ModuleTitleTest, TheCaptionsAModuleBoxAsksFor) {
  ModuleTitleStyle panel;
  panel.text = "Osc";
  panel.fontCategory = "control_label";
  panel.transparentCentred = true;
  // The structure style is a copy of the panel's with three fields changed, so the differences in
  // font and flags below come from those fields alone.
  ModuleTitleStyle structure = panel;
  structure.fontCategory = "module_title";
  structure.transparentCentred = false;
  structure.disabledMark = true;
  const std::unique_ptr<CUGWndTitle> inPanel(MakeModuleTitle(module, panel));
  const std::unique_ptr<CUGWndTitle> inStructure(MakeModuleTitle(module, structure));
  EXPECT_EQ(inPanel->GetText(), "Osc");
  EXPECT_EQ(inPanel->GetFontCategory(), "control_label");
  // The flags are compared whole, so an extra flag fails the test as much as a missing one.
  EXPECT_EQ(inPanel->GetLabelFlags(), label_flags::kTransparent | label_flags::kCentred);
  EXPECT_EQ(inStructure->GetFontCategory(), "module_title");
  EXPECT_EQ(inStructure->GetLabelFlags(), label_flags::kStateIcon);
  EXPECT_TRUE(inStructure->HasFlag(visual_flags::kFillCellWidth));
  const std::unique_ptr<CMyTextLabel> blank(MakeBlankLabel());
  EXPECT_EQ(blank->GetText(), "   ");
  EXPECT_EQ(blank->GetLabelFlags(), label_flags::kTransparent | label_flags::kCentred);
  EXPECT_TRUE(blank->HasFlag(visual_flags::kFillCellWidth));
}

TEST_F(ModuleTitleTest, CaptionsInTheStructureView) {
  window.viewType = view_kind::kStructure;
  const struct {
    const char* name;
    bool selected;
    bool disabled;
    int icon;
  } cases[] = {{"Selected", true, false, 0}, {"Filter", false, false, 0}, {"Disabled", false, true, 0}, {"Voice", false, false, widget_art::kContainerIcon}};
  // The captions refer to their modules, so each module has its own allocation and keeps its
  // address when the vector grows.
  std::vector<std::unique_ptr<CUG>> modules;
  int top = 10;
  for (const auto& c : cases) {
    CUG& shown = *modules.emplace_back(std::make_unique<CUG>(&document_test::TestType(document_test::kThreePlugType)));
    shown.SetName(c.name);
    shown.SetSelected(c.selected, false);
    if (c.disabled) shown.ToggleDisabled();
    CUGWndTitle& caption = Caption(shown, {}, c.icon);
    // The module was disabled before this caption existed, so the caption heard no notice and is
    // told directly. This comes before the measuring because the mark adds to the width.
    caption.SetStateIcon(c.disabled);
    const Point size = caption.GetPreferredSize();
    caption.SetRect({10, top, 10 + size.x, top + size.y});
    top += size.y + 4;
  }
  Paint();
  EXPECT_TRUE(gfx_test::MatchesGolden(screen.Snapshot(), "widgets_captions"));
  // The modules are locals and go at the end of this test, before the window, so the captions are
  // removed while their modules still live.
  window.DeleteChildren();
}

}  // namespace
}  // namespace widgets_test
