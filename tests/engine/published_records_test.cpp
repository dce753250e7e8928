// The rule by which published records are freed: never one that is held, always the two
// newest, every other unused one at the next publication; a take gives back what it held.
#include <gtest/gtest.h>

#include <vector>

#include "engine/published_records.h"

namespace {

using Records = PublishedRecords<int>;

std::vector<int> Kept(const Records& records) {
  std::vector<int> kept;
  records.Visit([&](const Records::Record& record) { kept.push_back(record.payload); });
  return kept;
}

TEST(PublishedRecordsTest, FreesOnlyUnusedRecordsBehindTheTwoNewest) {
  Records records;
  EXPECT_EQ(records.Take(nullptr), nullptr) << "nothing published yet";
  records.Publish(1);
  const Records::Record* held = records.Take(nullptr);
  ASSERT_EQ(held->payload, 1);
  records.Publish(2);
  records.Publish(3);
  records.Publish(4);
  EXPECT_EQ(Kept(records), (std::vector<int>{1, 3, 4})) << "1 is held; 2 went";
  EXPECT_EQ(held->users.load(), 1);

  held = records.Take(held);  // gives 1 back and takes 4
  EXPECT_EQ(held->payload, 4);
  records.Publish(5);
  EXPECT_EQ(Kept(records), (std::vector<int>{4, 5}));
  records.Publish(6);
  records.Publish(7);
  EXPECT_EQ(Kept(records), (std::vector<int>{4, 6, 7}));
  Records::Release(held);
  records.Publish(8);
  EXPECT_EQ(Kept(records), (std::vector<int>{7, 8}));
  EXPECT_EQ(records.Newest()->users.load(), 0);
}

}  // namespace
