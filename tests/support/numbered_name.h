// A prefix and a number as one string: "x" and 7 give "x7".
#pragma once

#include <string>
#include <string_view>

// Appended, not written "x" + std::to_string(7): g++ 12 at -O3 warns wrongly of an overlap in
// the insert that inlines there.
inline std::string NumberedName(std::string_view prefix, int number) {
  std::string name(prefix);
  name += std::to_string(number);
  return name;
}
