#pragma once
// The scrambling of the project that a plug-in library carries. A byte is combined with the key
// by exclusive-or; when the scrambled (stored) byte is odd, the next two bytes stay as they are.
// The packaging tool scrambles, the plug-in descrambles; both share this one key.

#include <cstdint>
#include <span>

inline constexpr std::uint8_t kProjectScrambleKey = 0xA5;

// Stored bytes to plain ones, in place.
void DescrambleBuffer(std::span<std::uint8_t> data);
// Plain bytes to stored ones, in place: the inverse of DescrambleBuffer.
void ScrambleBuffer(std::span<std::uint8_t> data);
