#include "engine/sub_block_size.h"

#include <gtest/gtest.h>

namespace {

struct SubBlockCase {
  int host_block_size;
  int sub_block_size;
};

class SubBlockSizeTest : public ::testing::TestWithParam<SubBlockCase> {};

TEST_P(SubBlockSizeTest, FollowsTheRule) {
  EXPECT_EQ(ComputeSubBlockSize(GetParam().host_block_size), GetParam().sub_block_size);
}

INSTANTIATE_TEST_SUITE_P(Examples, SubBlockSizeTest,
                         ::testing::Values(SubBlockCase{64, 64}, SubBlockCase{100, 100},
                                           SubBlockCase{200, 100}, SubBlockCase{256, 128},
                                           SubBlockCase{441, 63}, SubBlockCase{480, 96},
                                           SubBlockCase{512, 128}, SubBlockCase{735, 105},
                                           SubBlockCase{1000, 100}, SubBlockCase{1024, 128},
                                           SubBlockCase{4096, 128}, SubBlockCase{1023, 93},
                                           SubBlockCase{160, 80}, SubBlockCase{193, 193},
                                           SubBlockCase{1, 1}, SubBlockCase{95, 95}));

// A host that gives no block size still gets a usable grid.
INSTANTIATE_TEST_SUITE_P(NoHostSize, SubBlockSizeTest,
                         ::testing::Values(SubBlockCase{0, 128}, SubBlockCase{-5, 128}));

}  // namespace
