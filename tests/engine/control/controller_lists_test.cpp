// The controller lists on their own: filing order, refiling, and teardown in either order
// (the links live in the controls, so a dangling one would show under the address sanitizer).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/controller_lists.h"
#include "engine/ug_control.h"

namespace {

class PlainControl : public ug_control {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<PlainControl>(); }
};

std::vector<const ug_control*> Listed(const ControllerLists& lists, int number) {
  std::vector<const ug_control*> listed;
  for (const ug_control* c = lists.First(number); c != nullptr; c = ControllerLists::Next(*c)) listed.push_back(c);
  return listed;
}

TEST(ControllerLists, KeepFilingOrderThroughUnfilingAndRefiling) {
  ControllerLists lists;
  PlainControl a, b, c;
  for (ug_control* control : {&a, &b, &c}) lists.File(*control, 3);
  EXPECT_EQ(Listed(lists, 3), (std::vector<const ug_control*>{&a, &b, &c}));

  lists.Unfile(b);
  EXPECT_EQ(Listed(lists, 3), (std::vector<const ug_control*>{&a, &c}));
  lists.File(a, 4);  // out of 3, into 4
  EXPECT_EQ(Listed(lists, 3), (std::vector<const ug_control*>{&c}));
  EXPECT_EQ(Listed(lists, 4), (std::vector<const ug_control*>{&a}));
  lists.File(c, 4);
  EXPECT_TRUE(Listed(lists, 3).empty());
  EXPECT_EQ(Listed(lists, 4), (std::vector<const ug_control*>{&a, &c}));

  for (const int outside : {-1, 128, 1000}) {
    lists.File(a, outside);
    EXPECT_EQ(lists.First(outside), nullptr);
  }
  EXPECT_EQ(Listed(lists, 4), (std::vector<const ug_control*>{&c})) << "a number outside the lists files nowhere";
}

TEST(ControllerLists, UnfilingFromOtherListsChangesNothing) {
  ControllerLists mine, other;
  PlainControl a;
  mine.File(a, 5);
  other.Unfile(a);
  EXPECT_EQ(Listed(mine, 5), (std::vector<const ug_control*>{&a}));
}

TEST(ControllerLists, EitherSideMayGoFirst) {
  auto lists = std::make_unique<ControllerLists>();
  auto first = std::make_unique<PlainControl>();
  auto second = std::make_unique<PlainControl>();
  lists->File(*first, 7);
  lists->File(*second, 7);

  first.reset();
  EXPECT_EQ(Listed(*lists, 7), (std::vector<const ug_control*>{second.get()}));
  lists.reset();
  second.reset();  // must not touch the lists that went before it
}

}  // namespace
