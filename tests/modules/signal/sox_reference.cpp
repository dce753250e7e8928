/*
 * Runs a signal through the sox command-line program and reads the result back, so that a test can
 * compare a filter with an independent one. The samples travel as raw 32-bit floats through two
 * files in a temporary folder that lives for one call. Failures are reported as non-fatal test
 * failures with an empty result, which the comparison then turns into an infinite difference
 * against a non-empty signal.
 */
#include "sox_reference.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace signal_test {

std::vector<float> SoxFiltered(const std::vector<float>& input, int sample_rate, const std::string& effect) {
  std::string folder_template = (std::filesystem::temp_directory_path() / "ov_sox_XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so folder_template holds the real path only
  // after this call. ADD_FAILURE is used because the fatal assertions cannot return a value.
  if (::mkdtemp(folder_template.data()) == nullptr) {
    ADD_FAILURE() << "no temporary folder";
    return {};
  }
  const std::filesystem::path folder = folder_template;
  const std::filesystem::path in = folder / "in.f32";
  const std::filesystem::path out = folder / "out.f32";
  // The stream is a temporary that closes at the end of this statement, so the samples are on disk
  // before sox opens the file.
  std::ofstream(in, std::ios::binary)
      .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size() * sizeof(float)));
  // -D turns dithering off, which would add noise to the reference. The effect goes in unquoted,
  // so it can carry its arguments as separate words.
  const std::string command = "sox -D -t f32 -r " + std::to_string(sample_rate) + " -c 1 " + in.string() +
                              " -t f32 " + out.string() + " " + effect + " 2>&1";
  const int status = std::system(command.c_str());
  std::vector<float> output;
  if (status != 0) {
    ADD_FAILURE() << "sox failed (scripts/setup installs it): " << command;
  } else {
    std::ifstream file(out, std::ios::binary);
    // The length comes from the file, not from the input: 4000 bytes give 1000 samples. An effect
    // that changes the length therefore shows up in the comparison.
    output.resize(std::filesystem::file_size(out) / sizeof(float));
    file.read(reinterpret_cast<char*>(output.data()), static_cast<std::streamsize>(output.size() * sizeof(float)));
  }
  // Reached after a failed sox run as well, so the folder does not outlive the call.
  std::filesystem::remove_all(folder);
  return output;
}

double LargestDifference(const std::vector<float>& a, const std::vector<float>& b) {
  double largest = 0.0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    largest = std::max(largest, std::fabs(static_cast<double>(a[i]) - b[i]));
  }
  // The loop covers only the common length, so a mismatch must not return its result: an empty
  // vector against a full one would otherwise look like a perfect match.
  return a.size() == b.size() ? largest : INFINITY;
}

}  // namespace signal_test
