// Texts handed to the host through its buffers.
#pragma once

#include <cstddef>
#include <string_view>

// Copies at most maxLength characters of text into destination and terminates it there, so a host
// buffer of maxLength + 1 bytes is never overrun. A null destination is left alone.
void copyVstString(char* destination, std::string_view text, std::size_t maxLength);
