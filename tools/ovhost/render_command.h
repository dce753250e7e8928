// ovhost render PLUGIN.so -o OUT.wav [--seconds S] [--rate R] [--block N] [--random-blocks SEED]
//   [--note KEY:VEL:START:LEN]... [--input IN.wav] [--param INDEX=VALUE]... [--program N]
//   [--idle] [--report-params]
// --random-blocks cuts the render into blocks of 1 to N frames drawn from a generator seeded
// with SEED (the plug-in is told N), as hosts that follow their own timeline do.
// --idle calls effIdle after every block; --report-params lists the parameters after the render,
// as info does, with the automation the plug-in sent for each.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ovhost/note_schedule.h"
#include "platform/vst/aeffect.h"

namespace ovhost {

struct ParameterSetting {
  VstInt32 index;
  float value;
};

struct RenderOptions {
  std::string plugin;
  std::string output;
  std::optional<double> seconds;  // default: the input's length, else 2 s
  std::optional<double> rate;     // default: the input's rate, else 44100 Hz
  VstInt32 block = 512;
  std::optional<std::uint32_t> randomBlocksSeed;
  std::vector<NoteSpec> notes;
  std::optional<std::string> input;
  std::vector<ParameterSetting> parameters;
  std::optional<VstInt32> program;
  bool idle = false;
  bool reportParameters = false;
};

// Throws UsageError.
RenderOptions parseRenderOptions(const std::vector<std::string>& arguments);
// KEY:VEL:START:LEN, as --note takes it. Throws UsageError.
NoteSpec parseNote(std::string_view text);

int runRender(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace ovhost
