#pragma once
// Builds archive bytes by hand, field by field, so that fixtures do not depend on the archive's
// own writer.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace archive_test {

// g++ 12 at -O3 warns wrongly of overflows where these inlined vector inserts grow a vector it
// sees as empty; the warnings stay on for every other line.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif

class Bytes {
 public:
  Bytes& U8(std::uint8_t value) { return Raw(&value, 1); }
  Bytes& U16(std::uint16_t value) { return Raw(&value, 2); }
  Bytes& U32(std::uint32_t value) { return Raw(&value, 4); }
  Bytes& I32(std::int32_t value) { return Raw(&value, 4); }
  Bytes& F32(float value) { return Raw(&value, 4); }
  Bytes& F64(double value) { return Raw(&value, 8); }
  Bytes& Chars(std::string_view text) { return Raw(text.data(), text.size()); }
  Bytes& Fill(std::size_t count, std::uint8_t value) {
    m_data.insert(m_data.end(), count, value);
    return *this;
  }
  Bytes& Append(const Bytes& other) {
    m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
    return *this;
  }
  // A short string: one length byte, then the characters.
  Bytes& ShortText(std::string_view text) { return U8(static_cast<std::uint8_t>(text.size())).Chars(text); }
  // The tag of a class not seen before, with its schema and name.
  Bytes& NewClass(std::uint16_t schema, std::string_view name) {
    return U16(0xFFFF).U16(schema).U16(static_cast<std::uint16_t>(name.size())).Chars(name);
  }
  // A new object of the class at a small index.
  Bytes& ClassTag(std::uint16_t index) { return U16(static_cast<std::uint16_t>(0x8000 | index)); }
  // A back-reference to the object at a small index (0 is null).
  Bytes& ObjectTag(std::uint16_t index) { return U16(index); }
  Bytes& BigClassTag(std::uint32_t index) { return U16(0x7FFF).U32(0x80000000u | index); }
  Bytes& BigObjectTag(std::uint32_t index) { return U16(0x7FFF).U32(index); }

  const std::vector<std::uint8_t>& Data() const { return m_data; }

 private:
  Bytes& Raw(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_data.insert(m_data.end(), bytes, bytes + size);
    return *this;
  }

  std::vector<std::uint8_t> m_data;
};

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace archive_test
