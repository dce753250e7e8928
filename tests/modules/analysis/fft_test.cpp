// The analyser's transforms against numpy, run by the reference script beside this file: random
// float32 blocks through the forward real FFT, and back through its inverse.
#include "modules/analysis/fft.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/os/temp_folder.h"

namespace {

// Random blocks go through the in-place real FFT and its inverse, and a Python script judges the
// results. Each block's input and output become one line of text, the lines go to the script
// through a temporary file, and it answers with one deviation for each line. The test then needs
// as many answers as lines, each below 1e-5.
struct Transformed {
  std::vector<float> in;
  std::vector<float> out;
};

std::string Line(const char* kind, const Transformed& block) {
  // A line holds the kind, the input length, the inputs and then the outputs. A block of 4 thus
  // gives "forward 4" and eight numbers.
  std::string line = std::string(kind) + " " + std::to_string(block.in.size());
  char number[32];
  for (const std::vector<float>* values : {&block.in, &block.out}) {
    for (float v : *values) {
      // Nine significant digits are enough to bring back each float32 exactly, so the text adds no
      // error of its own.
      std::snprintf(number, sizeof number, " %.9g", static_cast<double>(v));
      line += number;
    }
  }
  return line + "\n";
}

// The reference's relative deviation for each line.
std::vector<double> ReferenceDeviations(const std::string& lines) {
  // The folder must exist until the script has read its input, so it lives to the end of the
  // function.
  const TempFolder folder;
  const std::string command = std::string("/usr/bin/python3 ") + OV_FFT_REFERENCE + " < " + folder.Write("blocks", lines);
  std::FILE* pipe = popen(command.c_str(), "r");
  std::vector<double> deviations;
  char line[128];
  while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) deviations.push_back(std::strtod(line, nullptr));
  // If the pipe could not be opened the list stays empty, and the caller's count check reports it.
  if (pipe != nullptr) pclose(pipe);
  return deviations;
}

TEST(AnalyserTransforms, RealFftMatchesNumpyAndItsInverseGivesHalfTheLengthTimesTheInput) {
  std::mt19937 generator(49);
  std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
  std::string lines;
  int count = 0;
  for (const std::size_t n : {4u, 8u, 64u, 1024u, 1024u, 1024u}) {
    Transformed forward;
    // Every third sample is a hundred times larger, which mixes magnitudes within a block. The
    // seed is fixed, so each run gets the same data.
    for (std::size_t i = 0; i < n; ++i) forward.in.push_back(sample(generator) * (i % 3 == 0 ? 100.0f : 1.0f));
    forward.out = forward.in;
    fft::RealInPlace(forward.out, 1);
    // The inverse starts from the forward output but is recorded against the original input, which
    // should return scaled by n / 2, so by 512 for 1024.
    Transformed round_trip{forward.in, forward.out};
    fft::RealInPlace(round_trip.out, -1);
    lines += Line("forward", forward) + Line("round_trip", round_trip);
    count += 2;
  }
  const std::vector<double> deviations = ReferenceDeviations(lines);
  ASSERT_EQ(deviations.size(), static_cast<std::size_t>(count)) << "the reference script needs python3-numpy";
  for (std::size_t i = 0; i < deviations.size(); ++i) EXPECT_LT(deviations[i], 1e-5) << "line " << i;
}

}  // namespace
