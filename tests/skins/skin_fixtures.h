#pragma once
// Archive bytes of skin images and skins, written field by field from the archive forms.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "document/document_version.h"
#include "platform/archive/archive.h"
#include "platform/archive/fixture_bytes.h"

namespace skins_test {

using archive_test::Bytes;

// A 2 x 1 RGBA image: opaque red, then half-transparent blue.
std::vector<std::uint8_t> TwoPixelPng();
inline constexpr std::uint32_t kTwoPixelWords[] = {0x00FF0000, 0x7F0000FF};

// The image fields of a current document: height, width, name, mode, PNG byte count and bytes.
Bytes& AppendBitmapFields(Bytes& bytes, std::string_view name, std::int32_t mode, const std::vector<std::uint8_t>& png);
// The frame fields of a current document, with padding left 1, right 2, top 3, bottom 4.
Bytes& AppendFrameFields(Bytes& bytes);

// Reads one object at the version, checks that all bytes were used and that every shorter
// prefix fails with the archive's error.
template <class T>
std::unique_ptr<T> ReadWhole(int version, const Bytes& bytes) {
  using platform::archive::Archive;
  const DocumentVersionScope scope(version);
  Archive ar = Archive::Loading(bytes.Data());
  std::unique_ptr<T> object = ar.template ReadOwned<T>();
  EXPECT_EQ(ar.Remaining(), 0u) << "version " << version;
  for (std::size_t length = 0; length < bytes.Data().size(); ++length) {
    Archive cut = Archive::Loading(std::span(bytes.Data().data(), length));
    EXPECT_THROW(cut.template ReadOwned<T>(), platform::archive::ArchiveException)
        << "version " << version << " cut at " << length;
  }
  return object;
}

}  // namespace skins_test
