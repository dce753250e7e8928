// The --input reader takes any file a user points it at.
#include <cstddef>
#include <cstdint>
#include <span>

#include "ovhost/wav_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const ovhost::WavData wav = ovhost::parseWav(std::span<const unsigned char>(data, size));
    volatile std::size_t frames = wav.frames();
    (void)frames;
  } catch (const ovhost::WavError&) {
  }
  return 0;
}
