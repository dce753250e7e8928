// The SoundFont panels' short texts (menu items, lists, panel lines) in printf form.
#pragma once

#include <cstdio>
#include <string>

template <class... Args>
std::string SoundFontText(const char* format, Args... args) {
  char text[64];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}
