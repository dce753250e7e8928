/*
 * Checks font selection, metrics and text drawing against the fixed font set, so that exact pixel
 * numbers hold on different machines. A LogFont built by Face goes through CreateFontIndirect, and
 * the resulting Font is either measured directly or selected into a Canvas and drawn. Expected
 * values come from constants, from a Python script reading the same font files, and from FreeType
 * called directly. Many tests use "Orvanta" in 12-pixel Arial, whose cell is 43 pixels wide and 14
 * high.
 */
#include "platform/gfx/font.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "canvas.h"
#include "platform/gfx/font_catalogue.h"
#include "platform/os/temp_folder.h"

namespace platform::gfx {
namespace {

// Selects the fixed fonts before every test. A failed assertion here keeps the test body from
// running, so no test measures the wrong fonts.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(UseFixedFontSet()); }
};

// A negative height asks for the size of the em in pixels and a positive one for the height of the
// whole cell.
LogFont Face(std::string name, std::int32_t height = -12, std::int32_t weight = 400) {
  LogFont log;
  log.faceName = std::move(name);
  log.height = height;
  log.weight = weight;
  return log;
}

// Drops the folder, so the tests do not depend on where the fonts are installed.
std::string FileName(const Font& font) { return std::filesystem::path(font.FilePath()).filename().string(); }

std::string Hex(std::string_view text) {
  std::string hex;
  char digits[3];
  for (char c : text) {
    // The cast keeps bytes from 0x80 up from being sign-extended, which would print more than the
    // two digits the buffer has room for.
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
    hex += digits;
  }
  return hex;
}

// "ascent descent width" of each request, from the reference script reading the same files.
std::vector<std::string> ReferenceMetrics(const std::vector<std::string>& requests) {
  // Sends all requests to one run of the script, one per line, and collects one answer per line. A
  // script that cannot run yields too few lines, which the caller notices by the count. The folder
  // has to live until the pipe is closed, as the script reads its input from there.
  const TempFolder folder;
  std::string input;
  for (const std::string& request : requests) input += request + "\n";
  const std::string command =
      std::string("/usr/bin/python3 ") + OV_FONT_REFERENCE + " < " + folder.Write("requests", input);
  std::FILE* pipe = popen(command.c_str(), "r");
  std::vector<std::string> lines;
  char line[256];
  while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) lines.emplace_back(line, std::strcspn(line, "\n"));
  if (pipe != nullptr) pclose(pipe);
  return lines;
}

TEST_F(FontTest, MetricsAndExtentsMatchTheFontFiles) {
  const auto arial = CreateFontIndirect(Face("Arial"));
  EXPECT_EQ(FileName(*arial), "LiberationSans-Regular.ttf");
  EXPECT_EQ(arial->Ascent(), 11);
  EXPECT_EQ(arial->Descent(), 3);
  const struct {
    // The height is 11 + 3 = 14 for every text, even an empty one.
    std::string text;
    Size extent;
  } arialCases[] = {{"Orvanta", {43, 14}}, {"M", {10, 14}}, {"8", {7, 14}}, {"", {0, 14}}};
  for (const auto& c : arialCases) EXPECT_EQ(arial->TextExtent(c.text), c.extent) << c.text;
  const auto bold = CreateFontIndirect(Face("Arial", -12, 700));
  EXPECT_EQ(FileName(*bold), "LiberationSans-Bold.ttf");
  EXPECT_EQ(bold->TextExtent("Orvanta").cx, 46);
  const auto courier = CreateFontIndirect(Face("Courier New"));
  for (int byte = 0x20; byte < 0x7F; ++byte) EXPECT_EQ(courier->AdvanceOf(static_cast<std::uint8_t>(byte)), 7) << byte;

  // Every font the Parts name, at several sizes, against the independent reading.
  const std::string texts[] = {"Orvanta", "0123456789", "Hello, World!", "\x80\xE9\xFC\x81"};
  std::vector<std::shared_ptr<Font>> fonts;
  std::vector<std::string> requests;
  for (const char* face : {"Arial", "Times New Roman", "Courier New", "System", "Zapf-Chancery"}) {
    for (std::int32_t height : {-9, -12, -20}) {
      for (std::int32_t weight : {400, 700}) {
        auto font = CreateFontIndirect(Face(face, height, weight));
        for (const std::string& text : texts) {
          // The text travels as hex, because spaces and bytes above 0x7F could upset a request
          // made of words separated by spaces. Both vectors grow together, so index i names the
          // same case in each.
          requests.push_back(font->FilePath() + " " + std::to_string(-height) + " " + Hex(text));
          fonts.push_back(font);
        }
      }
    }
  }
  const std::vector<std::string> reference = ReferenceMetrics(requests);
  // Stops before the loop below, which would otherwise index past a short answer.
  ASSERT_EQ(reference.size(), requests.size()) << "the reference script needs python3-fonttools";
  for (std::size_t i = 0; i < requests.size(); ++i) {
    // The texts are the innermost of the loops above, so i modulo their number gives back the text
    // of request i.
    const std::string text = texts[i % std::size(texts)];
    std::ostringstream ours;
    ours << fonts[i]->Ascent() << " " << fonts[i]->Descent() << " " << fonts[i]->TextExtent(text).cx;
    EXPECT_EQ(ours.str(), reference[i]) << requests[i];
  }
}

TEST_F(FontTest, HeightsGiveTheEmOrTheCell) {
  // An em of 12 has a cell of 14, so -12 and 14 give the same font, and 0 is treated like -12.
  // Oversized requests are limited: negative ones to kMaxPixels per em, positive ones to a
  // 512-pixel cell. A cell of 0 in the table means that the height is not checked.
  const struct {
    std::int32_t height;
    int ppem;
    int cell;
  } cases[] = {
      {-12, 12, 14}, {0, 12, 14}, {14, 12, 14}, {15, 13, 15}, {-1, 1, 1},
      {-100000, Font::kMaxPixels, 0}, {std::numeric_limits<std::int32_t>::min(), Font::kMaxPixels, 0},
      // A cell of 512 pixels.
      {std::numeric_limits<std::int32_t>::max(), 458, 512},
  };
  for (const auto& c : cases) {
    const auto font = CreateFontIndirect(Face("Arial", c.height));
    EXPECT_EQ(font->PixelsPerEm(), c.ppem) << c.height;
    if (c.cell != 0) {
      EXPECT_EQ(font->Height(), c.cell) << c.height;
    }
  }
}

TEST_F(FontTest, FaceNamesMapOntoInstalledFamilies) {
  // Names match without regard to case. Weight 599 still gives the regular file and 600 the bold
  // one. For an unknown name the upper four bits of pitchAndFamily decide: 0x10 gives the serif
  // face, 0x30 the monospaced one, and the others here DejaVu Sans. A known name wins over those
  // bits, as the row with Liberation Serif and 0x30 shows.
  const struct {
    std::string face;
    std::uint8_t pitchAndFamily;
    std::int32_t weight;
    bool italic;
    std::string file;
  } cases[] = {
      {"Arial", 0, 400, false, "LiberationSans-Regular.ttf"},
      {"arial", 0, 599, false, "LiberationSans-Regular.ttf"},
      {"MS Sans Serif", 0, 600, false, "LiberationSans-Bold.ttf"},
      {"Arial", 0, 400, true, "LiberationSans-Italic.ttf"},
      {"Times New Roman", 0, 700, true, "LiberationSerif-BoldItalic.ttf"},
      {"Courier New", 0, 400, false, "LiberationMono-Regular.ttf"},
      {"System", 0, 400, false, "DejaVuSans.ttf"},
      {"Western", 0, 900, false, "DejaVuSans-Bold.ttf"},
      {"Zapf-Chancery", 0, 400, false, "DejaVuSerif.ttf"},
      {"dejavu sans MONO", 0, 400, false, "DejaVuSansMono.ttf"},
      {"Liberation Serif", 0x30, 400, false, "LiberationSerif-Regular.ttf"},
      {"No Such Face", 0x12, 400, false, "LiberationSerif-Regular.ttf"},
      {"No Such Face", 0x31, 400, false, "LiberationMono-Regular.ttf"},
      {"No Such Face", 0x22, 400, false, "DejaVuSans.ttf"},
      {"", 0, 400, false, "DejaVuSans.ttf"},
      {std::string(300, 'x'), 0, 400, false, "DejaVuSans.ttf"},
      {"\xFF\x80\xE9", 0x10, 400, false, "LiberationSerif-Regular.ttf"},
      // No italic DejaVu file is in the set: FreeType slants the upright one.
      {"System", 0, 400, true, "DejaVuSans.ttf"},
  };
  for (const auto& c : cases) {
    LogFont log = Face(c.face, -12, c.weight);
    log.italic = c.italic;
    log.pitchAndFamily = c.pitchAndFamily;
    EXPECT_EQ(FileName(*CreateFontIndirect(log)), c.file) << c.face << " " << c.weight << " " << c.italic;
  }
  const std::vector<std::string> families{"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "Liberation Mono",
                                          "Liberation Sans", "Liberation Serif", "Arial", "MS Sans Serif",
                                          "Times New Roman", "Courier New", "System", "Western", "Zapf-Chancery"};
  // The comparison includes the order: installed families first, then the face names that are
  // mapped onto them.
  EXPECT_EQ(EnumFontFamilies(), families);
}

// The glyph FreeType renders for a code point, as the layer renders it.
std::vector<std::uint8_t> FreeTypeCoverage(const std::string& path, int ppem, char32_t code) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<std::uint8_t> coverage;
  // Each step runs only if the one before it succeeded, and a failure at any point gives an empty
  // result, so callers have to rule out empty where it would make a comparison meaningless.
  if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, path.c_str(), 0, &face) == 0 &&
      FT_Set_Pixel_Sizes(face, 0, ppem) == 0 &&
      FT_Load_Char(face, code, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER) == 0) {
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      // Rows in FreeType's buffer lie pitch bytes apart, which can be more than the width. Only
      // the width is copied, so the result has no padding.
      coverage.insert(coverage.end(), bitmap.buffer + row * bitmap.pitch, bitmap.buffer + row * bitmap.pitch + bitmap.width);
    }
  }
  // The face goes first, because closing the library also frees the faces that belong to it.
  if (face != nullptr) FT_Done_Face(face);
  if (library != nullptr) FT_Done_FreeType(library);
  return coverage;
}

TEST_F(FontTest, TextIsCodePage1252) {
  const auto arial = CreateFontIndirect(Face("Arial"));
  const std::vector<std::uint8_t> euro = FreeTypeCoverage(arial->FilePath(), 12, 0x20AC);
  // Without this check, two empty glyphs would compare equal and prove nothing.
  ASSERT_FALSE(euro.empty());
  // Byte 0x80 is the euro sign, U+20AC, in code page 1252, while 0xE9 has the same number in
  // Unicode.
  EXPECT_EQ(arial->GlyphOf(0x80).coverage, euro);
  EXPECT_EQ(arial->GlyphOf(0xE9).coverage, FreeTypeCoverage(arial->FilePath(), 12, 0xE9));
  // An unassigned byte draws the missing-glyph box.
  EXPECT_EQ(arial->GlyphOf(0x81).coverage, FreeTypeCoverage(arial->FilePath(), 12, 0x10FFFF));
  EXPECT_FALSE(arial->GlyphOf(0x81).coverage.empty());
}

// Starts from transparent background mode, so that only the glyphs' own pixels count as changed.
struct TextCanvas : Canvas {
  TextCanvas() : Canvas(200, 40) {
    dc.SelectObject(CreateFontIndirect(Face("Arial")));
    dc.SetBkMode(kTransparent);
  }
};

std::pair<int, int> InkColumns(const std::set<std::pair<int, int>>& pixels) {
  // With no pixels the result is 2^30 and -1, which fails the range checks of the caller instead
  // of passing by accident.
  int first = 1 << 30;
  int last = -1;
  for (const auto& [x, y] : pixels) {
    first = std::min(first, x);
    last = std::max(last, x);
  }
  return {first, last};
}

TEST_F(FontTest, AlignmentPlacesTheCell) {
  // The 43-pixel cell is placed relative to x = 100. Centred it starts at 100 - 21 = 79 and ends
  // at 121, right-aligned it covers 57 to 99, and left-aligned 100 to 142.
  const struct {
    unsigned align;
    int first;
    int last;
  } cases[] = {{kAlignCentre, 79, 121}, {kAlignRight, 57, 99}, {kAlignLeft, 100, 142}};
  for (const auto& c : cases) {
    TextCanvas canvas;
    canvas.dc.SetTextAlign(c.align);
    EXPECT_EQ(canvas.dc.GetTextAlign(), c.align);
    canvas.dc.TextOut(100, 10, "Orvanta");
    const auto ink = canvas.Changed();
    const auto [first, last] = InkColumns(ink);
    EXPECT_GE(first, c.first) << c.align;
    EXPECT_LE(last, c.last) << c.align;
    // The cell's own ends are reached: the 'O' starts a pixel in, the 'a' ends at the edge.
    EXPECT_LE(first, c.first + 1) << c.align;
    EXPECT_GE(last, c.last - 1) << c.align;
    for (const auto& [x, y] : ink) EXPECT_TRUE(y >= 10 && y < 24) << x << "," << y;
  }
}

TEST_F(FontTest, BackgroundModesFillTheCellOrNothing) {
  TextCanvas transparent;
  transparent.dc.SetTextColor(0x000000FF);
  transparent.dc.TextOut(20, 5, "Orvanta");
  // These pixels serve as a map for the opaque drawing below: cell pixels outside the map must be
  // pure background, and those in it must not be.
  const auto glyphPixels = transparent.Changed();
  ASSERT_FALSE(glyphPixels.empty());
  for (const auto& [x, y] : glyphPixels) EXPECT_TRUE(x >= 20 && x < 63 && y >= 5 && y < 19);

  TextCanvas opaque;
  opaque.dc.SetTextColor(0x000000FF);
  EXPECT_EQ(opaque.dc.SetBkMode(kOpaque), kTransparent);
  // The setter returns the colour it replaces, which shows that a new DC starts with a white
  // background.
  EXPECT_EQ(opaque.dc.SetBkColor(0x0000FF00), Rgb(255, 255, 255));
  EXPECT_EQ(opaque.dc.GetBkColor(), 0x0000FF00u);
  opaque.dc.TextOut(20, 5, "Orvanta");
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 200; ++x) {
      const bool cell = x >= 20 && x < 63 && y >= 5 && y < 19;
      if (!cell) {
        ASSERT_EQ(opaque.At(x, y), Canvas::kWhite) << x << "," << y;
      } else if (glyphPixels.count({x, y}) == 0) {
        ASSERT_EQ(opaque.At(x, y), 0x0000FF00u) << x << "," << y;
      } else {
        ASSERT_NE(opaque.At(x, y), 0x0000FF00u) << x << "," << y;
      }
    }
  }
}

TEST_F(FontTest, ExtTextOutFillsAndClipsToItsRectangle) {
  TextCanvas canvas;
  canvas.dc.SetViewportOrg(3, 2);
  canvas.dc.SetBkColor(0x00FF0000);
  // With the origin at (3, 2) the label covers device 13..43 by 6..18. The text cell starts at
  // (15, 5) and is 43 by 14, so it sticks out at the top, right and bottom and the clip has work
  // to do.
  const Rect label{10, 4, 40, 16};
  canvas.dc.ExtTextOut(12, 3, kTextOutOpaque | kTextOutClipped, &label, "Orvanta");
  bool inked = false;
  for (const auto& [x, y] : canvas.Changed()) {
    EXPECT_TRUE(x >= 13 && x < 43 && y >= 6 && y < 18) << x << "," << y;
    // The background 0x00FF0000 is blue and reads back as 0x000000FF, so any other value inside
    // the label comes from a glyph.
    inked = inked || canvas.At(x, y) != 0x000000FFu;
  }
  EXPECT_TRUE(inked);
  // Opposite corners of the label, the first of them left of the text, show that the whole
  // rectangle is filled and not just the text cell.
  EXPECT_EQ(canvas.At(13, 6), 0x000000FFu);
  EXPECT_EQ(canvas.At(42, 17), 0x000000FFu);
}

TEST_F(FontTest, UnderlineRunsUnderTheWholeText) {
  LogFont log = Face("Arial");
  log.underline = true;
  Canvas canvas(80, 30);
  canvas.dc.SetBkMode(kTransparent);
  const auto font = CreateFontIndirect(log);
  canvas.dc.SelectObject(font);
  canvas.dc.TextOut(5, 5, "Orvanta");
  // The text's y is the top of the cell, so the baseline is one ascent lower and the underline's
  // offset counts from there.
  const int row = 5 + font->Ascent() + font->UnderlineOffset();
  // Under the baseline, inside the cell.
  EXPECT_GE(font->UnderlineOffset(), 0);
  EXPECT_LT(font->UnderlineOffset() + font->UnderlineThickness(), font->Descent());
  // The line must span the whole advance width, 5 to 5 + 43 - 1 = 47, without gaps between letters
  // or overhang at either end.
  for (int x = 5; x < 48; ++x) EXPECT_EQ(canvas.At(x, row), 0u) << x;
  EXPECT_EQ(canvas.At(4, row), Canvas::kWhite);
  EXPECT_EQ(canvas.At(48, row), Canvas::kWhite);
}

TEST_F(FontTest, AFontDeletedWhileSelectedStillDraws) {
  TextCanvas before;
  before.dc.TextOut(10, 10, "Orvanta");
  TextCanvas after;
  std::weak_ptr<Font> watch;
  {
    // The local pointer dies with this block, after which the selection in the DC is what keeps
    // the font alive.
    auto font = CreateFontIndirect(Face("Arial"));
    watch = font;
    after.dc.SelectObject(font);
  }
  EXPECT_FALSE(watch.expired());
  after.dc.TextOut(10, 10, "Orvanta");
  EXPECT_EQ(after.Changed(), before.Changed());
  for (const auto& [x, y] : before.Changed()) EXPECT_EQ(after.At(x, y), before.At(x, y));
  // An empty pointer of font type takes the place of the font and drops the last reference, so the
  // font must be gone at once.
  after.dc.SelectObject(std::shared_ptr<Font>());
  EXPECT_TRUE(watch.expired());
}

TEST_F(FontTest, AnyFontAndTextDrawsWithinTheClip) {
  std::string allBytes;
  // Built byte by byte so that the zero byte is part of the text too.
  for (int byte = 0; byte < 256; ++byte) allBytes += static_cast<char>(byte);
  // Covers an empty name, a 300-byte name, and heights and weights beyond any useful range.
  // Creating and drawing such fonts has to work without an error.
  const LogFont logs[] = {Face("", 0), Face(std::string(300, '\xE9'), 512, -5),
                          Face("Arial", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()),
                          Face("System", -1, 1000)};
  for (const LogFont& log : logs) {
    Canvas canvas(64, 64);
    canvas.dc.SelectObject(CreateFontIndirect(log));
    canvas.dc.IntersectClipRect(10, 10, 50, 50);
    canvas.dc.SetTextAlign(kAlignCentre);
    canvas.dc.TextOut(30, 0, allBytes);
    // Centring moves the start left by half the text's width, which from the lowest int32 would
    // leave the 32-bit range.
    canvas.dc.TextOut(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), allBytes);
    // Starts from a centre left of the bitmap with a text far longer than the canvas, so most
    // glyphs fall outside the clip.
    canvas.dc.TextOut(-200, 20, std::string(100000, 'W'));
    for (const auto& [x, y] : canvas.Changed()) ASSERT_TRUE(x >= 10 && x < 50 && y >= 10 && y < 50) << x << "," << y;
  }
}

}  // namespace
}  // namespace platform::gfx
