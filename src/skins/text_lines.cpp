/*
 * Reads a skin's text files into lines that own their text, and strips file extensions from paths.
 */
#include "skins/text_lines.h"

#include "platform/os/files.h"
#include "platform/os/paths.h"

std::optional<std::vector<std::string>> ReadTextLines(std::string_view path) {
  const std::optional<std::string> located = platform::os::LocateFile(path);
  if (!located) return std::nullopt;
  try {
    const std::vector<std::uint8_t> bytes = platform::os::ReadFileBytes(*located, kMaxSkinTextBytes);
    return SplitTextLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const platform::os::FileException&) {
    return std::nullopt;
  }
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    // A newline at the very end adds no empty line: "a\r\nb\n" gives "a" and "b", while "a\n\nb"
    // keeps the empty one between.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view WithoutExtension(std::string_view path) {
  const std::size_t name = path.size() - platform::os::FileNamePart(path).size();
  const std::size_t dot = path.rfind('.');
  // A dot in a folder name does not count: in my.skin\knob the name starts at 8 and the dot is at
  // 2, so the path stays whole.
  return dot != std::string_view::npos && dot >= name ? path.substr(0, dot) : path;
}
