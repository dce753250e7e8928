// The sort: every module gets a sort order above every module it feeds (the audio master runs
// higher orders first), and a feedback path stops the build with OvException code 1 naming the
// two modules. Only output-to-input connections count: container plugs and parameters play no
// part, so a parameter connection never makes feedback.
#pragma once

#include <vector>

class ug_base;

// Orders from -1 (unsorted); modules that have one already (a voice monitor's 0) keep it.
void AssignSortOrders(const std::vector<ug_base*>& modules);

namespace sort_order {
inline constexpr int kUnsorted = -1;
inline constexpr int kVisiting = -2;  // queued, or on the current walk
inline constexpr int kStep = 4;       // a source settles at least this far above what it feeds
inline constexpr int kRunsAheadMargin = 200;
inline constexpr int kRunsFirstMargin = 400;
}  // namespace sort_order
