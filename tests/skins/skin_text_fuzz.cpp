// Hostile style-settings and frame-description text: lines of any length and bytes go through
// both tokenizers and their keys.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "skins/anim_bitmap.h"
#include "skins/style_settings.h"
#include "skins/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = SplitTextLines(text);
  for (const auto& category : ReadStyleSettings(lines, {"Arial", "DejaVu Sans", "Liberation Sans"})) {
    (void)category->GetFace();
  }
  CAnimBitmap image("fuzz", 0);
  CAnimBitmap::Description description;
  for (const std::string& line : lines) image.ApplyDescriptionLine(line, description);
  (void)image.GetPaddedFrameSize();
  return 0;
}
