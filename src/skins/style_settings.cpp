/*
 * Turns the lines of a style-settings file into font categories. StyleTokens splits each line, a
 * FONT_CATEGORY line opens a new category, and ApplyKey changes the one opened last until the next
 * such line. Keys must match in exact case, while family names and the first letters of word
 * values match in either case. Unknown keys are passed over.
 */
#include "skins/style_settings.h"

#include <algorithm>

#include "platform/os/numbers.h"
#include "platform/os/paths.h"

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
constexpr std::string_view kSeparators = " ,";

bool IsQuote(char c) { return c == '"' || c == '\''; }

std::string_view TrimStart(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(kWhiteSpace), text.size()));
  return text;
}

std::string_view Trim(std::string_view text) {
  text = TrimStart(text);
  const std::size_t last = text.find_last_not_of(kWhiteSpace);
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// "#" and hexadecimal digits, or decimal.
std::int32_t ColourValue(std::string_view token) {
  if (!token.empty() && token.front() == '#') return platform::os::ParseInt(token.substr(1), 16);
  return platform::os::ParseInt(token, 10);
}

bool FirstLetterIs(std::string_view token, char lower) { return !token.empty() && Lower(token.front()) == lower; }

void ApplyWeight(SkinFontInfo& category, std::string_view token) {
  if (FirstLetterIs(token, 'b')) {
    category.AddFlags(skin_font_flags::kBold);
  } else if (FirstLetterIs(token, 'l')) {
    category.AddFlags(skin_font_flags::kLight);
  } else {
    const std::int32_t weight = platform::os::ParseInt(token, 10);
    if (weight == 0) return;
    // 300 is light, 301 to 550 adds no flag, 551 and above is bold; 0 has already left.
    if (weight < 301) category.AddFlags(skin_font_flags::kLight);
    if (weight > 550) category.AddFlags(skin_font_flags::kBold);
  }
}

void ApplyFamily(SkinFontInfo& category, const std::vector<std::string>& tokens,
                 const std::vector<std::string>& installed) {
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    // Searches from the back: of several entries that differ only in case the last is taken, with
    // its spelling. When no name matches, the face stays as it was, Arial for a new category.
    const auto found = std::find_if(installed.rbegin(), installed.rend(), [&](const std::string& family) {
      return platform::os::EqualsIgnoringCase(family, tokens[i]);
    });
    if (found != installed.rend()) {
      category.SetFace(*found);
      return;
    }
  }
}

// Needs at least two tokens, which ReadStyleSettings checks. Flags are only added, so one set by
// an earlier line stays when a later line names another value.
void ApplyKey(SkinFontInfo& category, const std::vector<std::string>& tokens, const std::vector<std::string>& installed) {
  const std::string& key = tokens[0];
  const std::string& value = tokens[1];
  if (key == "font-family") {
    ApplyFamily(category, tokens, installed);
  } else if (key == "font-size") {
    category.SetSize(platform::os::ParseInt(value, 10));
  } else if (key == "font-color") {
    category.SetColour(ColourValue(value));
  } else if (key == "background-color") {
    category.SetBackgroundColour(ColourValue(value));
  } else if (key == "text-align") {
    if (FirstLetterIs(value, 'r')) category.AddFlags(skin_font_flags::kRightAligned);
    if (FirstLetterIs(value, 'c')) category.AddFlags(skin_font_flags::kCentred);
  } else if (key == "text-decoration") {
    if (FirstLetterIs(value, 'u')) category.AddFlags(skin_font_flags::kUnderline);
  } else if (key == "font-style") {
    if (FirstLetterIs(value, 'i')) category.AddFlags(skin_font_flags::kItalic);
  } else if (key == "font-weight") {
    ApplyWeight(category, value);
  }
}

}  // namespace

// For font-family "Liberation Sans", Arial the first round takes the key. In the second the
// closing quote is at 16 and the comma at 17, so the blank inside the name does not split it. The
// third takes Arial.
std::vector<std::string> StyleTokens(std::string_view rest) {
  std::vector<std::string> tokens;
  while (!rest.empty()) {
    std::size_t separator = 0;
    if (IsQuote(rest.front())) {
      const std::size_t close = rest.find(rest.front(), 1);
      separator = close == std::string_view::npos ? close : rest.find_first_of(kSeparators, close + 1);
    } else {
      separator = rest.find_first_of(kSeparators);
    }
    std::string_view token = Trim(rest.substr(0, separator));
    // Tested before the quotes come off, so a quoted ";" is a value. A ';' further inside a token
    // starts no comment.
    if (!token.empty() && token.front() == ';') break;
    rest = separator == std::string_view::npos ? std::string_view{} : TrimStart(rest.substr(separator + 1));
    if (!token.empty() && IsQuote(token.front())) {
      token.remove_prefix(1);
      if (!token.empty() && IsQuote(token.back())) token.remove_suffix(1);
    }
    if (!token.empty()) tokens.emplace_back(token);
  }
  return tokens;
}

std::vector<std::unique_ptr<SkinFontInfo>> ReadStyleSettings(const std::vector<std::string>& lines,
                                                             const std::vector<std::string>& installed) {
  std::vector<std::unique_ptr<SkinFontInfo>> categories;
  SkinFontInfo scratch;
  SkinFontInfo* current = &scratch;
  for (const std::string& line : lines) {
    const std::vector<std::string> tokens = StyleTokens(line);
    if (tokens.size() < 2) continue;  // a key without a value changes nothing
    if (tokens[0] == "FONT_CATEGORY") {
      std::string name = tokens[1];
      // FindFont compares exactly and GetCategoryFont asks for small letters, so "Heading 1" must
      // be stored as "heading 1".
      std::ranges::transform(name, name.begin(), Lower);
      categories.push_back(std::make_unique<SkinFontInfo>(std::move(name), "Arial", 12, 0xFFFFFF));
      // The pointer stays good when the vector grows, as each category has its own allocation.
      current = categories.back().get();
    } else {
      ApplyKey(*current, tokens, installed);
    }
  }
  return categories;
}
