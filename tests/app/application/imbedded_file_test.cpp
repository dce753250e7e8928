// The stored form of an embedded file, read from bytes written by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/imbedded_file.h"
#include "platform/archive/archive.h"

namespace {

using platform::archive::Archive;
using platform::archive::ArchiveException;

// The object as its class reference introduces it: a new class, schema 1, its name; then the
// name "a\b.wav" in the one-byte length form, the size and the contents.
std::vector<std::uint8_t> Stored(std::vector<std::uint8_t> size_and_contents) {
  std::vector<std::uint8_t> bytes = {0xFF, 0xFF, 0x01, 0x00, 13, 0x00};
  for (char c : std::string("imbedded_file")) bytes.push_back(static_cast<std::uint8_t>(c));
  bytes.push_back(7);
  for (char c : std::string("a\\b.wav")) bytes.push_back(static_cast<std::uint8_t>(c));
  bytes.insert(bytes.end(), size_and_contents.begin(), size_and_contents.end());
  return bytes;
}

TEST(ImbeddedFile, ReadsNameSizeAndContents) {
  const std::vector<std::uint8_t> bytes = Stored({3, 0, 0, 0, 'R', 'I', 'F'});
  Archive ar = Archive::Loading(bytes);
  std::unique_ptr<imbedded_file> file = ar.ReadOwned<imbedded_file>();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetName(), "a\\b.wav");
  EXPECT_EQ(file->GetFileName(), "b.wav");
  EXPECT_EQ(file->GetData(), (std::vector<std::uint8_t>{'R', 'I', 'F'}));
  EXPECT_EQ(ar.Remaining(), 0u);
}

TEST(ImbeddedFile, DamagedSizeIsAnArchiveError) {
  const std::vector<std::uint8_t> damaged[] = {
      Stored({4, 0, 0, 0, 'R', 'I', 'F'}),      // contents end early
      Stored({0xFF, 0xFF, 0xFF, 0x7F}),         // 2 GB announced, nothing follows
      Stored({0xFF, 0xFF, 0xFF, 0xFF, 'R'}),    // negative
      Stored({3, 0}),                           // the size itself is cut off
  };
  for (const std::vector<std::uint8_t>& bytes : damaged) {
    Archive ar = Archive::Loading(bytes);
    EXPECT_THROW(ar.ReadOwned<imbedded_file>(), ArchiveException);
  }
}

TEST(ImbeddedFile, StoredFormReadsBack) {
  imbedded_file original("x\\lib.dll", {0, 1, 2, 255});
  Archive out = Archive::Storing();
  out.WriteObject(&original);
  Archive in = Archive::Loading(out.TakeBytes());
  std::unique_ptr<imbedded_file> copy = in.ReadOwned<imbedded_file>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetName(), original.GetName());
  EXPECT_EQ(copy->GetData(), original.GetData());
}

}  // namespace
