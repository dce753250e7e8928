#include "skins/anim_bitmap.h"

#include <utility>

#include "document/document_version.h"
#include "platform/archive/archive.h"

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
  if (GetDocumentVersion() >= kFirstVersionWithPadding) {
    ar.Field(m_padding.left);
    ar.Field(m_padding.right);
    ar.Field(m_padding.top);
    ar.Field(m_padding.bottom);
  }
}

Point CAnimBitmap::GetPaddedFrameSize() const {
  // Wrapping sums: the parts come from outside data.
  const auto sum = [](std::int32_t a, std::int32_t b, std::int32_t c) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b) +
                                     static_cast<std::uint32_t>(c));
  };
  return {sum(m_frameSize.x, m_padding.left, m_padding.right), sum(m_frameSize.y, m_padding.top, m_padding.bottom)};
}
