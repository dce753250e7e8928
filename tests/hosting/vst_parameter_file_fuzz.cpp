// Program and bank files in parameter form, as a user might load any file: the reader keeps
// within the bytes and within the counts it is given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "document/program_file.h"
#include "hosting/vst_parameter_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool program = (data[0] & 1) != 0;
  const int parameters = data[1];
  const int programs = data[2] - 16;  // negative counts too
  vst_parameter_file::ParsedFile parsed;
  try {
    parsed = vst_parameter_file::Parse(std::span(data + 3, size - 3), program, parameters, programs);
  } catch (const program_file::FormatError&) {
    return 0;
  }
  if (parsed.programs.size() > (program ? 1u : static_cast<std::size_t>(programs > 0 ? programs : 0))) std::abort();
  for (const vst_parameter_file::ProgramRecord& record : parsed.programs) {
    if (record.values.size() > static_cast<std::size_t>(parameters) || record.name.size() > 28) std::abort();
  }
  return 0;
}
