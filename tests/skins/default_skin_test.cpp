// The built-in default skin: every image with its frame facts and the pixels panels rely on,
// every font category, and where it stands in the lookups against a project's own skins, their
// files on disk and the document's images and categories.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/messages.h"
#include "skins/default_skin.h"
#include "skins/png_fixture.h"
#include "skins/skin_files.h"
#include "skins/skin_fixtures.h"
#include "skins/skin_info.h"
#include "skins/skin_manager.h"

namespace skins_test {
namespace {

using platform::archive::Archive;

// Pins the pictures and font categories of the built-in skin, then its place in the lookups. The
// first tests read pixels and facts from the one skin that SkinManager::BuiltInSkin answers and
// compare them with tables or with positions computed from frame numbers. The later ones write a
// project's skin list as bytes, load it into a SkinManager of their own, and see whether an image
// or category comes from the document, the disk or the built-in skin. Captured messages are shared
// by the whole process, so these tests clear them before they count any.
constexpr double kPi = 3.14159265358979323846;

// The top byte counts transparency, not opacity: 0 is fully opaque and 255 fully clear, so
// 0x0096A0AC is a solid colour.
std::uint32_t Transparency(std::uint32_t pixel) { return pixel >> 24; }
// The shift binds tighter than the mask. For 0x0096A0AC, shift 16 gives 0x96, shift 8 gives 0xA0
// and shift 0 gives 0xAC.
std::uint32_t Channel(std::uint32_t pixel, int shift) { return pixel >> shift & 0xFF; }
// The plain sum of the three channels, from 0 for black to 765 for white; transparency is left
// out. The thresholds in the tests below are on this scale.
int Brightness(std::uint32_t pixel) { return static_cast<int>(Channel(pixel, 16) + Channel(pixel, 8) + Channel(pixel, 0)); }

std::shared_ptr<CAnimBitmap> BuiltInImage(std::string_view name) { return SkinManager::BuiltInSkin().GetImage(name, 0); }

// One image's expected facts. The defaults of the last three fields are expectations too: a row
// that leaves them out still has them checked.
struct ImageRow {
  const char* name;
  Point size;
  Point frame;
  // An index, not a count: knob_med has 63 here and so 64 frames, which at 48 pixels each make its
  // height of 3072.
  std::int32_t lastFrame;
  std::int32_t kind;
  std::int32_t orientation;
  Point handleRange = {0, 50};
  Rect handleRect = {0, 0, 10, 10};
  std::int32_t segmentCount = 5;
};

constexpr std::int32_t kSlider = anim_bitmap_kind::kSlider;
constexpr std::int32_t kKnob = anim_bitmap_kind::kKnob;
constexpr std::int32_t kBarGraph = anim_bitmap_kind::kBarGraph;

// A slider's handle lies outside its frame: vslider_med is 116 high, 104 for the track and 12 for
// the handle below it. Its range ends at 90, so the handle's far edge stops at 102, two pixels
// short of the track's end. The picture "lines" is two pixels wider and higher than its frame,
// which leaves room for the strips.
const ImageRow kImageRows[] = {
    {"background", {64, 64}, {64, 64}, 0, kKnob, 0},
    {"lines", {23, 23}, {21, 21}, 0, kKnob, -1, {0, 50}, {0, 0, 10, 10}, 4},
    {"knob_med", {48, 3072}, {48, 48}, 63, kKnob, 3},
    {"knob_sm", {32, 2048}, {32, 32}, 63, kKnob, 3},
    {"vslider_med", {24, 116}, {24, 104}, 0, kSlider, 0, {2, 90}, {2, 104, 22, 116}},
    {"hslider_med", {116, 24}, {104, 24}, 0, kSlider, 1, {2, 90}, {104, 2, 116, 22}},
    {"button", {32, 40}, {32, 20}, 1, kKnob, 2},
    {"button_sm", {16, 32}, {16, 16}, 1, kKnob, 2},
    {"arrow_left", {16, 32}, {16, 16}, 1, kKnob, 2},
    {"arrow_right", {16, 32}, {16, 16}, 1, kKnob, 2},
    {"drop_down", {16, 32}, {16, 16}, 1, kKnob, 2},
    {"led", {12, 24}, {12, 12}, 1, kKnob, -1},
    {"bar_graph1", {12, 160}, {12, 80}, 1, kBarGraph, -1, {1, 4}, {0, 0, 10, 10}, 19},
    {"switch_rotary", {32, 2304}, {32, 32}, 71, kKnob, 3},
};

TEST(DefaultSkinImagesTest, EveryImageHasItsFrameFacts) {
  std::vector<std::string> embedded;
  for (const DefaultSkinFile& file : DefaultSkinFiles()) {
    // The last four characters are the ".png" that was just tested for, which leaves the name that
    // lookups use.
    if (file.name.ends_with(".png")) embedded.emplace_back(file.name.substr(0, file.name.size() - 4));
  }
  std::vector<std::string> listed;
  for (const ImageRow& row : kImageRows) listed.emplace_back(row.name);
  // Only the table's names are sorted, so the embedded files must already come in byte order for
  // the lists to match. The comparison also catches an image that was added or removed without its
  // row here.
  std::ranges::sort(listed);
  EXPECT_EQ(embedded, listed);

  for (const ImageRow& row : kImageRows) {
    const std::shared_ptr<CAnimBitmap> image = BuiltInImage(row.name);
    ASSERT_NE(image, nullptr) << row.name;
    EXPECT_EQ(image->GetName(), row.name);
    EXPECT_EQ((Point{image->GetWidth(), image->GetHeight()}), row.size) << row.name;
    EXPECT_EQ(image->GetFrameSize(), row.frame) << row.name;
    EXPECT_EQ(image->GetLastFrameIndex(), row.lastFrame) << row.name;
    EXPECT_EQ(image->GetKind(), row.kind) << row.name;
    EXPECT_EQ(image->GetOrientation(), row.orientation) << row.name;
    EXPECT_EQ(image->GetHandleRange(), row.handleRange) << row.name;
    EXPECT_EQ(image->GetHandleRect(), row.handleRect) << row.name;
    EXPECT_EQ(image->GetSegmentCount(), row.segmentCount) << row.name;
    EXPECT_EQ(image->GetPadding(), CAnimBitmap::Padding{}) << row.name;
    EXPECT_NE(image->GetGdiBitmap(), nullptr) << row.name;
  }
  // Both sides are shared pointers, so this asks for the very same image object and not merely an
  // equal picture.
  EXPECT_EQ(BuiltInImage("knob_med.png"), BuiltInImage("knob_med")) << "the key drops the extension";
  EXPECT_EQ(BuiltInImage("panel"), nullptr);
  EXPECT_EQ(SkinManager::BuiltInSkin().GetImage("knob_med", CSkinBitmap::kMaskMode), nullptr) << "colour images only";
}

TEST(DefaultSkinImagesTest, PanelPicturesAreOpaqueTiledAndFadeAtTheLineEnds) {
  const std::shared_ptr<CAnimBitmap> background = BuiltInImage("background");
  ASSERT_NE(background, nullptr);
  // Seamless: a step across the tile's edge changes a pixel no more than steps inside do.
  double inside = 0;
  // Sums the steps that wrap around, from column 63 to column 0 and from row 63 to row 0, while
  // inside sums the others.
  double across = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const std::uint32_t pixel = background->GetPixel(x, y);
      EXPECT_EQ(Transparency(pixel), 0u) << x << "," << y;
      // Each channel may stray by at most 4 from its wanted value, so the texture stays faint and
      // text on it readable at any place.
      for (const auto& [shift, wanted] : {std::pair{16, 46}, std::pair{8, 52}, std::pair{0, 59}}) {
        EXPECT_LE(std::abs(static_cast<int>(Channel(pixel, shift)) - wanted), 4) << x << "," << y;
      }
      // The remainder wraps the neighbour: at x = 63 the pixel is compared with the one at x = 0,
      // which is the one it touches when the picture is tiled.
      const int right = std::abs(Brightness(pixel) - Brightness(background->GetPixel((x + 1) % 64, y)));
      const int down = std::abs(Brightness(pixel) - Brightness(background->GetPixel(x, (y + 1) % 64)));
      (x == 63 ? across : inside) += right;
      (y == 63 ? across : inside) += down;
    }
  }
  // Each total is divided by its number of steps: 2 * 64 = 128 across the edge and 2 * 64 * 63 =
  // 8064 inside. The average step at the edge may be up to twice the average inside.
  EXPECT_LE(across / (2 * 64), 2 * inside / (2 * 64 * 63)) << "a seam at the tile's edge";

  const std::shared_ptr<CAnimBitmap> lines = BuiltInImage("lines");
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->GetPixel(10, 21), 0x0096A0ACu);
  EXPECT_EQ(Transparency(lines->GetPixel(1, 21)), 127u);
  // These are opacities, the reverse of what a pixel stores. The line fades in over its first
  // three pixels and out over its last three.
  const std::uint32_t alphas[21] = {64, 128, 192, 255, 255, 255, 255, 255, 255, 255, 255,
                                    255, 255, 255, 255, 255, 255, 255, 192, 128, 64};
  // The two rows below the 21 x 21 frame hold the horizontal line.
  for (int y : {21, 22}) {
    for (int x = 0; x < 21; ++x) {
      // For x = 0 the opacity 64 becomes transparency 191, so the pixel is 0xBF96A0AC; the colour
      // itself stays the same along the fade.
      EXPECT_EQ(lines->GetPixel(x, y), (255 - alphas[x]) << 24 | 0x96A0ACu) << x << "," << y;
    }
    EXPECT_EQ(Transparency(lines->GetPixel(21, y)), 255u);
  }
  for (int y = 0; y < 21; ++y) {
    // The two columns right of the frame hold the vertical strip. It is solid for the 13 rows from
    // 4 to 16 and fully clear elsewhere, without the fade that the horizontal one has.
    const std::uint32_t strip = y >= 4 && y <= 16 ? 0x0096A0ACu : 0xFF000000u;
    EXPECT_EQ(lines->GetPixel(21, y), strip) << y;
    EXPECT_EQ(lines->GetPixel(22, y), strip) << y;
  }
  // The frame cell's straight parts lie along its borders, two pixels thick; its inside is clear.
  for (const auto& [x, y] : {std::pair{10, 0}, std::pair{10, 1}, std::pair{0, 10}, std::pair{20, 10}, std::pair{10, 19}}) {
    EXPECT_EQ(lines->GetPixel(x, y), 0x0096A0ACu) << x << "," << y;
  }
  EXPECT_EQ(lines->GetPixel(10, 10), 0xFF000000u);
}

// Frame k of a knob image: the pointer at the angle (0 up, clockwise) is light, the body on the
// opposite side is darker than 160, and the frame's corner is clear.
void ExpectPointers(const char* name, double (*angle)(int)) {
  const std::shared_ptr<CAnimBitmap> image = BuiltInImage(name);
  ASSERT_NE(image, nullptr) << name;
  const int size = image->GetFrameSize().x;
  // The probe sits at 60 % of the frame's half width: 14.4 pixels from the centre for a 48-pixel
  // frame and 9.6 for a 32-pixel one.
  const double reach = 0.6 * size / 2;
  for (int k = 0; k <= image->GetLastFrameIndex(); ++k) {
    const double radians = angle(k) * kPi / 180;
    const double dx = std::sin(radians) * reach;
    // Rows grow downwards, so the cosine is negated to make angle 0 point up. At 90 degrees dx is
    // the full reach and dy is about 0, which is to the right.
    const double dy = -std::cos(radians) * reach;
    const double cx = size / 2.0;
    // Frames are stacked from top to bottom: frame 2 of a 48-pixel knob has its centre at row 2 *
    // 48 + 24 = 120.
    const double cy = k * size + size / 2.0;
    const auto at = [&](double x, double y) { return image->GetPixel(static_cast<int>(x), static_cast<int>(y)); };
    // The colour must match exactly, so the probe has to fall well inside the pointer, clear of
    // its smoothed edges, in every frame.
    EXPECT_EQ(at(cx + dx, cy + dy), 0x00F0F0F0u) << name << " frame " << k;
    const std::uint32_t body = at(cx - dx, cy - dy);
    EXPECT_EQ(Transparency(body), 0u) << name << " frame " << k;
    for (int shift : {16, 8, 0}) EXPECT_LT(Channel(body, shift), 160u) << name << " frame " << k;
    EXPECT_EQ(Transparency(image->GetPixel(0, k * size)), 255u) << name << " frame " << k;
  }
}

TEST(DefaultSkinImagesTest, KnobsPointWhereTheirFramesSay) {
  // 63 steps share 270 degrees: frame 0 points to -135 and frame 63 to 135. The constant is 270.0
  // because integer division would drop the fraction of each step.
  ExpectPointers("knob_med", [](int k) { return -135 + 270.0 * k / 63; });
  ExpectPointers("knob_sm", [](int k) { return -135 + 270.0 * k / 63; });
  // 72 frames of 5 degrees go round the whole circle. Frame 0 points right, at 90, and frame 71 at
  // 445, which is 85, one step short of the start.
  ExpectPointers("switch_rotary", [](int k) { return 90 + 5.0 * k; });
}

TEST(DefaultSkinImagesTest, ControlsShowTheirStates) {
  // Arrows: a black triangle on a light square with clear corners, one pixel lower right when down.
  for (const char* name : {"arrow_left", "arrow_right", "drop_down"}) {
    const std::shared_ptr<CAnimBitmap> arrow = BuiltInImage(name);
    ASSERT_NE(arrow, nullptr) << name;
    EXPECT_EQ(arrow->GetPixel(8, 8), 0x00000000u) << name;
    EXPECT_EQ(Transparency(arrow->GetPixel(0, 0)), 255u) << name;
    // Frame 1 begins at row 16, so this is its pixel (9, 9): the centre probe of frame 0 moved by
    // one pixel each way.
    EXPECT_EQ(arrow->GetPixel(9, 16 + 9), 0x00000000u) << name;
    EXPECT_EQ(Transparency(arrow->GetPixel(1, 2)), 0u) << name << ": the square is opaque";
    EXPECT_GT(Brightness(arrow->GetPixel(1, 2)), 3 * 160) << name << ": the square is light";
  }
  const struct {
    const char* name;
    Point probe;  // in frame 0
  } lit[] = {{"button", {16, 10}}, {"button_sm", {8, 8}}, {"led", {6, 6}}};
  for (const auto& c : lit) {
    const std::shared_ptr<CAnimBitmap> image = BuiltInImage(c.name);
    ASSERT_NE(image, nullptr) << c.name;
    // The height of one frame is also the distance from a pixel in frame 0 to the same pixel in
    // frame 1.
    const int down = image->GetFrameSize().y;
    EXPECT_GT(Brightness(image->GetPixel(c.probe.x, c.probe.y + down)), Brightness(image->GetPixel(c.probe.x, c.probe.y)) + 200)
        << c.name << ": frame 1 is lit";
  }
  // Bar graph: segment n of 20 fills the lower rows of the n-th four pixels from the bottom, so a
  // lit height of 4 n shows n whole segments; the rows between stay dark.
  const std::shared_ptr<CAnimBitmap> graph = BuiltInImage("bar_graph1");
  ASSERT_NE(graph, nullptr);
  for (int n = 0; n < 20; ++n) {
    // Row 0 is at the top, so the rows are counted back from 80. Segment 0 is probed at row 78
    // with its gap at 76, segment 19 at row 2 with its gap at 0.
    const int segment = 80 - 4 * n - 2;
    const int gap = 80 - 4 * n - 4;
    // Here frame 0 is the lit one and frame 1, 80 rows further down, the dark one: the reverse of
    // the buttons and the led above.
    EXPECT_GT(Brightness(graph->GetPixel(6, segment)), Brightness(graph->GetPixel(6, 80 + segment)) + 100) << n;
    EXPECT_EQ(graph->GetPixel(6, gap), graph->GetPixel(6, 80 + gap)) << n;
    EXPECT_LT(Brightness(graph->GetPixel(6, gap)), 60) << n;
  }
  // Sliders: the handle fills its rectangle beyond the track (but for its rounded corners).
  for (const char* name : {"vslider_med", "hslider_med"}) {
    const std::shared_ptr<CAnimBitmap> slider = BuiltInImage(name);
    ASSERT_NE(slider, nullptr) << name;
    const Rect handle = slider->GetHandleRect();
    // Two pixels are left out on each side, so the rounded corners do not fail the test.
    for (int y = handle.top + 2; y < handle.bottom - 2; ++y) {
      for (int x = handle.left + 2; x < handle.right - 2; ++x) {
        EXPECT_EQ(Transparency(slider->GetPixel(x, y)), 0u) << name << " " << x << "," << y;
      }
    }
    const bool vertical = slider->GetOrientation() == 0;
    // A point just outside the handle's rectangle, level with its middle: (1, 110) for the
    // vertical slider and (110, 1) for the horizontal one. It must be clear, or drawing the handle
    // would bring stray pixels along.
    const Point before = vertical ? Point{handle.left - 1, handle.top + 6} : Point{handle.left + 6, handle.top - 1};
    EXPECT_EQ(Transparency(slider->GetPixel(before.x, before.y)), 255u) << name;
  }
}

struct CategoryRow {
  const char* name;
  const char* face;
  std::int32_t size;
  std::int32_t colour;
  std::int32_t flags;
};

constexpr std::int32_t kBold = skin_font_flags::kBold;
constexpr std::int32_t kText = 0xE6E0DC;

// A row's place matters as well as its content: "heading 1" is the second row and is asked for
// below as category 1.
const CategoryRow kCategories[] = {
    {"normal", "Arial", 12, kText, 0},           {"heading 1", "Arial", 16, kText, kBold},
    {"heading 2", "Arial", 14, kText, kBold},    {"heading 3", "Arial", 13, kText, kBold},
    {"user 1", "Arial", 11, kText, 0},           {"user 2", "Arial", 11, 0x5AC8FF, 0},
    {"user 3", "Courier New", 12, 0x80FF80, 0},  {"panel_group", "Arial", 13, kText, kBold},
    {"control_label", "Arial", 11, kText, 0},    {"control_edit", "Arial", 12, 0x000000, 0},
    {"selector_text", "Arial", 11, kText, 0},    {"switch_label", "Arial", 12, 0xC2B8B0, 0},
    {"tty", "Courier New", 12, 0x80FF80, 0},     {"plug", "Arial", 11, 0x000000, 0},
    {"module_title", "Arial", 13, 0x000000, kBold},
};

TEST(DefaultSkinCategoriesTest, EveryCategoryWithOneWeightPerFaceAndSize) {
  const SkinInfo& skin = SkinManager::BuiltInSkin();
  EXPECT_EQ(skin.GetName(), "default");
  // FindFont answers something even for an unknown name, so equal counts together with the name
  // check in the loop are what prove that both lists hold the same categories.
  ASSERT_EQ(skin.GetFontCategories().size(), std::size(kCategories));
  for (const CategoryRow& row : kCategories) {
    const SkinFontInfo& category = skin.FindFont(row.name);
    EXPECT_EQ(category.GetName(), row.name);
    EXPECT_EQ(category.GetFace(), row.face) << row.name;
    EXPECT_EQ(category.GetSize(), row.size) << row.name;
    EXPECT_EQ(category.GetColour(), row.colour) << row.name;
    EXPECT_EQ(category.GetFlags(), row.flags) << row.name;
    EXPECT_FALSE(category.HasBackground()) << row.name;
    // Categories of one face and size share one cached font: they must not differ in weight.
    for (const CategoryRow& other : kCategories) {
      // The faces are C strings, and comparing two of those directly would compare addresses; the
      // string_view makes it a comparison of the text.
      if (std::string_view(other.face) == row.face && other.size == row.size) {
        EXPECT_EQ(other.flags, row.flags) << row.name << " and " << other.name;
      }
    }
  }
  EXPECT_EQ(skin.FindFont("panel_group").GetCharSize(), (platform::gfx::Size{9, 15}));
  EXPECT_EQ(skin.FindFont("tty").GetCharSize(), (platform::gfx::Size{7, 14}));
  EXPECT_EQ(skin.GetCategoryFont(1).GetName(), "heading 1");
  EXPECT_EQ(skin.GetCategoryFont(1).GetSize(), 16);
  // A miss falls back to a font with the face "System" and not to a similar category, so a wrong
  // capital changes how text looks without any error.
  EXPECT_EQ(skin.FindFont("Panel_Group").GetFace(), "System") << "names compare exactly";
}

// Where an image or category comes from.
enum class Source { builtIn, disk, document };

// "Blue" as a document stores it, with the image "lines" and the category "panel_group" when asked.
Bytes BlueSkin(bool image, bool category) {
  Bytes bytes;
  // A skin list starts with its number of skins, here one, and then the name of the first.
  bytes.I32(1).ShortText("Blue");
  // The calls nest from the inside out: the class header is written first, then the bitmap's
  // fields, then the frame's. The archive is read in exactly that order.
  if (image) AppendFrameFields(AppendBitmapFields(bytes.NewClass(1, "CAnimBitmap"), "lines", 0, TwoPixelPng()));
  // The zero tag stands between the images and the number of categories, and is written even when
  // there are no images.
  bytes.ObjectTag(0).U16(category ? 1 : 0);
  if (category) {
    // Size 18 differs from the built-in category's 13 and from the 20 in the disk file, so the
    // size alone tells which source answered.
    bytes.NewClass(1, "SkinFontInfo").ShortText("panel_group").ShortText("Arial").I32(18).I32(0xFF).I32(-1).I32(0);
  }
  return bytes;
}

class DefaultSkinLookupTest : public ::testing::Test {
 protected:
  DefaultSkinLookupTest() { platform::os::ClearCapturedMessages(); }

  void Load(const Bytes& bytes) {
    // The version scope has to be alive while the archive is read, so it is opened before
    // LoadSkins and ends with this method.
    const DocumentVersionScope scope(kCurrentDocumentVersion);
    Archive ar = Archive::Loading(bytes.Data());
    manager.LoadSkins(ar);
  }

  // Declared before the manager and so destroyed after it: the folder is there for the manager's
  // whole life.
  SkinFolder folder;
  SkinManager manager;
};

TEST(DefaultSkinLookupOrderTest, ProjectSkinsAndTheirFilesWinOverTheBuiltInSkin) {
  // A project whose skin list has a count of zero and nothing else.
  const Bytes noSkins = Bytes().I32(0);
  // The cases rise in rank. With an empty list the built-in skin answers and ignores a file on
  // disk; once a project skin exists, the files of "default" come before the built-in skin, and
  // what the document itself stores comes before those files.
  const struct {
    const char* what;
    Bytes skins;
    const char* diskFile;  // under the current folder, or none
    Source lines;
    Source panelGroup;
  } cases[] = {
      {"list empty", noSkins, nullptr, Source::builtIn, Source::builtIn},
      {"list empty, files on disk", noSkins, "default/lines.png", Source::builtIn, Source::builtIn},
      {"Blue", BlueSkin(false, false), nullptr, Source::builtIn, Source::builtIn},
      {"disk file", BlueSkin(false, false), "default/lines.png", Source::disk, Source::builtIn},
      {"disk style settings", BlueSkin(false, false), "default/global.txt", Source::builtIn, Source::disk},
      {"document image", BlueSkin(true, false), "default/lines.png", Source::document, Source::builtIn},
      {"document category", BlueSkin(false, true), nullptr, Source::builtIn, Source::document},
  };
  SkinInfo& builtIn = SkinManager::BuiltInSkin();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::os::ClearCapturedMessages();
    // Each case gets its own folder, so a file written for one case cannot answer in the next.
    const SkinFolder folder;
    if (c.diskFile != nullptr && std::string_view(c.diskFile).ends_with(".png")) {
      // A single pixel with the channels 1, 2 and 3, which is read back below as 0x010203.
      folder.WriteBytes(c.diskFile, EncodePng(PngSource(1, 1, 2, 8, {1, 2, 3})));
    } else if (c.diskFile != nullptr) {
      folder.WriteText(c.diskFile, "FONT_CATEGORY panel_group\nfont-size 20\n");
    }
    SkinManager manager;
    {
      const DocumentVersionScope scope(kCurrentDocumentVersion);
      Archive ar = Archive::Loading(c.skins.Data());
      manager.LoadSkins(ar);
    }
    SkinInfo* skin = manager.GetSkin("anything");
    ASSERT_NE(skin, nullptr);
    // The built-in skin is the answer exactly when the project brought no skin; otherwise even an
    // unknown name gets one of the project's own.
    EXPECT_EQ(skin == &builtIn, manager.GetSkinCount() == 0);
    platform::os::ClearCapturedMessages();  // the miss is told; the images and fonts tell nothing

    const std::shared_ptr<CAnimBitmap> lines = skin->GetImage("lines", 0);
    ASSERT_NE(lines, nullptr);
    switch (c.lines) {
      // The same object as the built-in skin's, so the fallback shares the decoded image and makes
      // no copy. The category below is compared by address for the same reason.
      case Source::builtIn: EXPECT_EQ(lines, builtIn.GetImage("lines", 0)); break;
      case Source::disk: EXPECT_EQ(lines->GetPixel(0, 0), 0x010203u); break;
      case Source::document: EXPECT_EQ(lines, skin->GetImages().front()); break;
    }
    const SkinFontInfo& panelGroup = skin->FindFont("panel_group");
    switch (c.panelGroup) {
      case Source::builtIn: EXPECT_EQ(&panelGroup, &builtIn.FindFont("panel_group")); break;
      case Source::disk: EXPECT_EQ(panelGroup.GetSize(), 20); break;
      case Source::document: EXPECT_EQ(panelGroup.GetSize(), 18); break;
    }
    // Falling back to the built-in skin is no error, so a project without these files must not
    // trouble the user with a message.
    EXPECT_TRUE(platform::os::CapturedMessages().empty());
  }
}

TEST_F(DefaultSkinLookupTest, WithoutSkinsTheBuiltInSkinAnswersAndIsNeverListed) {
  EXPECT_EQ(manager.GetSkin("anything"), &SkinManager::BuiltInSkin());
  // An index beyond the empty list gets the same fallback as an unknown name, not null.
  EXPECT_EQ(manager.GetSkinByIndex(5), &SkinManager::BuiltInSkin());
  EXPECT_EQ(manager.GetSkinCount(), 0);
  // A project's own "default" is listed and wins.
  Load(Bytes().I32(1).ShortText("default").ObjectTag(0).U16(0));
  EXPECT_EQ(manager.GetSkinCount(), 1);
  EXPECT_NE(manager.GetSkin("anything"), &SkinManager::BuiltInSkin());
  EXPECT_EQ(manager.GetSkin("anything")->GetName(), "default");
}

TEST_F(DefaultSkinLookupTest, AnImageTheBuiltInSkinLacksIsStillReportedOnce) {
  Load(BlueSkin(false, false));
  SkinInfo& blue = *manager.GetSkin("Blue");
  EXPECT_EQ(blue.GetImage("background", 0), BuiltInImage("background"));
  EXPECT_TRUE(platform::os::CapturedMessages().empty());
  // No source has this image, so the lookup ends in null and a message. The second call repeats
  // the miss and must add none, or a panel that redraws would report it each time.
  EXPECT_EQ(blue.GetImage("panel", 0), nullptr);
  EXPECT_EQ(blue.GetImage("panel", 0), nullptr);
  const std::vector<platform::os::Message> expected = {
      {"Error Loading Image.  Check this file exists: default\\panel.bmp", platform::os::MessageIcon::none}};
  EXPECT_EQ(platform::os::CapturedMessages(), expected);
  // The built-in skin itself reads no files and reports nothing.
  EXPECT_EQ(SkinManager::BuiltInSkin().GetImage("panel", 0), nullptr);
  // Still the one message from Blue's miss: the lookup in the built-in skin added nothing to the
  // list.
  EXPECT_EQ(platform::os::CapturedMessages(), expected);
}

}  // namespace
}  // namespace skins_test
