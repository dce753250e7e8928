/*
 * Builds RIFF bytes from the inside out: the append helpers write little-endian numbers and
 * fixed-width text, a chunk puts an id and a size before its data, and a list or form is itself a
 * chunk around finished chunks. Chunk measures data that is already built, so inner chunks have to
 * be complete before they are grouped.
 */
#include "support/riff_writer.h"


namespace files_test {

void AppendU16(Bytes& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void AppendU32(Bytes& bytes, std::uint32_t value) {
  AppendU16(bytes, static_cast<std::uint16_t>(value));
  AppendU16(bytes, static_cast<std::uint16_t>(value >> 16));
}

void AppendText(Bytes& bytes, std::string_view text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) bytes.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
}

Bytes ChunkClaiming(std::string_view id, std::uint32_t size, const Bytes& data) {
  Bytes bytes;
  AppendText(bytes, id, 4);
  AppendU32(bytes, size);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

Bytes Chunk(std::string_view id, const Bytes& data) {
  Bytes bytes = ChunkClaiming(id, static_cast<std::uint32_t>(data.size()), data);
  // The size field leaves the pad byte out: three data bytes give a size of 3 but 12 bytes in all.
  if (data.size() % 2 != 0) bytes.push_back(0);
  return bytes;
}

namespace {

// The four type characters count toward the size, so one chunk of 12 bytes gives 16.
Bytes Group(std::string_view id, std::string_view type, const std::vector<Bytes>& chunks) {
  Bytes data;
  AppendText(data, type, 4);
  for (const Bytes& chunk : chunks) data.insert(data.end(), chunk.begin(), chunk.end());
  return Chunk(id, data);
}

}  // namespace

Bytes List(std::string_view type, const std::vector<Bytes>& chunks) { return Group("LIST", type, chunks); }
Bytes Riff(std::string_view form, const std::vector<Bytes>& chunks) { return Group("RIFF", form, chunks); }

}  // namespace files_test
