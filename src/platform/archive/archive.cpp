/*
 * Moves scalars, strings, counts and raw blocks between memory and the archive's byte form. A
 * loading archive walks m_position through m_data, and each read passes Require before it touches
 * the data or moves on; a storing archive appends to m_stored until TakeBytes hands the buffer
 * over. Text, Count and Block pick the direction from m_loading, which is set at construction, and
 * a call for the wrong direction throws.
 */
#include "platform/archive/archive.h"

#include <cstring>
#include <utility>

#include "platform/archive/wide_text.h"
#include "platform/os/files.h"

namespace platform::archive {
namespace {

using Cause = ArchiveException::Cause;

// String length prefixes.
constexpr std::uint8_t kLongLength = 0xFF;    // a 16-bit length follows
constexpr std::uint16_t kWideMark = 0xFFFE;   // after 0xFF: 16-bit characters, lengths again
constexpr std::uint16_t kHugeLength = 0xFFFF; // after 0xFF: a 32-bit length follows
// List counts.
constexpr std::uint16_t kLongCount = 0xFFFF;  // a 32-bit count follows

}  // namespace

// Slot 0 is filled at once, so the first class read gets index 1, where m_nextStoreIndex starts
// too.
Archive::Archive(bool loading) : m_loading(loading) {
  if (loading) m_loaded.emplace_back();
}

// A moved vector hands over its buffer, so m_data still points at the bytes in m_ownedBytes after
// the move.
Archive::Archive(Archive&&) noexcept = default;
Archive::~Archive() = default;

Archive Archive::Loading(std::span<const std::uint8_t> bytes) {
  Archive archive(true);
  archive.m_data = bytes.data();
  archive.m_size = bytes.size();
  return archive;
}

Archive Archive::Loading(std::vector<std::uint8_t>&& bytes) {
  Archive archive(true);
  archive.m_ownedBytes = std::move(bytes);
  archive.m_data = archive.m_ownedBytes.data();
  archive.m_size = archive.m_ownedBytes.size();
  return archive;
}

Archive Archive::LoadingFile(std::string_view path) { return Loading(os::ReadFileBytes(path, kMaxFileBytes)); }

Archive Archive::Storing() { return Archive(false); }

void Archive::RequireLoading() const {
  if (!m_loading) throw ArchiveException(Cause::writeOnly);
}

void Archive::RequireStoring() const {
  if (m_loading) throw ArchiveException(Cause::readOnly);
}

// ---- Both directions

void Archive::Text(std::string& text) {
  if (m_loading) {
    text = ReadText();
  } else {
    WriteText(text);
  }
}

void Archive::Count(std::uint32_t& count) {
  if (m_loading) {
    count = ReadCount();
  } else {
    WriteCount(count);
  }
}

void Archive::Block(std::vector<std::uint8_t>& bytes, std::size_t size) {
  if (m_loading) {
    Require(size);
    bytes.assign(m_data + m_position, m_data + m_position + size);
    m_position += size;
  } else {
    // The size is not stored; a block of another size would shift whatever is read after it.
    if (bytes.size() != size) throw ArchiveException(Cause::generic, "block size differs from its data");
    WriteBytes(bytes.data(), size);
  }
}

// ---- Loading

std::size_t Archive::Remaining() const { return m_size - m_position; }

void Archive::Require(std::size_t size) const {
  RequireLoading();
  if (size > Remaining()) throw ArchiveException(Cause::endOfFile);
}

void Archive::ReadBytes(void* out, std::size_t size) {
  Require(size);
  if (size != 0) std::memcpy(out, m_data + m_position, size);
  m_position += size;
}

std::uint32_t Archive::ReadTextLength(bool& wide) {
  wide = false;
  std::uint8_t shortLength = Read<std::uint8_t>();
  if (shortLength < kLongLength) return shortLength;
  std::uint16_t length = Read<std::uint16_t>();
  // The bytes FF FE FF 05 mean five 16-bit characters: after the mark the length starts over from
  // its one-byte form.
  if (length == kWideMark) {
    wide = true;
    shortLength = Read<std::uint8_t>();
    if (shortLength < kLongLength) return shortLength;
    length = Read<std::uint16_t>();
  }
  if (length < kHugeLength) return length;
  return Read<std::uint32_t>();
}

std::string Archive::ReadText() {
  bool wide = false;
  const std::uint32_t length = ReadTextLength(wide);
  if (!wide) {
    Require(length);
    std::string text(reinterpret_cast<const char*>(m_data + m_position), length);
    m_position += length;
    return text;
  }
  // The length counts characters of two bytes. Dividing the remainder avoids overflow, and the
  // check comes before the vector is allocated.
  if (length > Remaining() / sizeof(char16_t)) throw ArchiveException(Cause::endOfFile);
  std::vector<char16_t> units(length);
  ReadBytes(units.data(), units.size() * sizeof(char16_t));
  return WideToAnsi(units);
}

std::uint32_t Archive::ReadCount() {
  const std::uint16_t shortCount = Read<std::uint16_t>();
  const std::uint32_t count = shortCount == kLongCount ? Read<std::uint32_t>() : shortCount;
  // Every item of a list takes at least one byte.
  Require(count);
  return count;
}

// ---- Storing

void Archive::WriteBytes(const void* data, std::size_t size) {
  RequireStoring();
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  m_stored.insert(m_stored.end(), bytes, bytes + size);
}

void Archive::WriteText(std::string_view text) {
  // A length that equals a marker takes a longer form: 254 fits one byte, 255 to 65533 take 16
  // bits, and 65534 takes 32 because 0xFFFE would read as the wide mark.
  const std::size_t length = text.size();
  if (length < kLongLength) {
    Write<std::uint8_t>(static_cast<std::uint8_t>(length));
  } else if (length < kWideMark) {
    Write<std::uint8_t>(kLongLength);
    Write<std::uint16_t>(static_cast<std::uint16_t>(length));
  } else if (length < 0xFFFFFFFFu) {
    Write<std::uint8_t>(kLongLength);
    Write<std::uint16_t>(kHugeLength);
    Write<std::uint32_t>(static_cast<std::uint32_t>(length));
  } else {
    throw ArchiveException(Cause::generic, "string too long to store");
  }
  WriteBytes(text.data(), length);
}

void Archive::WriteCount(std::uint32_t count) {
  // 65535 itself takes the long form, as its 16-bit value is the marker. 70000 is stored as FF FF
  // 70 11 01 00.
  if (count < kLongCount) {
    Write<std::uint16_t>(static_cast<std::uint16_t>(count));
  } else {
    Write<std::uint16_t>(kLongCount);
    Write<std::uint32_t>(count);
  }
}

std::vector<std::uint8_t> Archive::TakeBytes() {
  RequireStoring();
  // The buffer alone is reset. The running index carries on, so later writes can refer back to
  // objects in bytes already taken.
  return std::exchange(m_stored, {});
}

}  // namespace platform::archive
