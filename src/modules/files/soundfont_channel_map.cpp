#include "modules/files/soundfont_channel_map.h"

#include <cstdio>

#include "platform/os/numbers.h"

namespace {

constexpr std::size_t kShortestFullMap = 128;

// The integer of up to `count` characters at `at`; 0 past the text's end.
int NumberAt(std::string_view text, std::size_t at, std::size_t count) {
  if (at >= text.size()) return 0;
  return platform::os::ParseInt(text.substr(at, count), 10);
}

}  // namespace

SoundFontValueText SplitSoundFontValueText(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos || comma == 0) return {std::string(text), {}};
  return {std::string(text.substr(0, comma)), std::string(text.substr(comma))};
}

std::optional<SoundFontChannelTable> ParseChannelMap(std::string_view map) {
  if (map.size() < kShortestFullMap) return std::nullopt;
  SoundFontChannelTable table{};
  std::size_t p = 1;
  bool on = true;
  for (SoundFontChannelRecord& record : table) {
    std::size_t end = map.find(',', p);
    if (end == std::string_view::npos) end = map.size();
    // The bank byte as the map stores it: a bank of 300 wraps as the byte does.
    record.bank = static_cast<std::uint8_t>(NumberAt(map, p, 3));
    record.program = ChannelProgram(NumberAt(map, p + 4, 3));
    if (p + 8 <= end) on = NumberAt(map, p + 8, 1) != 0;
    record.on = on ? 1 : 0;
    p = end + 1;
  }
  return table;
}

std::string FormatChannelMap(const SoundFontChannelTable& table) {
  std::string map;
  for (const SoundFontChannelRecord& record : table) {
    char item[32];
    std::snprintf(item, sizeof item, ",%3d %3d %1d", record.bank, record.program, record.on);
    map += item;
  }
  return map + ',';
}
