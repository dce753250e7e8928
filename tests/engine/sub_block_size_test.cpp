#include "engine/sub_block_size.h"

#include <gtest/gtest.h>

#include "engine/midi_buffers.h"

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

// Blocks without a fitting divisor (primes) are cut at the longest sub-block; the longest
// declared blocks as the longest counted one, 2^24, is.
INSTANTIATE_TEST_SUITE_P(LongBlocks, SubBlockSizeTest,
                         ::testing::Values(SubBlockCase{1021, 1021}, SubBlockCase{1031, 1024},
                                           SubBlockCase{65536, 128}, SubBlockCase{1048573, 1024},
                                           SubBlockCase{4194304, 128}, SubBlockCase{16777259, 128},
                                           SubBlockCase{2147483647, 128}));

// Two events a frame, never fewer than 4,096, and no more than the blocks of 8,192 frames
// bring: rings and the event pool do not grow with an offline host's long blocks.
TEST(MidiBlockRoomTest, GrowsWithTheBlockUpToTheMost) {
  const struct {
    int host_block_size;
    int room;
  } cases[] = {{0, 4096}, {-1, 4096}, {64, 4096}, {2048, 4096}, {4096, 8192},
               {8192, 16384}, {65536, 16384}, {1048573, 16384}, {2147483647, 16384}};
  for (const auto& c : cases) EXPECT_EQ(MidiBlockRoom(c.host_block_size), c.room) << c.host_block_size;
}

}  // namespace
