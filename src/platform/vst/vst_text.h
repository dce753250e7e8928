// Texts handed to the host through its buffers.
#pragma once

#include <cstddef>
#include <string_view>

// How many bytes of text fit in maxLength: maxLength, unless that would end inside a UTF-8
// sequence, which is then left out whole, since hosts read these texts as UTF-8. Text that is
// not UTF-8 where it is cut (an 8-bit text of the project) is cut at maxLength.
std::size_t VstTextCutLength(std::string_view text, std::size_t maxLength);

// Copies at most maxLength bytes of text into destination, cut as VstTextCutLength says, and
// terminates it there, so a host buffer of maxLength + 1 bytes is never overrun. A null
// destination is left alone.
void copyVstString(char* destination, std::string_view text, std::size_t maxLength);
