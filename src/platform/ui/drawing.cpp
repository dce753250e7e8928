/*
 * Paints edges, faces and arrows from solid rectangles, and breaks text into lines by measured
 * glyph widths. WrapText cuts the text at newlines and hands each paragraph to WrapParagraph,
 * which appends to the same vector; the size of that vector is the line count that stops both at
 * maxLines. Rects are half-open throughout: right and bottom lie one past the last pixel.
 */
#include "platform/ui/drawing.h"

#include <algorithm>

#include "platform/gfx/colour.h"

namespace platform::ui {

void DrawOutline(gfx::Dc& dc, const Rect& r, gfx::ColourRef colour) {
  const auto width = static_cast<std::int32_t>(r.Width());
  const auto height = static_cast<std::int32_t>(r.Height());
  dc.FillSolidRect(r.left, r.top, width, 1, colour);
  // For a rect from 0 to 10 the edges lie at 0 and 9.
  dc.FillSolidRect(r.left, r.bottom - 1, width, 1, colour);
  dc.FillSolidRect(r.left, r.top, 1, height, colour);
  dc.FillSolidRect(r.right - 1, r.top, 1, height, colour);
}

void DrawButtonFace(gfx::Dc& dc, const Rect& r, bool pressed) {
  if (r.IsEmpty()) return;
  dc.FillSolidRect(r, gfx::GetSysColor(gfx::kColourButtonFace));
  const gfx::ColourRef shadow = gfx::GetSysColor(gfx::kColourButtonShadow);
  if (pressed) {
    DrawOutline(dc, r, shadow);
    return;
  }
  const gfx::ColourRef light = gfx::GetSysColor(gfx::kColourButtonHighlight);
  const auto width = static_cast<std::int32_t>(r.Width());
  const auto height = static_cast<std::int32_t>(r.Height());
  dc.FillSolidRect(r.left, r.top, width, 1, light);
  dc.FillSolidRect(r.left, r.top, 1, height, light);
  // Drawn after the light edges, so that the shadow owns the two shared corners, bottom left and
  // top right.
  dc.FillSolidRect(r.left, r.bottom - 1, width, 1, shadow);
  dc.FillSolidRect(r.right - 1, r.top, 1, height, shadow);
}

void DrawArrowGlyph(gfx::Dc& dc, const Rect& r, Arrow arrow, gfx::ColourRef colour) {
  const int room = static_cast<int>(std::min(r.Width(), r.Height()));
  // A 16 x 12 rect has room 12 and so depth 3: rows of 1, 3 and 5 pixels. Even an empty rect gets
  // depth 1.
  const int depth = std::clamp(room / 4, 1, 4);
  const int cx = static_cast<int>(r.left + r.Width() / 2);
  const int cy = static_cast<int>(r.top + r.Height() / 2);
  for (int i = 0; i < depth; ++i) {
    // Row i from the tip: 2i + 1 pixels across.
    switch (arrow) {
      case Arrow::up:
        dc.FillSolidRect(cx - i, cy - depth / 2 + i, 2 * i + 1, 1, colour);
        break;
      case Arrow::down:
        dc.FillSolidRect(cx - i, cy + depth / 2 - i, 2 * i + 1, 1, colour);
        break;
      case Arrow::left:
        dc.FillSolidRect(cx - depth / 2 + i, cy - i, 1, 2 * i + 1, colour);
        break;
      case Arrow::right:
        dc.FillSolidRect(cx + depth / 2 - i, cy - i, 1, 2 * i + 1, colour);
        break;
    }
  }
}

namespace {

// Appends the words of one paragraph, up to maxLines lines in all.
void WrapParagraph(gfx::Font& font, std::string_view text, int width, std::size_t maxLines,
                   std::vector<std::string>& lines) {
  std::string line;
  int lineWidth = 0;
  const int space = font.AdvanceOf(' ');
  std::size_t at = 0;
  while (at < text.size() && lines.size() < maxLines) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end;
    int wordWidth = font.TextExtent(word).cx;
    // The joining space counts: with width 50, a line of 30, a space of 4 and a word of 20 make
    // 54, so the word starts the next line.
    if (!line.empty() && lineWidth + space + wordWidth > width) {
      lines.push_back(std::move(line));
      // A moved-from string has no certain content, and the code below relies on line.empty().
      line.clear();
      lineWidth = 0;
    }
    // A word wider than the line alone is broken where it no longer fits.
    while (line.empty() && wordWidth > width && word.size() > 1 && lines.size() < maxLines) {
      std::size_t fit = 0;
      int fitWidth = 0;
      while (fit < word.size() && fitWidth + font.AdvanceOf(static_cast<std::uint8_t>(word[fit])) <= width) {
        fitWidth += font.AdvanceOf(static_cast<std::uint8_t>(word[fit]));
        ++fit;
      }
      // At least one byte is taken even when it is wider than the line; otherwise the word would
      // never get shorter and empty lines would fill up to maxLines.
      fit = std::max<std::size_t>(fit, 1);
      lines.emplace_back(word.substr(0, fit));
      word = word.substr(fit);
      wordWidth = font.TextExtent(word).cx;
    }
    if (!line.empty()) {
      line += ' ';
      lineWidth += space;
    }
    line += word;
    lineWidth += wordWidth;
  }
  // An empty paragraph leaves an empty line here, which keeps blank lines in the text. Once
  // maxLines is reached the rest is dropped.
  if (lines.size() < maxLines) lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> WrapText(gfx::Font& font, std::string_view text, int width, std::size_t maxLines) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (lines.size() < maxLines) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view paragraph = text.substr(at, end - at);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    if (width < 1) {
      lines.emplace_back(paragraph);
    } else {
      WrapParagraph(font, paragraph, width, maxLines, lines);
    }
    // A newline at the very end goes round once more: "a\n" gives "a" and an empty line, and an
    // empty text gives one empty line.
    if (end == text.size()) break;
    at = end + 1;
  }
  return lines;
}

}  // namespace platform::ui
