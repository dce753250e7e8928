// The SoundFont panels' value text from any bytes: split and read without fault, and a map
// written from what was read reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "modules/files/soundfont_channel_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const SoundFontValueText split = SplitSoundFontValueText(text);
  if (split.file_name.size() + split.map.size() != size) std::abort();
  for (std::string_view map : {std::string_view(split.map), text}) {
    const std::optional<SoundFontChannelTable> table = ParseChannelMap(map);
    if (table && ParseChannelMap(FormatChannelMap(*table)) != table) std::abort();
  }
  return 0;
}
