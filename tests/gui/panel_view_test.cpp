// The panel view: where background tiles start, the container's notices (added, rebuilt,
// changed, scrolled, skin changed), the context menu and its commands, the About box it asks for, the
// rubber band, and the golden of the default skin's background behind a panel.
#include <gtest/gtest.h>

#include "gui/panel_fixtures.h"
#include "gui/panel_view.h"
#include "platform/gfx/colour.h"
#include "skins/skin_files.h"
#include "skins/skin_info.h"
#include "support/golden.h"

namespace {

using gui_test::PanelFixture;
using gui_test::StandIn;

TEST(BackgroundTilesTest, StartOnWholeTilesBelowTheClip) {
  const struct {
    Rect clip;
    int w, h;
    std::vector<std::int64_t> xs, ys;
  } cases[] = {
      {{100, 90, 260, 170}, 48, 40, {96, 144, 192, 240}, {80, 120, 160}},
      {{-20, -5, 40, 30}, 48, 40, {-48, 0}, {-40, 0}},
      {{130, 70, 131, 71}, 64, 64, {128}, {64}},
      {{0, 0, 10, 10}, 0, 5, {}, {}},
      {{5, 5, 5, 9}, 4, 4, {}, {}},
  };
  for (const auto& c : cases) {
    const TileGrid grid = BackgroundTiles(c.clip, c.w, c.h);
    EXPECT_EQ(grid.xs, c.xs) << c.clip.left;
    EXPECT_EQ(grid.ys, c.ys) << c.clip.left;
  }
}

struct PanelViewTest : testing::Test, PanelFixture {
  CMyView& Build() { return OpenPanel({0, 0, 400, 150}); }
};

TEST_F(PanelViewTest, FollowsTheContainersNotices) {
  StandIn& first = Add({10, 10, 30, 30});
  CMyView& view = Build();
  ASSERT_NE(first.made, nullptr);
  EXPECT_TRUE(first.made->IsOpen());

  // Added outside the panel: at the bottom layer, pulled back so that 20 pixels show.
  auto far = std::make_unique<StandIn>(Rect{900, 50, 940, 90});
  StandIn& added = *far;
  container.AddObject(std::move(far));
  ASSERT_NE(added.made, nullptr);
  std::unique_ptr<VisualObIterator> it = view.NewChildIterator();
  it->Last();
  EXPECT_EQ(it->CurrentItem(), added.made);
  EXPECT_EQ(added.rect, (Rect{380, 50, 420, 90}));

  // Rebuilt: a new visual; changed: closed, opened and brought to the front.
  container.Notify(notify_code::kAppearanceChanged, static_cast<CDocOb*>(&first));
  EXPECT_EQ(first.builds, 2);
  EXPECT_TRUE(first.made->IsOpen());
  container.Notify(notify_code::kPlugsChanged, static_cast<CDocOb*>(&added));
  it->First();
  EXPECT_EQ(it->CurrentItem(), added.made);
  EXPECT_TRUE(added.made->IsOpen());

  // The scroll position goes to the container; the skin's change reopens the children.
  Point scrolled{3, 701};
  view.OnNotify(nullptr, notify_code::kScrolled, &scrolled);
  EXPECT_EQ(container.GetWindowScroll(128), (Point{3, 701}));
  container.SetSkin(nullptr);
  EXPECT_TRUE(added.made->IsOpen());

  EXPECT_EQ(view.GetGridSize(), 1);
  document.application.snapsToGrid = true;
  EXPECT_EQ(view.GetGridSize(), 8);

  // Gone from the container: its visual goes too.
  std::unique_ptr<CDocOb> taken(&added);
  container.RemoveObject(&added);
  std::unique_ptr<VisualObIterator> after = view.NewChildIterator();
  int count = 0;
  for (after->First(); !after->IsDone(); after->Next()) ++count;
  EXPECT_EQ(count, 1);
}

// The factory's About box, written down with the window it is shown over.
struct AboutRecorder : PanelVisualFactory {
  void ShowAboutBox(platform::ui::Window* owner, const std::string& text) override {
    shown.push_back(text);
    owners.push_back(owner);
  }
  std::vector<std::string> shown;
  std::vector<platform::ui::Window*> owners;
};

TEST_F(PanelViewTest, TheAboutItemOnlyWithAnAboutText) {
  CMyView& view = Build();
  AboutRecorder about;
  SetDocumentVisualFactory(&about);
  for (const char* text : {"", "Hi"}) {
    document.aboutText = text;
    ContextMenu menu;
    view.BuildContextMenu(menu, 5, 5);
    EXPECT_EQ(menu.Items().size(), document.aboutText.empty() ? 0u : 1u) << text;
    if (!menu.Items().empty()) {
      EXPECT_EQ(menu.Items()[0].text, "About...");
      EXPECT_EQ(menu.Items()[0].id, static_cast<unsigned>(panel_command::kAbout));
    }
  }
  // A right click on the panel shows the item; choosing it shows the text.
  screen.Click(200, 100, platform::ui::MouseButton::right);
  ASSERT_TRUE(screen.ChooseMenuItem(panel_command::kAbout));
  screen.Pump();
  EXPECT_EQ(about.shown, std::vector<std::string>{"Hi"});
  EXPECT_EQ(about.owners, std::vector<platform::ui::Window*>{view.FindParentWndOb()->GetWnd()});
  document.aboutText.clear();
  screen.Click(200, 100, platform::ui::MouseButton::right);
  EXPECT_TRUE(screen.MenuItems().empty()) << "an empty menu is not shown";
  SetDocumentVisualFactory(&factory);
}

TEST_F(PanelViewTest, CommandsReachTheContainerAtThePoint) {
  CMyView& view = Build();
  view.OnMenuCommand(panel_command::kImport, 40, 50);
  ASSERT_EQ(document.application.choices.size(), 1u);
  EXPECT_EQ(document.application.choices[0].what, "open ov1");
  EXPECT_EQ(document.application.choices[0].requester, &container);
  testing::internal::CaptureStderr();
  document.application.Choose("missing-file");  // an error is told, nothing is lost
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(container.GetChildren().empty());
}

TEST_F(PanelViewTest, TheRubberBandSelectsWhatItEncloses) {
  StandIn& inside = Add({10, 10, 30, 30});
  StandIn& outside = Add({50, 10, 70, 30});
  CMyView& view = Build();
  outside.SetSelected(true, false);
  screen.Pump();
  const std::uint32_t before = screen.Snapshot().Pixel(20, 5);
  const struct {
    Point to;
    bool inside, outside;
  } bands[] = {{{9, 60}, false, true}, {{40, 40}, true, false}};
  for (const auto& band : bands) {
    CVisualOb::DragAnchor = {5, 5};
    CVisualOb::CaptureObject = &view;
    view.OnMouseMove(0, band.to.x, band.to.y);
    if (band.to.x > 20) {
      EXPECT_NE(screen.Snapshot().Pixel(20, 5), before) << "the band is drawn";
    }
    view.OnLButtonUp(0, band.to.x, band.to.y);
    EXPECT_EQ(screen.Snapshot().Pixel(20, 5), before) << "and erased";
    EXPECT_EQ(CVisualOb::CaptureObject, nullptr);
    EXPECT_EQ(inside.IsSelected(), band.inside) << band.to.x;
    EXPECT_EQ(outside.IsSelected(), band.outside) << band.to.x;
  }
}

// An untiled background of 120 x 90 in a view placed at (30, 20): the image once at the view's
// origin, the window colour in every part of the clip beside it, left and above included.
TEST_F(PanelViewTest, AnUntiledBackgroundIsDrawnOnceInTheWindowColour) {
  skins_test::SkinFolder folder;
  constexpr std::uint32_t kImage = 0x336699;
  folder.WriteBmp("Plain/background.bmp", 120, 90, std::vector<std::uint32_t>(120 * 90, kImage));
  SkinManager manager;
  SkinInfo plain(&manager, "Plain", 0);
  struct PlainRoot : gui_test::PanelRoot {
    SkinInfo* skin = nullptr;
    SkinInfo* GetSkin() override { return skin; }
  };
  PlainRoot plainRoot;
  plainRoot.skin = &plain;
  plainRoot.root = &screen.Root();
  plainRoot.SetRect({0, 0, 400, 200});
  plainRoot.SetFlag(visual_flags::kNoScrollDecorator, true);
  container.BuildWindow(&plainRoot);
  plainRoot.children.front()->SetRect({30, 20, 280, 220});
  plainRoot.Open();
  screen.Get().PaintAll();
  const std::uint32_t window = platform::gfx::PixelOf(platform::gfx::GetSysColor(platform::gfx::kColourWindow));
  const platform::gfx::Bitmap& shot = screen.Snapshot();
  EXPECT_EQ(shot.Pixel(30, 20), kImage);
  EXPECT_EQ(shot.Pixel(149, 109), kImage);
  for (const Point p : {Point{10, 10}, Point{10, 60}, Point{60, 10}, Point{150, 50}, Point{60, 110}, Point{300, 150}}) {
    EXPECT_EQ(shot.Pixel(p.x, p.y), window) << p.x << "," << p.y;
  }
  plainRoot.Close();
  plainRoot.DeleteChildren();
}

TEST_F(PanelViewTest, TheDefaultBackgroundTiles) {
  Add({10, 10, 30, 30});
  Build();
  screen.Get().PaintAll();
  EXPECT_TRUE(gfx_test::MatchesGolden(screen.Snapshot(), "panel_background"));
}

}  // namespace
