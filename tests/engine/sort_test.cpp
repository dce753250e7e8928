// The sort order of a container tree and the feedback check.
#include <gtest/gtest.h>

#include <string>

#include "container_fixture.h"
#include "engine/module_sort.h"
#include "engine/ov_exception.h"
#include "engine_stand_ins.h"

namespace engine_test {
namespace {

// A module sorted ahead with the larger margin, as note sources are.
class RunsAhead : public Follower {
 public:
  RunsAhead() { SetFlags(GetFlags() | ug_flags::kRunsAhead); }
};

// An audio path and a setting: its "Value" output may feed another module's "Setting".
class WithSetting : public ug_base {
 public:
  enum Plug { kAudioIn, kSetting, kAudioOut, kValue };
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<WithSetting>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(nullptr, "In", DR_IN, PT_AUDIO, "0", "", 0, "");
    declarations.emplace_back(&setting, "Setting", DR_PARAMETER, PT_ENUM, "0", "", 0, "");
    declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "0", "", 0, "");
    declarations.emplace_back(&value, "Value", DR_OUT, PT_ENUM, "0", "", 0, "");
  }
  short setting = 0;
  short value = 0;
};

using SortTest = ContainerFixture;

TEST_F(SortTest, SourcesSortAboveWhatTheyFeedByAtLeastTheStep) {
  auto& x = Add<Follower>();
  auto& y = Add<Follower>();
  auto& z = Add<Follower>();
  Connect(x, Follower::kOut, y, Follower::kIn);
  Connect(y, Follower::kOut, z, Follower::kIn);
  root->SortModules();
  EXPECT_EQ(z.GetSortOrder(), 0);
  EXPECT_GE(y.GetSortOrder() - z.GetSortOrder(), sort_order::kStep);
  EXPECT_GE(x.GetSortOrder() - y.GetSortOrder(), sort_order::kStep);
}

TEST_F(SortTest, AModuleThatRunsAheadGetsTheLargerMargin) {
  auto& source = Add<RunsAhead>();
  auto& fed = Add<Follower>();
  auto& last = Add<Follower>();
  Connect(source, Follower::kOut, fed, Follower::kIn);
  Connect(fed, Follower::kOut, last, Follower::kIn);
  root->SortModules();
  EXPECT_EQ(source.GetSortOrder(), fed.GetSortOrder() + sort_order::kStep + sort_order::kRunsAheadMargin);
}

TEST_F(SortTest, BranchesAndAContainersSubtreeSortAboveTheirDestinations) {
  // a feeds b and c; both feed d inside a sub-container, which feeds e outside it.
  auto& a = Add<Follower>();
  auto& b = Add<Follower>();
  auto& c = Add<Follower>();
  auto& inner = Add<ug_container>();
  auto& d = AddTo<Follower>(inner);
  auto& e = Add<Follower>();
  Connect(a, Follower::kOut, b, Follower::kIn);
  Connect(a, Follower::kOut, c, Follower::kIn);
  Connect(b, Follower::kOut, d, Follower::kIn);
  Connect(c, Follower::kOut, d, Follower::kIn);  // through an adder
  Connect(d, Follower::kOut, e, Follower::kIn);
  root->SortModules();
  const auto above = [](const ug_base& source, const ug_base& fed) {
    return source.GetSortOrder() > fed.GetSortOrder() && fed.GetSortOrder() >= 0;
  };
  EXPECT_TRUE(above(a, b));
  EXPECT_TRUE(above(a, c));
  const ug_base& adder = d.GetPlug(Follower::kIn)->GetConnectors().front()->GetSource().GetOwner();
  EXPECT_TRUE(above(b, adder));
  EXPECT_TRUE(above(c, adder));
  EXPECT_TRUE(above(adder, d));
  EXPECT_TRUE(above(d, e));
}

// A module that feeds many (as an IO module does) is asked again in every round until all it
// feeds is sorted; each of those rounds must still see every destination it has.
TEST_F(SortTest, AModuleFeedingManySortsAboveEachOfThem) {
  struct Case {
    const char* name;
    int modules;  // module 0 and 1 feed the others as the links say
    std::vector<std::pair<int, int>> links;
  };
  std::vector<std::pair<int, int>> chain;  // 0 feeds 2 .. 31, which feed each other in a chain
  std::vector<std::pair<int, int>> fans;   // 0 and 1 feed 2 .. 31, last to first
  for (int i = 2; i < 32; ++i) {
    chain.emplace_back(0, i);
    if (i > 2) chain.emplace_back(i - 1, i);
    fans.emplace_back(0, 33 - i);
    fans.emplace_back(1, i);
  }
  const Case cases[] = {{"a hub over a chain", 32, chain}, {"two hubs over fans", 32, fans}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewEngine();
    std::vector<Follower*> modules;
    for (int i = 0; i < c.modules; ++i) modules.push_back(&Add<Follower>());
    for (const auto& [from, to] : c.links) Connect(*modules[from], Follower::kOut, *modules[to], Follower::kIn);
    root->SortModules();
    for (const auto& [from, to] : c.links) {
      // Through the adder in front of an input with more than one source.
      const ug_base& source = modules[to]->GetPlug(Follower::kIn)->GetConnectors().front()->GetSource().GetOwner();
      EXPECT_GE(source.GetSortOrder(), modules[to]->GetSortOrder() + sort_order::kStep) << from << " -> " << to;
      EXPECT_GE(modules[from]->GetSortOrder(), source.GetSortOrder()) << from << " -> " << to;
      EXPECT_GE(modules[to]->GetSortOrder(), 0) << to;
    }
  }
}

TEST_F(SortTest, FeedbackPathsNameTheirTwoModules) {
  struct Case {
    const char* name;
    int modules;
    std::vector<std::pair<int, int>> links;  // from, to
    int first;
    int second;
  };
  const Case cases[] = {
      {"a module feeding itself", 1, {{0, 0}}, 0, 0},
      {"A -> B -> A", 2, {{0, 1}, {1, 0}}, 0, 1},
      {"A -> B -> C -> A", 3, {{0, 1}, {1, 2}, {2, 0}}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewEngine();
    std::vector<Follower*> modules;
    for (int i = 0; i < c.modules; ++i) modules.push_back(&Add<Follower>());
    for (const auto& [from, to] : c.links) Connect(*modules[from], Follower::kOut, *modules[to], Follower::kIn);
    try {
      root->SortModules();
      ADD_FAILURE() << "no feedback found";
    } catch (const OvException& feedback) {
      EXPECT_EQ(feedback.GetCode(), OvException::kFeedback);
      EXPECT_EQ(feedback.GetFirstModule(), modules[c.first]);
      EXPECT_EQ(feedback.GetSecondModule(), modules[c.second]);
    }
  }
}

TEST_F(SortTest, ALoopClosedThroughASettingIsNoFeedback) {
  auto& a = Add<WithSetting>();
  auto& b = Add<WithSetting>();
  Connect(a, WithSetting::kAudioOut, b, WithSetting::kAudioIn);
  Connect(b, WithSetting::kValue, a, WithSetting::kSetting);
  EXPECT_NO_THROW(root->SortModules());
  EXPECT_GT(a.GetSortOrder(), b.GetSortOrder());
}

TEST_F(SortTest, AModuleWithAnOrderKeepsIt) {
  auto& source = Add<Follower>();
  auto& fixed = Add<Follower>();
  fixed.SetSortOrder(0);  // as a voice monitor has from its construction
  Connect(source, Follower::kOut, fixed, Follower::kIn);
  root->SortModules();
  EXPECT_EQ(fixed.GetSortOrder(), 0);
  EXPECT_GT(source.GetSortOrder(), 0);
}

}  // namespace
}  // namespace engine_test
