/*
 * Reads an image's frame layout from description lines or from an archive, and works out how many
 * frames the loaded pixels hold. Both ways of loading apply the lines first, then load the pixels,
 * then call CountFrames, which needs the frame size and the image height together. Serialize takes
 * the stored frame index as it is and does not count again.
 */
#include "skins/anim_bitmap.h"

#include <utility>
#include <vector>

#include "document/document_version.h"
#include "platform/archive/archive.h"
#include "platform/os/numbers.h"
#include "skins/text_lines.h"

namespace {

// A description line's tokens: up to each blank or comma, the rest after it without leading
// white space; a token starting with ';' ends the line; with no separator left (or one at the
// very start) the whole rest is the last token. Tokens keep their blanks.
std::vector<std::string_view> DescriptionTokens(std::string_view rest) {
  std::vector<std::string_view> tokens;
  while (!rest.empty()) {
    // "padding 1, 2" gives "padding", "1" and "2", since the blank after the comma is skipped.
    // "1,,2" gives "1" and then ",2", because the second comma stands at the very start of the
    // rest.
    const std::size_t separator = rest.find_first_of(" ,");
    if (separator == std::string_view::npos || separator == 0) {
      tokens.push_back(rest);
      break;
    }
    const std::string_view token = rest.substr(0, separator);
    rest.remove_prefix(separator + 1);
    // When only white space is left the search finds nothing, and the minimum holds the cut to the
    // rest's length, which remove_prefix must not exceed.
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t\r\n\v\f"), rest.size()));
    if (token.front() == ';') break;
    tokens.push_back(token);
  }
  return tokens;
}

std::int32_t Number(std::string_view token) { return platform::os::ParseInt(token, 10); }

}  // namespace

const platform::archive::ClassRecord CAnimBitmap::kClassRecord =
    platform::archive::ClassRecord::For<CAnimBitmap>("CAnimBitmap", 1);

CAnimBitmap::CAnimBitmap(std::string name, std::int32_t mode)
    : CSkinBitmap(std::move(name), mode),
      m_segmentCount(5),
      m_orientation(-1),
      m_handleRangeSecond(50),
      m_handleRect{0, 0, 10, 10},
      m_frameSize{10, 10},
      m_lastFrameIndex(-1),
      m_kind(anim_bitmap_kind::kKnob) {}

void CAnimBitmap::Serialize(platform::archive::Archive& ar) {
  CSkinBitmap::Serialize(ar);
  // This order is the stored format and must not change: the second handle value stands before the
  // first.
  ar.Field(m_segmentCount);
  ar.Field(m_orientation);
  ar.Field(m_handleRangeSecond);
  ar.Field(m_handleRangeFirst);
  ar.Field(m_handleRect.left);
  ar.Field(m_handleRect.top);
  ar.Field(m_handleRect.right);
  ar.Field(m_handleRect.bottom);
  ar.Field(m_frameSize.x);
  ar.Field(m_frameSize.y);
  ar.Field(m_lastFrameIndex);
  ar.Field(m_kind);
  // With an older document the padding is not touched and stays at zero in a new object.
  if (GetDocumentVersion() >= kFirstVersionWithPadding) {
    ar.Field(m_padding.left);
    ar.Field(m_padding.right);
    ar.Field(m_padding.top);
    ar.Field(m_padding.bottom);
  }
}

Point CAnimBitmap::GetPaddedFrameSize() const {
  // Wrapping sums: the parts come from outside data.
  using platform::gfx::WrappedAdd;
  return {WrappedAdd(WrappedAdd(m_frameSize.x, m_padding.left), m_padding.right),
          WrappedAdd(WrappedAdd(m_frameSize.y, m_padding.top), m_padding.bottom)};
}

bool CAnimBitmap::Load(std::string_view path) {
  Description description;
  // A missing description is no failure: the defaults stay and the whole image becomes one frame.
  if (const auto lines = ReadTextLines(std::string(WithoutExtension(path)) + ".txt")) {
    for (const std::string& line : *lines) ApplyDescriptionLine(line, description);
  }
  // A failed load skips the count, but the fields that the description has set keep their new
  // values.
  if (LoadFile(path, description.transparentX, description.transparentY)) return true;
  CountFrames(description);
  return false;
}

bool CAnimBitmap::LoadFromMemory(std::span<const std::uint8_t> png, std::string_view text) {
  Description description;
  for (const std::string& line : SplitTextLines(text)) ApplyDescriptionLine(line, description);
  if (LoadPngBytes(png)) return true;
  CountFrames(description);
  return false;
}

void CAnimBitmap::CountFrames(const Description& description) {
  // The flag is needed because the constructor's 10 by 10 frame would otherwise pass for a
  // described one. The size check also keeps the division from dividing by zero.
  if (description.frameSizeSet && m_frameSize.x > 0 && m_frameSize.y > 0) {
    // A height of 640 with frames of 64 gives 10 frames and a last index of 9. A remainder is
    // ignored, and an image lower than one frame gives -1.
    m_lastFrameIndex = GetHeight() / m_frameSize.y - 1;
  } else {
    m_frameSize = {GetWidth(), GetHeight()};
    m_lastFrameIndex = 0;
  }
}

void CAnimBitmap::ApplyDescriptionLine(std::string_view line, Description& description) {
  const std::vector<std::string_view> tokens = DescriptionTokens(line);
  if (tokens.size() < 2) return;  // a key without values changes nothing
  const std::string_view key = tokens[0];
  const std::size_t values = tokens.size() - 1;
  // Token 0 is the key, so value(1) is the first value. The branches that read further check the
  // count first.
  const auto value = [&](std::size_t i) { return Number(tokens[i]); };
  if (key == "type") {
    static constexpr std::pair<std::string_view, std::int32_t> kKinds[] = {
        {"slider", anim_bitmap_kind::kSlider},  {"knob", anim_bitmap_kind::kKnob},
        {"animated", anim_bitmap_kind::kKnob}, {"button", anim_bitmap_kind::kButton},
        {"bargraph", anim_bitmap_kind::kBarGraph}};
    for (const auto& [word, kind] : kKinds) {
      if (tokens[1] == word) m_kind = kind;
    }
  } else if (key == "frame_size") {
    if (values < 2) return;
    m_frameSize = {value(1), value(2)};
    description.frameSizeSet = true;
  } else if (key == "padding") {
    if (values < 4) return;
    // The text gives top, bottom, left, right: "padding 1 2 3 4" sets top 1, bottom 2, left 3 and
    // right 4.
    m_padding = {.left = value(3), .right = value(4), .top = value(1), .bottom = value(2)};
  } else if (key == "handle_rect") {
    if (values < 4) return;
    m_handleRect = {value(1), value(2), value(3), value(4)};
  } else if (key == "handle_range" || key == "segment") {
    m_handleRangeFirst = value(1);
    // With a single value the second end of the range keeps what it had, 50 after the naming
    // constructor.
    if (values >= 2) m_handleRangeSecond = value(2);
  } else if (key == "orientation" || key == "tiled" || key == "mouse_response") {
    static constexpr std::pair<char, std::int32_t> kOrientations[] = {{'f', 1}, {'t', 0}, {'h', 1}, {'v', 0},
                                                                        {'c', 2}, {'s', 4}, {'r', 3}};
    for (const auto& [letter, orientation] : kOrientations) {
      // Only the first letter counts, so "vertical" gives 0 and "horizontal" 1; other letters
      // change nothing. The three keys share this field, and the last such line wins.
      if (!tokens[1].empty() && tokens[1].front() == letter) m_orientation = orientation;
    }
  } else if (key == "line_end_length" || key == "segment_count") {
    m_segmentCount = value(1);
  } else if (key == "transparent_pixel") {
    description.transparentX = value(1);
    if (values >= 2) description.transparentY = value(2);
  }
}
