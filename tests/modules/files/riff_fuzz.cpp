// Walks hostile bytes as a RIFF file, viewed from the position the first byte gives. A crash, a
// hang, a leak, or a chunk handed out beyond the bytes it came from is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "modules/files/riff_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  const std::uint64_t start = data[0] % (bytes.size() + 1);
  std::unique_ptr<DataFile> file = MakeMemoryFile(bytes, "fuzz.riff");
  file->Seek(start);
  CRiffFile riff;
  std::uint32_t form = 0;
  if (riff.Open(*file, form) != 0) return 0;

  struct Found {
    std::vector<std::uint8_t> data;
    std::uint32_t count = 0;
    std::uint64_t offset = 0;
  };
  const struct {
    const char (&parent)[5];
    const char (&chunk)[5];
    std::uint32_t element_size;
  } wanted[] = {{"WAVE", "fmt ", 16}, {"WAVE", "data", 2}, {"INFO", "ifil", 4}, {"sdta", "smpl", 2},
                {"pdta", "phdr", 38}, {"pdta", "shdr", 46}, {"nest", "deep", 1}};
  Found found[std::size(wanted)];
  for (std::size_t i = 0; i < std::size(wanted); ++i) {
    riff.AddMatch({"fuzz", wanted[i].parent, wanted[i].chunk, &found[i].data, &found[i].count,
                   wanted[i].element_size, &found[i].offset});
  }
  riff.ReadChunks();
  for (std::size_t i = 0; i < std::size(wanted); ++i) {
    if (found[i].data.empty()) continue;
    if (start + found[i].offset + found[i].data.size() > bytes.size()) std::abort();
    if (found[i].count != found[i].data.size() / wanted[i].element_size) std::abort();
  }
  return 0;
}
