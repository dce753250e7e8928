// The style-settings file of a skin, the font cache and text styles.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font_catalogue.h"
#include "platform/ui/edit.h"
#include "platform/ui/headless.h"
#include "skins/font_cache.h"
#include "skins/skin_files.h"
#include "skins/skin_info.h"
#include "skins/skin_manager.h"
#include "skins/skin_text_style.h"
#include "skins/style_settings.h"

namespace skins_test {
namespace {

using platform::gfx::Dc;

// Follows text styling from a settings file to pixels. ReadStyleSettings turns lines into
// SkinFontInfo categories, LogFontFor turns a category into a font description, the manager's
// cache holds the fonts made from them, and SkinTextStyle puts font, colours and alignment into a
// Dc. A SkinInfo has its categories as soon as it is constructed, so global.txt must be written
// before that. SetUp selects the fixed font set before each test because character sizes are
// compared exactly.
class SkinStyleTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::gfx::UseFixedFontSet(); }
  SkinFolder folder;
  SkinManager manager;
};

// Mixes CRLF and LF line ends, capitals, quotes and trailing comments, all of which the reader has
// to accept. The category name is stored in lower case, as "user 2", which is what number 5 looks
// up.
constexpr const char* kUserTwo =
    "; a comment\r\n"
    "font-size 99\r\n"  // before the first category: thrown away
    "FONT_CATEGORY \"User 2\"\r\n"
    "font-family \"Liberation Sans\", Arial\r\n"
    "font-size 16px ;big\r\n"
    "font-color #FF8000\r\n"
    "background-color 255\r\n"
    "text-align Centre\n"
    "font-weight light\n"
    "font-style italic\n"
    "font-color\n";  // no value: nothing changes

TEST_F(SkinStyleTest, StyleSettingsMakeCategoriesAheadOfTheDocuments) {
  folder.WriteText("default/global.txt", kUserTwo);
  SkinInfo skin(&manager, "Red", 0);  // no Red/global.txt: default's
  ASSERT_EQ(skin.GetFontCategories().size(), 1u);
  const SkinFontInfo& category = skin.GetCategoryFont(5);
  EXPECT_EQ(category.GetName(), "user 2");
  EXPECT_EQ(category.GetFace(), "Liberation Sans");
  EXPECT_EQ(category.GetSize(), 16);
  EXPECT_EQ(category.GetColour(), 0xFF8000);
  // A ColourRef has red in its lowest byte and a pixel word has blue there. Taken as a ColourRef,
  // 0xFF8000 is blue 0xFF, green 0x80 and red 0, which makes the pixel 0x0080FF.
  EXPECT_EQ(platform::gfx::PixelOf(static_cast<platform::gfx::ColourRef>(category.GetColour())), 0x000080FFu);
  // A colour without "#" is read as a decimal number, so 255 is 0xFF.
  EXPECT_EQ(category.GetBackgroundColour(), 0xFF);
  // Centred 0x008, light 0x100 and italic 0x200 add up to 0x308.
  EXPECT_EQ(category.GetFlags(), 0x308);
  EXPECT_EQ(manager.GetFontCache(category).GetCharSize(), (platform::gfx::Size{11, 17}));

  // A settings file in the skin's own folder takes the place of default's.
  folder.WriteText("Red/global.txt", "FONT_CATEGORY normal\n");
  EXPECT_EQ(SkinInfo(&manager, "Red", 0).GetFontCategories().front()->GetName(), "normal");
}

TEST_F(SkinStyleTest, TokensAndKeys) {
  // Blanks and commas separate tokens, either kind of quote keeps the blanks inside it, and a
  // semicolon ends the line.
  EXPECT_EQ(StyleTokens("font-family 'Times New Roman',Arial  ; rest"),
            (std::vector<std::string>{"font-family", "Times New Roman", "Arial"}));
  EXPECT_EQ(StyleTokens("\"unclosed to the end"), (std::vector<std::string>{"unclosed to the end"}));
  EXPECT_EQ(StyleTokens("  , ,"), (std::vector<std::string>{}));
  struct Case {
    const char* line;
    std::int32_t flags;
  };
  // The weight may be a word or a number: 300 sets light (0x100) and 551 bold (0x080), while 400
  // and 0 set neither.
  for (const Case& c : {Case{"font-weight 400", 0}, Case{"font-weight 300", 0x100}, Case{"font-weight 551", 0x080},
                        Case{"font-weight Bold", 0x080}, Case{"font-weight 0", 0}, Case{"text-align right", 0x010},
                        Case{"text-decoration underline", 0x040}, Case{"font-style normal", 0}}) {
    // The category line has to come first, since settings ahead of any category are thrown away.
    const auto categories = ReadStyleSettings({"FONT_CATEGORY x", c.line}, {});
    EXPECT_EQ(categories.front()->GetFlags(), c.flags) << c.line;
  }
  // Two entries differ only in case, to show which one a match that ignores case returns. "No Such
  // Face" is not installed and is passed over.
  const std::vector<std::string> installed = {"Arial", "DejaVu Sans", "arial"};
  const auto categories =
      ReadStyleSettings({"FONT_CATEGORY Heading 1", "font-family \"No Such Face\" ARIAL", "font-color 255"}, installed);
  EXPECT_EQ(categories.front()->GetName(), "heading");  // the name is one token
  EXPECT_EQ(categories.front()->GetFace(), "arial");    // the list is searched from its end
  EXPECT_EQ(categories.front()->GetColour(), 255);
}

TEST_F(SkinStyleTest, TheFontCacheKeepsElevenFacesAndSizesAndAHitDoesNotRefresh) {
  const auto category = [](int size) { return SkinFontInfo("c", "DejaVu Sans", size, 0); };
  const FontCache* first = &manager.GetFontCache(category(10));
  // Ten more sizes after the first fill the cache to its eleven entries without dropping any.
  for (int size = 11; size < 21; ++size) manager.GetFontCache(category(size));
  EXPECT_EQ(manager.GetFontCount(), 11u);
  EXPECT_EQ(&manager.GetFontCache(category(10)), first);
  SkinFontInfo otherFlags("d", "DejaVu Sans", 10, 0xFF);
  otherFlags.AddFlags(skin_font_flags::kBold);
  // Only face and size select an entry: another name, colour and bold flag still lead to the same
  // one.
  EXPECT_EQ(&manager.GetFontCache(otherFlags), first);
  // The twelfth size pushes one out. Size 10 goes although it was just asked for twice, because
  // entries leave in the order they came in.
  manager.GetFontCache(category(21));
  EXPECT_EQ(manager.GetFontCount(), 11u);
  // The 10-pixel font went first; a DC still drawing with it keeps it alive.
  EXPECT_NE(manager.GetFontCache(category(11)).GetFont(), nullptr);
}

TEST_F(SkinStyleTest, AnEditKeepsDrawingWithItsFontAfterTheCacheDroppedIt) {
  const auto category = [](int size) { return SkinFontInfo("c", "DejaVu Sans", size, 0); };
  // The screen is declared before the edit, so it exists when the edit is created on it and is
  // destroyed after it.
  struct EditOnScreen {
    explicit EditOnScreen(std::shared_ptr<platform::gfx::Font> font) {
      edit.Create(platform::ui::WS_VISIBLE, {0, 0, 90, 24}, screen.Root(), 1);
      edit.SetWindowText("still drawn");
      edit.SetFont(std::move(font));
      screen.Pump();
    }
    platform::ui::HeadlessScreen screen{90, 24};
    platform::ui::Edit edit;
  };
  EditOnScreen cached(manager.GetFontCache(category(12)).GetFont());
  // Sizes 13 to 23 are eleven new entries, enough to push size 12 out. From then on the edit's own
  // shared pointer has to keep the font alive.
  for (int size = 13; size < 24; ++size) manager.GetFontCache(category(size));
  EXPECT_EQ(manager.GetFontCount(), 11u);
  EXPECT_EQ(cached.edit.GetFont()->GetLogFont().height, -12);
  // Forces a repaint; without it the snapshot would still show what was drawn before the font left
  // the cache.
  cached.edit.InvalidateRect(nullptr);
  cached.screen.Pump();
  // The same text with a 12-pixel font of its own.
  const EditOnScreen reference(platform::gfx::Font::CreateFontIndirect(LogFontFor(category(12))));
  const platform::gfx::Bitmap& shot = cached.screen.Snapshot();
  // Two blank screens would also be equal, so at least one pixel must differ from the one near the
  // top right corner, which serves as the background.
  bool drawn = false;
  for (int y = 0; y < shot.Height(); ++y) {
    for (int x = 0; x < shot.Width(); ++x) {
      ASSERT_EQ(shot.Pixel(x, y), reference.screen.Snapshot().Pixel(x, y)) << x << "," << y;
      drawn = drawn || shot.Pixel(x, y) != shot.Pixel(shot.Width() - 2, 2);
    }
  }
  EXPECT_TRUE(drawn) << "the text shows";
}

TEST_F(SkinStyleTest, GenericFamiliesAndFlagsMakeTheFont) {
  SkinFontInfo category("c", "monospace", 14, 0);
  category.AddFlags(skin_font_flags::kBold | skin_font_flags::kLight | skin_font_flags::kItalic |
                    skin_font_flags::kUnderline);
  const platform::gfx::LogFont log = LogFontFor(category);
  EXPECT_EQ(log.faceName, "Courier New");
  EXPECT_EQ(log.pitchAndFamily, 0x30);
  // The size is negated because a negative height asks for a character height and a positive one
  // for a cell height.
  EXPECT_EQ(log.height, -14);
  // With both weight flags set, light wins over bold.
  EXPECT_EQ(log.weight, 300);
  EXPECT_TRUE(log.italic);
  EXPECT_TRUE(log.underline);
}

TEST_F(SkinStyleTest, AnySizeIsNegatedIntoTheHeightsAFontCanHave) {
  // Sizes come from projects and settings files: any int32. A negative one asks for a cell height.
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {12, -12},   {-20, 20},   {0, 0},   {512, -512},   {513, -512},
      {-600, 512}, {INT32_MAX, -512},      {INT32_MIN, 512}, {INT32_MIN + 1, 512},
  };
  // Heights are limited to 512 either way: 513 gives -512 and -600 gives 512. INT32_MIN has no
  // positive counterpart in 32 bits, so it cannot simply be negated, yet must still end at 512.
  for (const auto& [size, height] : cases) {
    EXPECT_EQ(LogFontFor(SkinFontInfo("c", "DejaVu Sans", size, 0)).height, height) << size;
  }
}

TEST_F(SkinStyleTest, TextStylesByNameAndByNumberAndTheirRestore) {
  folder.WriteText("default/global.txt", kUserTwo);
  SkinInfo skin(&manager, "default", 0);
  Dc dc;
  // Unusual colours, so that a restore to the old values can be told from a reset to defaults.
  dc.SetBkColor(0x123456);
  dc.SetTextColor(0x111111);
  const std::shared_ptr<platform::gfx::Font> before = dc.GetFont();
  {
    // By number, with -1 for the alignment, the category's own flags decide: "user 2" is centred,
    // and its background makes the text opaque.
    SkinTextStyle style(skin, dc, 5, -1);
    EXPECT_EQ(dc.GetTextAlign(), platform::gfx::kAlignCentre);
    EXPECT_EQ(dc.GetBkMode(), platform::gfx::kOpaque);
    EXPECT_EQ(dc.GetBkColor(), 0xFFu);
    EXPECT_EQ(dc.GetTextColor(), 0xFF8000u);
    EXPECT_EQ(dc.GetFont()->GetLogFont().height, -16);
    style.Restore();
  }
  EXPECT_EQ(dc.GetBkColor(), 0x123456u);
  EXPECT_EQ(dc.GetTextColor(), 0x111111u);
  EXPECT_EQ(dc.GetFont(), before);
  {
    // By name the same category sets neither its alignment nor its background: the text is
    // left-aligned and transparent, and the background colour stays as it was.
    SkinTextStyle style(skin, dc, "user 2", -1);
    EXPECT_EQ(dc.GetTextAlign(), platform::gfx::kAlignLeft);
    EXPECT_EQ(dc.GetBkMode(), platform::gfx::kTransparent);
    EXPECT_EQ(dc.GetBkColor(), 0x123456u);
    style.Restore();
  }
  SkinTextStyle missing(skin, dc, 2, 6);  // no "heading 2": the shared "System" record
  // An alignment other than -1 is passed on as given. The record has no background, so the mode is
  // transparent even though the background colour is set to white.
  EXPECT_EQ(dc.GetTextAlign(), 6u);
  EXPECT_EQ(dc.GetBkColor(), 0xFFFFFFu);
  EXPECT_EQ(dc.GetBkMode(), platform::gfx::kTransparent);
  missing.Restore();
}

}  // namespace
}  // namespace skins_test
