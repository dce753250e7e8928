#pragma once
// The bytes of a fuzz input taken as values in turn; past the end the missing bytes read 0, so a
// short input is still a whole case.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace test_support {

struct FuzzInput {
  const std::uint8_t* data;
  std::size_t size;

  template <class T>
  T Take() {
    T value{};
    const std::size_t n = size < sizeof value ? size : sizeof value;
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
  }
};

}  // namespace test_support
