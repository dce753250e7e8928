// The editor a parameter makes for itself, by its data type.

#include <algorithm>
#include <cctype>

#include "document/generic_parameter.h"
#include "document/visual_factory.h"

namespace {

bool StartsWithRange(std::string_view list) {
  constexpr std::string_view kRange = "range";
  // std::equal reads five characters of the list, so a shorter list has to be turned away first.
  // Only the list's side is lowered, so "Range 0,10" matches just as "range 0,10" does.
  if (list.size() < kRange.size()) return false;
  return std::equal(kRange.begin(), kRange.end(), list.begin(), [](char a, char b) {
    return a == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

int ComboWidthInChars(std::string_view list) {
  constexpr int kNarrowest = 2;
  constexpr int kWidest = 12;
  std::size_t longest = 0;
  for (std::size_t comma = list.find(','); comma != std::string_view::npos; comma = list.find(',')) {
    // Each pass starts at the beginning of an item, so the comma's position is that item's length:
    // "Sine,Saw,Off" measures 4, then 3, and the width becomes 4.
    longest = std::max(longest, comma);
    list.remove_prefix(comma + 1);
  }
  return static_cast<int>(std::clamp<std::size_t>(longest, kNarrowest, kWidest));
}

// Callers must expect null: there is no editor without a visual factory, for MIDI, or for a data
// type the switch does not name.
CVisualOb* generic_parameter::CreateEditor() {
  DocumentVisualFactory* const visuals = GetDocumentVisualFactory();
  if (visuals == nullptr) return nullptr;
  switch (GetDataType()) {
    case PT_ENUM: {
      // Held in a local string because both helpers only view the text.
      const std::string list = GetEnumList();
      if (StartsWithRange(list)) return visuals->CreateRangeEditor(*this);
      return visuals->CreateListEditor(*this, ComboWidthInChars(list));
    }
    case PT_MIDI: return nullptr;
    case PT_BOOL: return visuals->CreateToggleButton(*this, "button_sm");
    case kHostedPluginValue: return visuals->CreateKnobEditor(*this);
    case PT_TEXT:
    case PT_DOUBLE:
    case PT_AUDIO:
    case PT_FLOAT:
      if (IsValueEditable()) return visuals->CreateEditBox(*this, IsFileName());
      return visuals->CreateValueLabel(*this);
    default: return nullptr;
  }
}
