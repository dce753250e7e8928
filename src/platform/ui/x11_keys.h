#pragma once
// What an X key event is to the screen: the virtual key that names the key, and the character it
// types in code page 1252 (the texts' code page), in any keyboard layout.

#include <X11/X.h>

#include "platform/ui/messages.h"

namespace platform::ui {

// The key's virtual key: that of its keysym without modifiers (group 1, level 1) where the key
// table names it as a letter, digit or other key but punctuation; else the digit key where the
// key's Shift level (group 1, level 2) is a digit, as on the number row of AZERTY; else the
// punctuation key; else that of the keysym the modifiers chose (the keypad's digits under Num
// Lock); else VK_PACKET for a key that types a character; 0 for none.
unsigned VirtualKeyOfKeySyms(KeySym unmodified, KeySym shifted, KeySym chosen, unsigned character);

// The character the key types: the ASCII text the server's lookup gave (control characters
// included, as Tab, Return, Backspace, Escape and Ctrl with a letter make them; Delete's none),
// else the keysym's character where code page 1252 has it; 0 for none.
unsigned CharacterOfKeySym(KeySym chosen, const char* text, int length);

}  // namespace platform::ui
