// ovhost render PLUGIN.so -o OUT.wav [--seconds S] [--rate R] [--block N]
//   [--note KEY:VEL:START:LEN]... [--input IN.wav] [--param INDEX=VALUE]... [--program N]
//   [--idle] [--report-params]
// --idle calls effIdle after every block; --report-params lists the parameters after the render,
// as info does, with the automation the plug-in sent for each.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/vst/aeffect.h"

namespace ovhost {

struct NoteSpec {
  int key;
  int velocity;
  double start;   // seconds
  double length;  // seconds
};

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
  std::vector<NoteSpec> notes;
  std::optional<std::string> input;
  std::vector<ParameterSetting> parameters;
  std::optional<VstInt32> program;
  bool idle = false;
  bool reportParameters = false;
};

// Throws UsageError.
RenderOptions parseRenderOptions(const std::vector<std::string>& arguments);

int runRender(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace ovhost
