// The font categories of the default skin. Categories of one face and size share one cached font
// whatever their flags, so each size of Arial has one weight: 11 and 12 regular, 13 to 16 bold.
#include <array>
#include <cstdio>
#include <string_view>

#include "skin.h"

namespace ovskin {
namespace {

struct Category {
  std::string_view name;
  std::string_view face;
  int size;
  bool bold;
  int red, green, blue;
};

constexpr std::array<Category, 15> kCategories{{
    {"normal", "Arial", 12, false, 220, 224, 230},
    {"heading 1", "Arial", 16, true, 220, 224, 230},
    {"heading 2", "Arial", 14, true, 220, 224, 230},
    {"heading 3", "Arial", 13, true, 220, 224, 230},
    {"user 1", "Arial", 11, false, 220, 224, 230},
    {"user 2", "Arial", 11, false, 255, 200, 90},
    {"user 3", "Courier New", 12, false, 128, 255, 128},
    {"panel_group", "Arial", 13, true, 220, 224, 230},
    {"control_label", "Arial", 11, false, 220, 224, 230},
    {"control_edit", "Arial", 12, false, 0, 0, 0},
    {"selector_text", "Arial", 11, false, 220, 224, 230},
    {"switch_label", "Arial", 12, false, 176, 184, 194},
    {"tty", "Courier New", 12, false, 128, 255, 128},
    {"plug", "Arial", 11, false, 0, 0, 0},
    {"module_title", "Arial", 13, true, 0, 0, 0},
}};

// Names and faces with blanks go in quotes.
std::string Quoted(std::string_view text) {
  return text.find(' ') == std::string_view::npos ? std::string(text) : "\"" + std::string(text) + "\"";
}

}  // namespace

std::string StyleSettingsText() {
  std::string text = "; The text styles of the default skin. Colours are written blue, green, red.\n";
  for (const Category& category : kCategories) {
    // A Windows colour value: red in the low byte.
    char colour[8];
    std::snprintf(colour, sizeof colour, "%02X%02X%02X", category.blue, category.green, category.red);
    text += "\nFONT_CATEGORY " + Quoted(category.name) + "\n";
    text += "font-family " + Quoted(category.face) + "\n";
    text += "font-size " + std::to_string(category.size) + "\n";
    if (category.bold) text += "font-weight bold\n";
    text += "font-color #" + std::string(colour) + "\n";
  }
  return text;
}

}  // namespace ovskin
