#pragma once
// The text files that come with skins (style settings, frame descriptions), read as lines ending
// in "\r\n" or "\n" alike.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Longer files are not read: a skin's text files are a few lines.
inline constexpr std::size_t kMaxSkinTextBytes = std::size_t{1} << 20;

// The file's lines (its path in either separator, found ignoring case); none when it does not
// open or is too long.
std::optional<std::vector<std::string>> ReadTextLines(std::string_view path);
// The lines of text already read.
std::vector<std::string> SplitTextLines(std::string_view text);

// The path without the extension that follows its last separator.
std::string_view WithoutExtension(std::string_view path);
