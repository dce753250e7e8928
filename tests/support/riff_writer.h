#pragma once
// RIFF bytes made in the test: chunks, lists and forms, with sizes as told or as true.

#include <cstdint>
#include <string_view>
#include <vector>

namespace files_test {

using Bytes = std::vector<std::uint8_t>;

void AppendU16(Bytes& bytes, std::uint16_t value);
void AppendU32(Bytes& bytes, std::uint32_t value);
// Four characters, or the text padded with zeros to a fixed width.
void AppendText(Bytes& bytes, std::string_view text, std::size_t width);

// The id, the data's size, the data and a pad byte after an odd size.
Bytes Chunk(std::string_view id, const Bytes& data);
// A header that claims another size than the data that follows (no pad byte).
Bytes ChunkClaiming(std::string_view id, std::uint32_t size, const Bytes& data);
Bytes List(std::string_view type, const std::vector<Bytes>& chunks);
Bytes Riff(std::string_view form, const std::vector<Bytes>& chunks);

}  // namespace files_test
