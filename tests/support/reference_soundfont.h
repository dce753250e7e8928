#pragma once
// The reference SoundFont bank that scripts/setup installs (a Debian package).

#include <string>

namespace files_test {

inline const std::string kReferenceBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";

}  // namespace files_test
