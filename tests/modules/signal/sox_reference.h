// Reference filtering by sox, for comparing a filter's output with an independent one.
#pragma once

#include <string>
#include <vector>

namespace signal_test {

// The samples through `sox -t f32 -r <rate> -c 1 in.f32 -t f32 out.f32 <effect>` in a temporary
// folder; a failure (no sox, say) is a test failure and an empty answer.
std::vector<float> SoxFiltered(const std::vector<float>& input, int sample_rate, const std::string& effect);

// The largest difference between two signals of the same length (infinite when they differ in
// length).
double LargestDifference(const std::vector<float>& a, const std::vector<float>& b);

}  // namespace signal_test
