// Every archive cut short raises the archive error, and nothing read so far leaks.

#include <gtest/gtest.h>

#include "platform/archive/archive_fixtures.h"

namespace archive_test {
namespace {

void ExpectEveryPrefixFails(const Fixture& fixture, std::size_t step) {
  const std::vector<std::uint8_t>& bytes = fixture.bytes.Data();
  {
    Archive whole = Archive::Loading(bytes);
    ASSERT_NO_THROW(fixture.read(whole)) << fixture.name;
    EXPECT_EQ(whole.Remaining(), 0u) << fixture.name;
  }
  ASSERT_EQ(Counted::alive, 0) << fixture.name;
  for (std::size_t length = 0; length < bytes.size(); length += step) {
    Archive cut = Archive::Loading(std::span(bytes.data(), length));
    EXPECT_THROW(fixture.read(cut), ArchiveException) << fixture.name << " cut at " << length;
  }
  EXPECT_EQ(Counted::alive, 0) << fixture.name;
}

TEST(ArchiveTruncationTest, EveryPrefixOfEachFixtureFails) {
  for (const Fixture& fixture : SmallFixtures()) ExpectEveryPrefixFails(fixture, 1);
}

TEST(ArchiveTruncationTest, PrefixesOfTheBigTagFixtureFail) {
  Fixture big{"big tags", BigTagFixture(), [](Archive& ar) { ar.ReadOwned<CObject>(); }};
  // Every byte of the tail, where the big tags are; a sample of the rest.
  const std::size_t size = big.bytes.Data().size();
  ExpectEveryPrefixFails(big, 997);
  for (std::size_t length = size - 64; length < size; ++length) {
    Archive cut = Archive::Loading(std::span(big.bytes.Data().data(), length));
    EXPECT_THROW(big.read(cut), ArchiveException) << "cut at " << length;
  }
  EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
}  // namespace archive_test
