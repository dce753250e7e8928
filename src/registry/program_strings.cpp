#include "registry/program_strings.h"

#include <array>
#include <string_view>

namespace {

struct Entry {
  std::int32_t id;
  std::string_view text;
};

// Module type names and groups. The other ids that the catalogue uses have no text: their
// display names stay empty.
constexpr std::array<Entry, 8> kStrings{{
    {494, "VST Input"},
    {495, "VST Output"},
    {32819, "Oscillator"},
    {32820, "Waveform"},
    {32821, "ADSR"},
    {32822, "Phase Dist Osc"},
    {32824, "Multistage Envelope"},
    {32825, "Soundfont Osc"},
}};

constexpr std::size_t kMaxLength = 99;

}  // namespace

std::string LoadProgramString(std::int32_t id) {
  for (const Entry& entry : kStrings) {
    if (entry.id == id) return std::string(entry.text.substr(0, kMaxLength));
  }
  return {};
}
