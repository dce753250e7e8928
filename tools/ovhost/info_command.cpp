/*
 * Prints what a plug-in tells about itself: identity, category, flags, channels, programs,
 * parameters and the abilities it claims. runInfo opens the plug-in and asks for all this without
 * configuring or resuming it, so no audio is processed. Small helpers turn raw numbers into words,
 * and writeParameters stands outside the unnamed namespace so that other commands can print the
 * same list.
 */
#include "ovhost/info_command.h"

#include <algorithm>
#include <charconv>

#include "ovhost/arguments.h"
#include "ovhost/host.h"

namespace ovhost {

namespace {

constexpr VstInt32 kMaxParametersListed = 1 << 16;

const char* const kCanDoTexts[] = {
    "sendVstEvents",      "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent",
    "receiveVstTimeInfo", "offline",          "midiProgramNames", "bypass",
};

// Bits that are not in the table are left out here and show only in the hexadecimal value printed
// beside the names.
std::string flagNames(VstInt32 flags) {
  const struct {
    VstInt32 flag;
    const char* name;
  } known[] = {
      {effFlagsHasEditor, "HasEditor"},
      {effFlagsHasClip, "HasClip"},
      {effFlagsHasVu, "HasVu"},
      {effFlagsCanMono, "CanMono"},
      {effFlagsCanReplacing, "CanReplacing"},
      {effFlagsProgramChunks, "ProgramChunks"},
      {effFlagsIsSynth, "IsSynth"},
      {effFlagsNoSoundInStop, "NoSoundInStop"},
  };
  std::string names;
  for (const auto& entry : known) {
    if ((flags & entry.flag) != 0) {
      // The space goes before every name but the first, as in "HasEditor IsSynth".
      names += names.empty() ? "" : " ";
      names += entry.name;
    }
  }
  return names;
}

std::string hexText(VstInt32 value) {
  char digits[16];
  // The cast makes a negative value print as its bit pattern, -1 as ffffffff. That is at most 8
  // digits, so the buffer cannot run out. to_chars writes no closing zero, hence the string is
  // built from two pointers.
  const auto end =
      std::to_chars(digits, digits + sizeof digits, static_cast<uint32_t>(value), 16).ptr;
  return std::string(digits, end);
}

// The leading space belongs to the result, so that an unlisted category adds nothing after its
// number.
std::string categoryName(VstIntPtr category) {
  switch (category) {
    case kPlugCategEffect:
      return " (effect)";
    case kPlugCategSynth:
      return " (synth)";
    case kPlugCategGenerator:
      return " (generator)";
    case kPlugCategUnknown:
      return " (unknown)";
    default:
      return "";
  }
}

// The sign decides: 1 is yes, -1 is no, and 0 means that the plug-in gave no opinion.
std::string canDoAnswer(VstIntPtr answer) {
  return answer > 0 ? "yes" : answer < 0 ? "no" : "don't know";
}

}  // namespace

void writeParameters(Host& host, std::ostream& out, bool automations) {
  const VstInt32 count = host.record().numParams;
  // Taken before the plug-in is asked anything below, so automation it sends in reply to these
  // questions is not counted.
  const std::map<VstInt32, Host::Automation> automated = host.automations();
  out << "parameters:   " << count << '\n';
  // The line above gives the plug-in's own count, while the list stops at 65536 entries; a
  // negative count lists nothing.
  for (VstInt32 i = 0; i < std::min(count, kMaxParametersListed); ++i) {
    out << "  " << i << "  name \"" << host.text(effGetParamName, i) << "\"  label \""
        << host.text(effGetParamLabel, i) << "\"  display \"" << host.text(effGetParamDisplay, i)
        << "\"  value " << formatNumber(host.getParameter(i), 6);
    if (automations) {
      const auto found = automated.find(i);
      const int times = found != automated.end() ? found->second.count : 0;
      out << "  automated " << times;
      // found may be the end of the map when times is 0, so it is read only behind this test.
      if (times > 0) out << "  last " << formatNumber(found->second.last, 6);
    }
    out << '\n';
  }
}

int runInfo(const std::vector<std::string>& arguments, std::ostream& out) {
  if (arguments.size() != 1) {
    throw UsageError("info takes one plug-in file");
  }
  Host host;
  host.open(arguments[0]);
  const AEffect& effect = host.record();

  out << "name:         " << host.text(effGetEffectName) << '\n'
      << "vendor:       " << host.text(effGetVendorString) << '\n'
      << "product:      " << host.text(effGetProductString) << '\n'
      << "unique id:    '" << fourCharText(effect.uniqueID) << "' (" << effect.uniqueID << ")\n"
      << "version:      " << effect.version << " (vendor version "
      << host.dispatch(effGetVendorVersion) << ", VST " << host.dispatch(effGetVstVersion) << ")\n";
  const VstIntPtr category = host.dispatch(effGetPlugCategory);
  out << "category:     " << category << categoryName(category) << '\n'
      << "flags:        0x" << hexText(effect.flags) << " (" << flagNames(effect.flags) << ")\n"
      << "inputs/outputs: " << effect.numInputs << " in / " << effect.numOutputs << " out\n";

  // Comes before the parameters: programNames may select other programs to read their names, and
  // it selects the current one again before the values are printed.
  const std::vector<std::string> programs = host.programNames();
  out << "programs:     " << effect.numPrograms << '\n';
  for (std::size_t i = 0; i < programs.size(); ++i) {
    out << "  " << i << "  " << programs[i] << '\n';
  }

  writeParameters(host, out);

  out << "can do:\n";
  for (const char* text : kCanDoTexts) {
    // dispatch takes a pointer to writable memory, so each question is passed as a copy and not as
    // the constant text itself.
    std::string asked = text;
    out << "  " << text << ": " << canDoAnswer(host.dispatch(effCanDo, 0, 0, asked.data())) << '\n';
  }
  return 0;
}

}  // namespace ovhost
