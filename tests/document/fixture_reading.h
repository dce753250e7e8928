// Document objects read from hand-made archive bytes at a document version.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <span>

#include "document/document_version.h"
#include "platform/archive/archive.h"
#include "platform/archive/fixture_bytes.h"

namespace document_test {

// The object the bytes hold, read to their last byte.
template <class T>
std::unique_ptr<T> ReadWhole(int version, const archive_test::Bytes& bytes) {
  const DocumentVersionScope scope(version);
  platform::archive::Archive ar = platform::archive::Archive::Loading(bytes.Data());
  std::unique_ptr<T> object = ar.template ReadOwned<T>();
  EXPECT_EQ(ar.Remaining(), 0u) << "version " << version;
  return object;
}

// Every cut of the bytes short of their end is refused with the archive's error.
template <class T>
void ExpectEveryPrefixFails(int version, const archive_test::Bytes& bytes) {
  const DocumentVersionScope scope(version);
  for (std::size_t length = 0; length < bytes.Data().size(); ++length) {
    platform::archive::Archive cut = platform::archive::Archive::Loading(std::span(bytes.Data().data(), length));
    EXPECT_THROW(cut.template ReadOwned<T>(), platform::archive::ArchiveException)
        << "version " << version << " cut at " << length;
  }
}

}  // namespace document_test
