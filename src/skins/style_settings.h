#pragma once
// The style-settings file of a skin (global.txt): font categories written as
//   FONT_CATEGORY "Heading 1"
//   font-family "Liberation Sans", Arial
//   font-size 16px ; a comment
// Keys before the first category go to a scratch category that is thrown away.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "skins/skin_font_info.h"

// A line's tokens: quoted tokens may hold blanks and lose their quotes; ';' starts a comment.
std::vector<std::string> StyleTokens(std::string_view line);

// The categories the lines define, in order. installed: the font families of the system, as it
// lists them; a font-family line takes the first of its names that is installed.
std::vector<std::unique_ptr<SkinFontInfo>> ReadStyleSettings(const std::vector<std::string>& lines,
                                                             const std::vector<std::string>& installed);
