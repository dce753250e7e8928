// The value text of the SoundFont panels: a file name, then the channel map with the bank,
// program and on flag of each of the 16 MIDI channels, as ",%3d %3d %1d" per channel and a final
// ",". Maps of the older form without the on digit are read too.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "modules/files/soundfont_bank_link.h"

using SoundFontChannelTable = std::array<SoundFontChannelRecord, 16>;

struct SoundFontValueText {
  std::string file_name;
  std::string map;  // from the first "," on
};

// A program outside 0-127 is none (-1): "%3d" of -100 or less would widen its item.
inline std::int8_t ChannelProgram(int program) {
  return program >= 0 && program <= 127 ? static_cast<std::int8_t>(program) : std::int8_t{-1};
}

// A text without "," or starting with one is all file name.
SoundFontValueText SplitSoundFontValueText(std::string_view text);

// The records of a map; none for a map shorter than 128 characters (the caller's defaults then
// hold). A missing on digit keeps the previous channel's flag (on before the first).
std::optional<SoundFontChannelTable> ParseChannelMap(std::string_view map);

std::string FormatChannelMap(const SoundFontChannelTable& table);
