#pragma once
// Fonts on FreeType, made from a LOGFONT-like record. Extents use unhinted advances, scaled and
// rounded one glyph at a time, without kerning; glyphs are drawn grey-scale with light hinting.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gfx {

struct LogFont {
  // Negative: the em height in pixels; positive: the cell height; 0: 12 pixels.
  std::int32_t height = 0;
  // 600 and above take the bold face.
  std::int32_t weight = 400;
  bool italic = false;
  bool underline = false;
  std::uint8_t pitchAndFamily = 0;
  std::string faceName;
};

struct Size {
  std::int32_t cx = 0;
  std::int32_t cy = 0;

  bool operator==(const Size&) const = default;
};

// One drawn glyph: coverage rows from the top, placed relative to the pen on the baseline.
struct Glyph {
  int left = 0;
  int top = 0;  // rows above the baseline
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<std::uint8_t> coverage;
};

class Font {
 public:
  // Larger magnitudes of the height are cut to this.
  static constexpr int kMaxPixels = 512;

  // Always a font: a face name that names nothing gets a default family.
  static std::shared_ptr<Font> CreateFontIndirect(const LogFont& log);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const LogFont& GetLogFont() const { return m_log; }
  // The file in use; empty when no font is installed.
  const std::string& FilePath() const { return m_path; }
  int PixelsPerEm() const { return m_ppem; }
  int Ascent() const { return m_ascent; }
  int Descent() const { return m_descent; }
  int Height() const { return m_ascent + m_descent; }
  // The underline's first row below the baseline, and its rows.
  int UnderlineOffset() const { return m_underlineOffset; }
  int UnderlineThickness() const { return m_underlineThickness; }

  int AdvanceOf(std::uint8_t byte);
  // (sum of advances, cell height); the sum saturates at the int32 range.
  Size TextExtent(std::string_view text);
  // Cached: at most one entry per byte and a bounded number of coverage bytes.
  const Glyph& GlyphOf(std::uint8_t byte);

 private:
  struct FreeType;
  explicit Font(const LogFont& log);
  void Open();
  void Render(std::uint8_t byte, Glyph& glyph);

  LogFont m_log;
  std::string m_path;
  std::unique_ptr<FreeType> m_freeType;
  int m_ppem = 0;
  int m_ascent = 0;
  int m_descent = 0;
  int m_underlineOffset = 0;
  int m_underlineThickness = 1;
  bool m_embolden = false;
  bool m_slant = false;
  std::array<int, 256> m_advances{};
  std::array<std::unique_ptr<Glyph>, 256> m_glyphs;
  std::size_t m_cachedBytes = 0;
};

inline std::shared_ptr<Font> CreateFontIndirect(const LogFont& log) { return Font::CreateFontIndirect(log); }

}  // namespace platform::gfx
