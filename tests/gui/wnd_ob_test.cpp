// Window objects: the tiles of a paint and the background fill by direct addressing, the shared
// paint bitmap, tooltips, repainting after a new rect, and a visual deleted from inside a handler
// of its own window.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "gui_fixtures.h"
#include "skins/gamma.h"
#include "skins/skin_bitmap.h"
#include "support/golden.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/dc.h"
#include "platform/ui/headless.h"

namespace gui_test {
namespace {

using platform::gfx::Bitmap;

// Writes its gradient straight into the tile's pixels over the clip box, and notes each tile.
class Gradient : public CPaintObject {
 public:
  // The colour depends on the client position alone, so a tile copied even one pixel off shows up
  // in the comparison. The mask keeps negative positions within a byte.
  static std::uint32_t Colour(int x, int y) { return static_cast<std::uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x + y) & 0xFF)); }
  void Draw(platform::gfx::Dc& dc) override {
    Rect box;
    dc.GetClipBox(&box);
    const Point origin = dc.GetViewportOrg();
    const Rect r = GetRect();
    // The viewport origin is where the object's corner lies in the tile, so subtracting it gives
    // the tile's corner in client coordinates: for an object at -200 with origin -196, that is -4.
    tiles.push_back({r.left - origin.x, r.top - origin.y});
    clips.push_back(box.Offset(r.left, r.top));
    std::uint32_t* bits = CWndOb::GetPaintBits();
    // Direct writes bypass the device context's clipping, so the loops themselves must stay inside
    // the clip box.
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        // The bitmap is 128 wide and stored bottom row first, so tile row 0 is the last row in
        // memory: the tile's top left pixel is at 127 * 128 = 16256.
        bits[(127 - (origin.y + y)) * 128 + (origin.x + x)] = Colour(x + r.left, y + r.top);
      }
    }
  }
  std::vector<Point> tiles;
  std::vector<Rect> clips;
};

class Root : public WithChildren<CWndOb> {};

TEST(WndObTest, TilesStartOnMultiplesOfFourAndEachHasItsOwnClip) {
  Root root;
  Gradient& gradient = root.Add<Gradient>({-200, -200, 600, 600});
  auto buffer = Bitmap::Create(300, 300);
  // Client origin (10, 0): the clip box (-3, 10, 125, 140) in client coordinates.
  platform::ui::PaintDc dc(buffer, {10, 0}, platform::gfx::Region(Rect{7, 10, 135, 140}));
  root.PaintWindow(dc);
  // The clip box starts at (-3, 10), and the nearest multiples of four at or below are -4 and 8.
  // Further tiles follow every 128, row by row.
  EXPECT_EQ(gradient.tiles, (std::vector<Point>{{-4, 8}, {124, 8}, {-4, 136}, {124, 136}}));
  // Each tile is clipped to its share of the update. The right column begins at 124 and the update
  // ends at 125, so it is one pixel wide.
  EXPECT_EQ(gradient.clips,
            (std::vector<Rect>{{-3, 10, 124, 136}, {124, 10, 125, 136}, {-3, 136, 124, 140}, {124, 136, 125, 140}}));
  for (int y = 10; y < 140; ++y) {
    for (int x = -3; x < 125; ++x) ASSERT_EQ(buffer->Pixel(x + 10, y), Gradient::Colour(x, y)) << x << "," << y;
  }
  // Buffer column 6 is client column -4, which lies in the first tile but outside the update.
  EXPECT_EQ(buffer->Pixel(6, 10), 0u);  // outside the clip nothing is copied
}

TEST(WndObTest, AWideUpdateIsPaintedWithoutSeams) {
  Root root;
  Gradient& gradient = root.Add<Gradient>({0, 0, 400, 200});
  auto buffer = Bitmap::Create(320, 140);
  platform::ui::PaintDc dc(buffer, {0, 0}, platform::gfx::Region(Rect{5, 5, 305, 135}));
  root.PaintWindow(dc);
  // The update is 300 wide from 5, so three columns are needed: the second ends at 260, and the
  // third covers up to the edge at 305. Two rows reach 135 in the same way.
  EXPECT_EQ(gradient.tiles, (std::vector<Point>{{4, 4}, {132, 4}, {260, 4}, {4, 132}, {132, 132}, {260, 132}}));
  for (int y = 5; y < 135; ++y) {
    for (int x = 5; x < 305; ++x) ASSERT_EQ(buffer->Pixel(x, y), Gradient::Colour(x, y)) << x << "," << y;
  }
}

TEST(WndObTest, BelowSixteenBitsThePaletteGoesInAroundTheTiles) {
  Root root;
  root.Add<Gradient>({0, 0, 10, 10});
  auto buffer = Bitmap::Create(10, 10);
  platform::ui::PaintDc dc(buffer, {0, 0}, platform::gfx::Region(Rect{0, 0, 10, 10}));
  dc.SetReportedBitsPerPixel(8);
  platform::gfx::Palette before;
  // A known palette is selected first so that its return after the paint can be checked.
  dc.SelectPalette(&before, false);
  root.PaintWindow(dc);
  // Selecting answers the palette that was selected until now, so this reads back what the paint
  // left behind.
  EXPECT_EQ(dc.SelectPalette(nullptr, false), &before);
  EXPECT_TRUE(platform::gfx::HalftonePalette().IsMade());
}

// The fill covers the clip box and no more. Its right and bottom edges are exclusive, so (198,
// 148) is the last pixel filled; it lies in the second tile both ways, while (1, 2) lies in the
// first.
TEST(WndObTest, TheBackgroundFillWritesTheWindowColourIntoTheClipBox) {
  struct Background : CPaintObject {
    void Draw(platform::gfx::Dc& dc) override { FillWindowBackground(dc); }
  };
  Root root;
  root.Add<Background>({0, 0, 300, 300});
  auto buffer = Bitmap::Create(200, 150);
  platform::ui::PaintDc dc(buffer, {0, 0}, platform::gfx::Region(Rect{1, 2, 199, 149}));
  root.PaintWindow(dc);
  const std::uint32_t window = platform::gfx::PixelOf(platform::gfx::GetSysColor(platform::gfx::kColourWindow));
  EXPECT_EQ(buffer->Pixel(1, 2), window);
  EXPECT_EQ(buffer->Pixel(198, 148), window);
  EXPECT_EQ(buffer->Pixel(0, 0), 0u);
}

TEST(WndObTest, WindowObjectsShareOnePaintBitmapFreedWithTheLast) {
  // Window objects may already be alive in the process, so counts are compared with this one, and
  // the bitmap can be expected to go only if it was 0.
  const int before = CWndOb::GetLiveCount();
  auto first = std::make_unique<Root>();
  Bitmap* bitmap = CWndOb::GetPaintBitmap();
  ASSERT_NE(bitmap, nullptr);
  // The size and the row order that painters rely on when they write straight into the bits.
  EXPECT_EQ(bitmap->Width(), 128);
  EXPECT_TRUE(bitmap->BottomUp());
  auto second = std::make_unique<Root>();
  EXPECT_EQ(CWndOb::GetPaintBitmap(), bitmap);
  EXPECT_EQ(CWndOb::GetLiveCount(), before + 2);
  first.reset();
  // One object is still alive, so the bitmap must survive the first one's end.
  EXPECT_EQ(CWndOb::GetPaintBitmap(), bitmap);
  second.reset();
  if (before == 0) {
    EXPECT_EQ(CWndOb::GetPaintBitmap(), nullptr);
  }
}

TEST(WndObTest, TooltipsOnlyForObjectsWithTheFlag) {
  platform::ui::HeadlessScreen screen(200, 100);
  TestWindow window;
  window.root = &screen.Root();
  window.SetRect({10, 10, 190, 90});
  window.Add<Leaf>({0, 0, 50, 50});
  Leaf& tipped = window.Add<Leaf>({60, 0, 110, 50});
  tipped.SetFlag(visual_flags::kHasToolTip, true);
  window.Open();
  platform::ui::ToolInfo tool;
  EXPECT_EQ(window.ToolHitTest({5, 5}, tool), nullptr);
  EXPECT_EQ(window.ToolHitTest({65, 5}, tool), &tipped);
  EXPECT_EQ(tool.window, &window);
  EXPECT_EQ(tool.rect, (Rect{60, 0, 110, 50}));

  // A control made where a gone one lived gets the width as well.
  std::optional<platform::ui::ToolTip> tips;
  for (int control = 0; control < 2; ++control) {
    // The optional builds each control in the same storage, so the second has the address of the
    // first; a width remembered by address would wrongly be taken as already set.
    tips.emplace();
    platform::ui::ToolTipNeedText request{&*tips};
    screen.Move(15, 15);
    // Over the object without the flag the request is still answered, with an empty text. Screen
    // (15, 15) is (5, 5) in the window.
    ASSERT_TRUE(window.OnToolTipNeedText(request));
    EXPECT_STREQ(request.text, "");
    screen.Move(75, 15);
    ASSERT_TRUE(window.OnToolTipNeedText(request));
    EXPECT_STREQ(request.text, "tip");
    // The pointer is compared, not the characters: the control is handed the shared text's own
    // buffer.
    EXPECT_EQ(request.text, platform::ui::ToolTipText().c_str());
    EXPECT_EQ(tips->GetMaxTipWidth(), kToolTipMaxWidth);
    // Beyond the window's corner at (190, 90), so there is no object to answer for.
    screen.Move(195, 95);
    EXPECT_FALSE(window.OnToolTipNeedText(request));
    tips.reset();
  }
  window.Close();
}

TEST(WndObTest, TheRepaintFlagRepaintsTheWholeWindowAfterANewRect) {
  platform::ui::HeadlessScreen screen(200, 100);
  struct Counting : TestWindow {
    void OnPaint(platform::ui::PaintDc& dc) override {
      ++paints;
      TestWindow::OnPaint(dc);
    }
    int paints = 0;
  };
  Counting window;
  window.root = &screen.Root();
  window.SetRect({10, 10, 100, 90});
  window.Open();
  screen.Pump();
  // The pump above has delivered the paint due to opening; only later ones are to be counted.
  window.paints = 0;
  // The rect is unchanged, so without the flag there is nothing to repaint. With it, the same call
  // below paints once.
  window.SetRect({10, 10, 100, 90});
  screen.Pump();
  EXPECT_EQ(window.paints, 0);
  window.SetFlag(visual_flags::kRepaintAfterSetRect, true);
  window.SetRect({10, 10, 100, 90});
  screen.Pump();
  EXPECT_EQ(window.paints, 1);
  window.Close();
}

// The capture and focus pointers are process-wide, but a window object uses them only for objects
// in its own tree. The same kind of mouse move is dropped by the second root and delivered by the
// first.
TEST(WndObTest, AnotherEditorsCaptureOrFocusCountsAsNone) {
  Root first;
  Root second;
  Leaf& captured = first.Add<Leaf>({0, 0, 10, 10});
  Leaf& focused = first.Add<Leaf>({0, 0, 10, 10});
  CVisualOb::CaptureObject = &captured;
  CVisualOb::FocusObject = &focused;
  second.RelayMouseMove(0, 5, 5);
  second.RelayKeyDown('A', 1, 0);
  EXPECT_TRUE(captured.log.empty());
  first.RelayMouseMove(0, 5, 6);
  EXPECT_EQ(captured.log, std::vector<std::string>{"move 5,6"});
  CVisualOb::CaptureObject = nullptr;
  CVisualOb::FocusObject = nullptr;
}

// A window object on a child window of the window above; a press runs the test's action inside
// the window's own handler.
class PressedWindow : public platform::ui::Window, public CWndOb {
 public:
  explicit PressedWindow(bool& gone) : m_gone(gone) {}
  // The flag lives in the test, so the moment of deletion can be read after the object is gone.
  ~PressedWindow() override { m_gone = true; }
  void Open() override {
    // The window is made before the base class opens, and only if a window object is found above
    // to hold it.
    if (CWndOb* owner = FindParentWndOb()) Create({}, platform::ui::WS_VISIBLE, GetRectInWindow(), *owner->GetWnd(), 2);
    CWndOb::Open();
  }
  void OnLButtonDown(unsigned, Point) override {
    onPress();
    // Writing a member here makes use of the object after the action, so deleting it too early
    // would be a use after free.
    ++presses;  // the object is still there after the action
  }
  std::function<void()> onPress;
  int presses = 0;

 private:
  bool& m_gone;
};

TEST(WndObTest, AVisualDeletedInsideAHandlerOfAWindowInItsTreeGoesWhenTheHandlerReturns) {
  platform::ui::HeadlessScreen screen(200, 100);
  TestWindow window;
  window.root = &screen.Root();
  window.SetRect({0, 0, 200, 100});
  Group& panel = window.Add<Group>({10, 10, 110, 60});
  bool gone = false;
  PressedWindow& field = panel.Add<PressedWindow>({5, 5, 55, 25}, gone);
  Group& other = window.Add<Group>({120, 10, 190, 60});
  bool otherGone = false;
  other.Add<PressedWindow>({5, 5, 55, 25}, otherGone);
  std::vector<std::string> seen;
  // Both deletions run inside the field's own press handler. The other group is not in use and
  // goes at once. The panel contains the running field, so it leaves the child list and loses its
  // window now, but the objects wait for the handler to return.
  field.onPress = [&] {
    // Not in this handler's tree: at once.
    window.DeleteChild(&other);
    seen.push_back(otherGone ? "other deleted" : "other waits");
    window.DeleteChild(&panel);
    seen.push_back(gone ? "deleted" : "waits");
    seen.push_back(window.children.empty() ? "unlinked" : "linked");
    seen.push_back(platform::ui::IsWindow(&field) ? "window" : "no window");
  };
  window.Open();
  // The field covers 15 to 65 by 15 to 35 on the screen, so this click lands in it.
  screen.Click(20, 20);
  EXPECT_EQ(seen, (std::vector<std::string>{"other deleted", "waits", "unlinked", "no window"}));
  // Checked after the click has returned, when the handler is over and the waiting panel has been
  // deleted.
  EXPECT_TRUE(gone);
  EXPECT_TRUE(screen.Root().Children().size() == 1 && window.Children().empty()) << "both windows are gone";
  window.Close();
}

// The grab belongs to the tree of the object that asked for it, so a grab in one editor neither
// receives the other's keys nor replaces its grab.
TEST(WndObTest, EachEditorHasItsOwnKeyGrab) {
  Root first;
  Root second;
  Leaf& grabber = first.Add<Leaf>({0, 0, 10, 10});
  CVisualOb::GrabKeys(grabber);
  second.RelayKeyDown('A', 1, 0);
  second.KeyUp('A', 1, 0);
  EXPECT_TRUE(grabber.log.empty()) << "another editor's keys";
  // The second editor's panel grabs too, after the first's.
  Leaf* secondGrabber = &second.Add<Leaf>({0, 0, 10, 10});
  CVisualOb::GrabKeys(*secondGrabber);
  first.RelayKeyDown('B', 1, 0);
  first.KeyUp('B', 1, 0);
  second.RelayKeyDown('C', 1, 0);
  // Key 'B' is 66. Both its press and its release reach the first grabber, although the second
  // grabbed later.
  EXPECT_EQ(grabber.log, (std::vector<std::string>{"key down 66", "key up 66"}));
  EXPECT_EQ(secondGrabber->log, std::vector<std::string>{"key down 67"});
  second.DeleteChild(secondGrabber);  // the second editor closes
  EXPECT_EQ(second.KeyGrabber(), nullptr);
  // Deleting the second editor's grabber clears that editor's grab only; 'D' (68) still arrives
  // here.
  first.RelayKeyDown('D', 1, 0);
  EXPECT_EQ(grabber.log, (std::vector<std::string>{"key down 66", "key up 66", "key down 68"}));
}

}  // namespace
}  // namespace gui_test

namespace gui_test {
namespace {

// Skin images drawn with the three blends by painted objects that straddle tile edges, over the
// window background, painted by the window's paint message.
class Blended : public CPaintObject {
 public:
  enum class Blend { plain, gamma, tinted };
  // The image is kept by reference and must outlive this object; the test declares its images
  // before the window for that reason.
  Blended(const CSkinBitmap& image, Blend blend) : m_image(image), m_blend(blend) {}
  void Draw(platform::gfx::Dc& dc) override {
    const Rect r = GetClientArea();
    switch (m_blend) {
      case Blend::plain: m_image.Draw(dc, 0, 0, r.right, r.bottom, 0, 0); break;
      case Blend::gamma: m_image.DrawGammaCorrect(dc, 0, 0, r.right, r.bottom, 0, 0); break;
      case Blend::tinted: m_image.DrawTinted(dc, 0, 0, r.right, r.bottom, 0, 0, platform::gfx::Rgb(200, 40, 0)); break;
    }
  }

 private:
  const CSkinBitmap& m_image;
  Blend m_blend;
};

class Background : public CPaintObject {
 public:
  void Draw(platform::gfx::Dc& dc) override { FillWindowBackground(dc); }
};

TEST(WndObPaintTest, BlendedImagesAcrossTileEdges) {
  // Built before anything is painted, since one of the objects draws with the gamma blend.
  BuildGammaTable();
  // Blue to yellow across, fading out to the right; a mask fading in downward.
  std::vector<std::uint32_t> pixels;
  std::vector<std::uint8_t> mask;
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 90; ++x) {
      // Runs from 0 at x = 0 to 255 at x = 89, so the pixels go from 000000FF to FFFFFF00 in
      // hexadecimal, the top byte rising along with red and green while blue falls.
      const auto t = static_cast<std::uint32_t>(x * 255 / 89);
      pixels.push_back(t << 24 | (t << 16) | (t << 8) | (255 - t));
      mask.push_back(static_cast<std::uint8_t>(y * 255 / 49));
    }
  }
  CSkinBitmap colour;
  colour.SetColourPixels(90, 50, pixels);
  CSkinBitmap tint("tint", CSkinBitmap::kMaskMode);
  tint.SetMaskBytes(90, 50, mask);
  platform::ui::HeadlessScreen screen(260, 150);
  TestWindow window;
  window.root = &screen.Root();
  window.SetRect({0, 0, 260, 150});
  window.Add<Background>({0, 0, 260, 150});
  // The whole window is painted, so tiles begin at 0 and 128. This object crosses x = 128 and the
  // plain one below crosses y = 128, which tests both directions of a seam.
  window.Add<Blended>({90, 10, 180, 60}, tint, Blended::Blend::tinted);
  window.Add<Blended>({150, 60, 240, 110}, colour, Blended::Blend::gamma);
  window.Add<Blended>({10, 100, 100, 150}, colour, Blended::Blend::plain);
  // The first child is the topmost, so without this the background would cover the images.
  window.children.reverse();  // the background at the bottom
  window.Open();
  screen.Get().PaintAll();
  EXPECT_TRUE(gfx_test::MatchesGolden(screen.Snapshot(), "skin_blends"));
  window.Close();
}

}  // namespace
}  // namespace gui_test
