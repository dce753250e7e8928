#pragma once
// A skin image cut into equal frames stacked from top to bottom, with what a bitmap control
// needs to animate it: the kind of control, the handle and how far it moves, how the mouse
// drives it, and the padding around each frame. Skins share their images (std::shared_ptr).
//
// The frame facts of an image read from the document are the document's: a control that draws
// a frame must keep the frame inside the image itself.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "document/geometry.h"
#include "skins/skin_bitmap.h"

namespace anim_bitmap_kind {
inline constexpr std::int32_t kSlider = 0;
inline constexpr std::int32_t kKnob = 1;  // also a plain animated image
inline constexpr std::int32_t kButton = 2;
inline constexpr std::int32_t kBarGraph = 3;
}  // namespace anim_bitmap_kind

class CAnimBitmap : public CSkinBitmap {
 public:
  static const platform::archive::ClassRecord kClassRecord;
  // From this document version on, the image stores its padding.
  static constexpr int kFirstVersionWithPadding = 95061;

  struct Padding {
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    bool operator==(const Padding&) const = default;
  };

  // Empty, for the archive to fill.
  CAnimBitmap() = default;
  // Empty, with the defaults of an image that is then loaded from files.
  CAnimBitmap(std::string name, std::int32_t mode);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  void Serialize(platform::archive::Archive& ar) override;

  // What a frame description gives besides the image's own fields.
  struct Description {
    bool frameSizeSet = false;
    int transparentX = -1;
    int transparentY = -1;
  };
  // True on failure: the frame description beside the file (its path without the extension,
  // then ".txt"), then the pixels. A frame size of 0 or less on either side, like none at all,
  // makes the whole image one frame.
  bool Load(std::string_view path);
  // The same from memory: the description's lines, then the PNG bytes. True when they do not
  // decode.
  bool LoadFromMemory(std::span<const std::uint8_t> png, std::string_view description);
  // One line of a frame description.
  void ApplyDescriptionLine(std::string_view line, Description& description);

  std::int32_t GetSegmentCount() const { return m_segmentCount; }
  std::int32_t GetOrientation() const { return m_orientation; }
  // (first, second) of the handle range.
  Point GetHandleRange() const { return {m_handleRangeFirst, m_handleRangeSecond}; }
  const Rect& GetHandleRect() const { return m_handleRect; }
  Point GetFrameSize() const { return m_frameSize; }
  std::int32_t GetLastFrameIndex() const { return m_lastFrameIndex; }
  std::int32_t GetKind() const { return m_kind; }
  const Padding& GetPadding() const { return m_padding; }
  // The frame with its padding.
  Point GetPaddedFrameSize() const;
  // Where the frame's picture starts inside its padded cell.
  Point GetPaddingOrigin() const { return {m_padding.left, m_padding.top}; }

 private:
  // The frame count from the loaded pixels and the frame size the description set.
  void CountFrames(const Description& description);

  std::int32_t m_segmentCount = 0;
  std::int32_t m_orientation = 0;
  std::int32_t m_handleRangeFirst = 0;
  std::int32_t m_handleRangeSecond = 0;
  Rect m_handleRect;
  Point m_frameSize;
  std::int32_t m_lastFrameIndex = 0;
  std::int32_t m_kind = 0;
  Padding m_padding;
};
