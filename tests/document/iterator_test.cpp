/*
 * Walks iterators that join others or hold nothing, and compares the items met with those
 * expected. A vector-backed iterator supplies the items and counts its living instances, so the
 * same walks also show who owns the parts.
 */
#include "document/iterator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Walks a vector; counts how many of its kind are alive, to see who deletes it.
class VectorIterator final : public GenericIterator<int> {
 public:
  explicit VectorIterator(std::vector<int> items) : m_items(std::move(items)) { ++alive; }
  ~VectorIterator() override { --alive; }
  void First() override { m_at = 0; }
  void Next() override { ++m_at; }
  bool IsDone() const override { return m_at >= m_items.size(); }
  // The pointer leads into m_items, so it is good only while this iterator lives, and the call
  // needs IsDone to be false.
  int* CurrentItem() override { return &m_items[m_at]; }

  static inline int alive = 0;

 private:
  std::vector<int> m_items;
  std::size_t m_at = 0;
};

// Calls First itself, so one iterator can be walked again from its start.
std::vector<int> Walk(GenericIterator<int>& it) {
  std::vector<int> items;
  for (it.First(); !it.IsDone(); it.Next()) items.push_back(*it.CurrentItem());
  return items;
}

TEST(IteratorTest, DualIteratorWalksTheFirstThenTheSecond) {
  const struct {
    std::vector<int> first;
    std::vector<int> second;
    std::vector<int> walked;
  } cases[] = {
      {{1, 2}, {3}, {1, 2, 3}},
      {{}, {3, 4}, {3, 4}},
      {{1}, {}, {1}},
      {{}, {}, {}},
  };
  for (const auto& c : cases) {
    {
      // Both parts are handed over here. The inner block ends before alive is read, so the dual
      // iterator is already destroyed at that point.
      DualIterator<int> both(std::make_unique<VectorIterator>(c.first), std::make_unique<VectorIterator>(c.second));
      EXPECT_EQ(Walk(both), c.walked);
      EXPECT_EQ(Walk(both), c.walked);  // First starts over
    }
    EXPECT_EQ(VectorIterator::alive, 0) << "the dual iterator deletes both of its iterators";
  }
}

TEST(IteratorTest, DualIteratorsNest) {
  // The inner iterator ends in an empty part, so after item 1 the outer one must find it done and
  // go on to 2.
  auto inner = std::make_unique<DualIterator<int>>(std::make_unique<VectorIterator>(std::vector<int>{1}),
                                                   std::make_unique<VectorIterator>(std::vector<int>{}));
  DualIterator<int> outer(std::move(inner), std::make_unique<VectorIterator>(std::vector<int>{2, 3}));
  EXPECT_EQ(Walk(outer), (std::vector<int>{1, 2, 3}));
}

TEST(IteratorTest, EmptyIteratorIsDoneAtOnce) {
  EmptyIterator empty;
  empty.First();
  EXPECT_TRUE(empty.IsDone());
  EXPECT_EQ(empty.CurrentItem(), nullptr);
}

}  // namespace
