// A library that reads its own project note, as the plug-in does; tests load it with dlopen.
#include <cstdint>
#include <vector>

#include "plugin/embedded_project.h"

// 1 with the descriptor in *out, 0 when the library carries none, -1 on an error.
extern "C" __attribute__((visibility("default"))) int ov_fixture_read_own_note(
    std::vector<std::uint8_t>* out) {
  try {
    auto note = plugin::ReadOwnProjectNote();
    if (!note) return 0;
    *out = std::move(*note);
    return 1;
  } catch (...) {
    return -1;
  }
}
