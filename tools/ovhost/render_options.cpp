/*
 * Turns the words after "render" into RenderOptions, checking them against ranges that do not
 * depend on the plug-in. parseRenderOptions walks the words once and sends numeric values through
 * integerIn or numberIn, which refuse a value outside its range with a UsageError. Limits set by
 * the plug-in, such as its number of programs, are left to runRender.
 */
#include <limits>
#include <string_view>

#include "ovhost/arguments.h"
#include "ovhost/render_command.h"

namespace ovhost {

namespace {

// Together with kMaxRate this bounds a render to 86,400,000,000 frames, which needs the 64-bit
// counts that runRender uses.
constexpr double kMaxSeconds = 24.0 * 3600.0;
constexpr double kMinRate = 1000.0;
constexpr double kMaxRate = 1'000'000.0;
constexpr int64_t kMaxBlock = 1 << 20;

// Gives one part more than there are separators and keeps empty parts, so "60::0:1" split at ':'
// has four, the second empty. The parts are views into text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos;
       start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Both bounds are included. The check is made on 64 bits, so the callers' casts to narrower types
// cannot change an accepted value.
int64_t integerIn(std::string_view text, std::string_view what, int64_t low, int64_t high) {
  const int64_t value = parseInteger(text, what);
  if (value < low || value > high) {
    throw UsageError(std::string(what) + " must be from " + std::to_string(low) + " to " +
                     std::to_string(high));
  }
  return value;
}

double numberIn(std::string_view text, std::string_view what, double low, double high) {
  const double value = parseDouble(text, what);
  if (value < low || value > high) {
    throw UsageError(std::string(what) + " must be from " + formatNumber(low, 0) + " to " +
                     formatNumber(high, 0));
  }
  return value;
}

ParameterSetting parseParameter(std::string_view text) {
  const auto parts = split(text, '=');
  // "3=0.5" gives two parts; "3" gives one and "3=0.5=1" three, and both are refused.
  if (parts.size() != 2) {
    throw UsageError("--param takes INDEX=VALUE, not '" + std::string(text) + "'");
  }
  return {static_cast<VstInt32>(
              integerIn(parts[0], "parameter index", 0, std::numeric_limits<VstInt32>::max())),
          static_cast<float>(numberIn(parts[1], "parameter value", 0.0, 1.0))};
}

}  // namespace

NoteSpec parseNote(std::string_view text) {
  const auto parts = split(text, ':');
  if (parts.size() != 4) {
    throw UsageError("--note takes KEY:VEL:START:LEN, not '" + std::string(text) + "'");
  }
  // Velocity starts at 1 because MIDI reads a note-on with velocity 0 as a note-off.
  NoteSpec note{static_cast<int>(integerIn(parts[0], "note key", 0, 127)),
                static_cast<int>(integerIn(parts[1], "note velocity", 1, 127)),
                numberIn(parts[2], "note start", 0.0, kMaxSeconds),
                numberIn(parts[3], "note length", 0.0, kMaxSeconds)};
  // numberIn includes its lower bound, so a length of 0 passes it and needs this test.
  if (note.length <= 0.0) {
    throw UsageError("note length must be above 0");
  }
  return note;
}

RenderOptions parseRenderOptions(const std::vector<std::string>& arguments) {
  RenderOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // Option values do not reach this test, since the step below consumes them with their option.
    // A word without a leading dash is therefore the plug-in's path.
    if (word.rfind("-", 0) != 0) {
      if (!options.plugin.empty()) {
        throw UsageError("render takes one plug-in file; '" + word + "' is a second");
      }
      options.plugin = word;
      continue;
    }
    if (word == "--idle") {
      options.idle = true;
      continue;
    }
    if (word == "--report-params") {
      options.reportParameters = true;
      continue;
    }
    // The flags without a value have been handled above, so the options from here on need a
    // following word.
    if (i + 1 >= arguments.size()) {
      throw UsageError(word + " needs a value");
    }
    // Moving i past the value lets the value itself begin with a dash.
    const std::string& value = arguments[++i];
    if (word == "-o") {
      // Repeating a single-valued option keeps its last value, while --note and --param add to
      // their lists.
      options.output = value;
    } else if (word == "--seconds") {
      options.seconds = numberIn(value, "--seconds", 0.0, kMaxSeconds);
    } else if (word == "--rate") {
      options.rate = numberIn(value, "--rate", kMinRate, kMaxRate);
    } else if (word == "--block") {
      options.block = static_cast<VstInt32>(integerIn(value, "--block", 1, kMaxBlock));
    } else if (word == "--random-blocks") {
      options.randomBlocksSeed = static_cast<std::uint32_t>(
          integerIn(value, "--random-blocks", 0, std::numeric_limits<std::uint32_t>::max()));
    } else if (word == "--note") {
      options.notes.push_back(parseNote(value));
    } else if (word == "--input") {
      options.input = value;
    } else if (word == "--param") {
      options.parameters.push_back(parseParameter(value));
    } else if (word == "--program") {
      options.program = static_cast<VstInt32>(
          integerIn(value, "--program", 0, std::numeric_limits<VstInt32>::max()));
    } else {
      throw UsageError("unknown option " + word);
    }
  }
  // Checked after the loop because the plug-in and the options may come in any order.
  if (options.plugin.empty()) {
    throw UsageError("render needs a plug-in file");
  }
  if (options.output.empty()) {
    throw UsageError("render needs -o OUT.wav");
  }
  return options;
}

}  // namespace ovhost
