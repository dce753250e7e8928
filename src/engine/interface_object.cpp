/*
 * Builds and checks the record that describes one plug, and turns its list text into range
 * numbers. Both public ways of constructing it end in the private constructor, which gets the
 * module's variable as a bare void* plus a kind tag taken from its static type. The tag is checked
 * during construction and not stored, so afterwards only the data type, direction and flags tell
 * what the pointer refers to.
 */
#include "engine/interface_object.h"

#include <stdexcept>
#include <vector>

#include "platform/os/numbers.h"

// A literal nullptr gives the template nothing to deduce Variable from, so it needs this overload.
// The kind kNone passes the check with every data type.
InterfaceObject::InterfaceObject(std::nullptr_t, std::string name, plug_direction direction,
                                 plug_datatype datatype, std::string default_text,
                                 std::string list_text, int flags, std::string description,
                                 float** buffer_member)
    : InterfaceObject(nullptr, VariableKind::kNone, std::move(name), direction, datatype,
                      std::move(default_text), std::move(list_text), flags, std::move(description),
                      buffer_member) {}

InterfaceObject::InterfaceObject(void* variable, VariableKind kind, std::string name,
                                 plug_direction direction, plug_datatype datatype,
                                 std::string default_text, std::string list_text, int flags,
                                 std::string description, float** buffer_member)
    : variable_(variable),
      datatype_(datatype),
      buffer_member_(buffer_member),
      direction_(direction),
      description_(std::move(description)),
      name_(std::move(name)),
      default_(std::move(default_text)),
      list_(std::move(list_text)),
      flags_(flags) {
  if (!Suits(kind, direction, datatype, flags)) {
    // Uses name_ because the name parameter has already been moved from.
    throw std::invalid_argument("plug \"" + name_ + "\": variable does not suit its data type");
  }
  // An audio input with neither flag gains kAudioInputDefault; one marked kNotPolyphonic keeps its
  // flags as given.
  constexpr int kDefaultOrNotPolyphonic = io_flags::kAudioInputDefault | io_flags::kNotPolyphonic;
  if (direction == DR_IN && datatype == PT_AUDIO && (flags_ & kDefaultOrNotPolyphonic) == 0) {
    flags_ |= io_flags::kAudioInputDefault;
  }
}

bool InterfaceObject::Suits(VariableKind kind, plug_direction direction, plug_datatype datatype,
                            int flags) {
  switch (kind) {
    case VariableKind::kNone: return true;
    case VariableKind::kShort: return datatype == PT_ENUM;
    case VariableKind::kText: return datatype == PT_TEXT;
    case VariableKind::kMidiInput: return datatype == PT_MIDI && direction == DR_IN;
    case VariableKind::kMidiOutput: return datatype == PT_MIDI && direction != DR_IN;
    case VariableKind::kDouble: return datatype == PT_DOUBLE;
    case VariableKind::kBool: return datatype == PT_BOOL;
    case VariableKind::kFloat: return datatype == PT_FLOAT;
    case VariableKind::kBlockHolder: return datatype == PT_AUDIO;
    case VariableKind::kInputArray: return (flags & io_flags::kMultiInput) != 0;
    // Every value written into a dummy (16-bit list value, byte, float) fits an int.
    case VariableKind::kIntDummy: return datatype == PT_ENUM || datatype == PT_BOOL || datatype == PT_FLOAT;
  }
  return false;
}

std::array<double, 4> InterfaceObject::GetRange() const {
  std::array<double, 4> range{100.0, 0.0, 10.0, 0.0};
  std::vector<std::string_view> items;
  std::string_view rest = list_;
  // A fifth item is enough to prove the count wrong, so the scan stops there. A separator also
  // swallows the spaces after it: "0, 10, 5, 1" gives four items. A space before a comma cuts
  // twice, so "1 ,2" gives "1", an empty item and "2".
  while (!rest.empty() && items.size() <= range.size()) {
    const std::size_t cut = rest.find_first_of(" ,");
    items.push_back(rest.substr(0, cut));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
    const std::size_t text = rest.find_first_not_of(' ');
    rest.remove_prefix(text == std::string_view::npos ? rest.size() : text);
  }
  if (items.size() != range.size()) return range;
  for (std::size_t i = 0; i < range.size(); ++i) range[i] = platform::os::ParseDouble(items[i]);
  return range;
}
