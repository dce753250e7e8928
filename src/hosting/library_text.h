// Texts that a module library hands over live in its own memory and need not be terminated.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

// Longest text read from a library's own memory.
inline constexpr std::size_t kMaxLibraryText = 4096;

// The text up to its terminator or `limit` bytes; empty for a null pointer.
inline std::string LibraryText(const char* text, std::size_t limit = kMaxLibraryText) {
  return text != nullptr ? std::string(text, strnlen(text, limit)) : std::string();
}
