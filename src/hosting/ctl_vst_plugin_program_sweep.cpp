// Reading and writing a plug-in's programs without losing the edit of the one it plays: the
// session, the program and bank files in parameter form and the project's state go through here.
#include <algorithm>

#include "hosting/ctl_vst_plugin.h"

Ctl_VST_Plugin::StoredState::Program Ctl_VST_Plugin::ReadCurrentProgram() {
  StoredState::Program program;
  program.name = wrapper_.GetProgramName();
  program.values.resize(static_cast<std::size_t>(std::max(0, wrapper_.GetParameterCount())));
  for (std::size_t p = 0; p < program.values.size(); ++p) program.values[p] = wrapper_.GetParameterValue(static_cast<int>(p));
  return program;
}

void Ctl_VST_Plugin::WriteCurrentProgram(const StoredState::Program& program, bool data, bool chunkPerProgram) {
  wrapper_.SetProgramName(program.name);
  if (!data) return;
  if (chunkPerProgram) wrapper_.SetChunk(program.chunk.data(), static_cast<int>(program.chunk.size()), false);
  for (std::size_t p = 0; p < program.values.size(); ++p) wrapper_.SetParameterValue(static_cast<int>(p), program.values[p]);
}

std::vector<Ctl_VST_Plugin::StoredState::Program> Ctl_VST_Plugin::ReadEveryProgram(int count) {
  std::vector<StoredState::Program> programs(static_cast<std::size_t>(std::max(0, count)));
  const int current = wrapper_.GetProgram();
  const bool inRange = current >= 0 && current < count;
  if (inRange) programs[static_cast<std::size_t>(current)] = ReadCurrentProgram();
  bool switched = false;
  for (int p = 0; p < count; ++p) {
    if (p == current) continue;
    wrapper_.SetProgram(p);
    switched = true;
    programs[static_cast<std::size_t>(p)] = ReadCurrentProgram();
  }
  if (!switched) return programs;
  wrapper_.SetProgram(current);
  if (inRange) GiveBackEdit(programs[static_cast<std::size_t>(current)].values);
  return programs;
}

void Ctl_VST_Plugin::GiveBackEdit(const std::vector<float>& values) {
  // Only what the selection changed: a plug-in that keeps its edit is not set at all.
  for (std::size_t p = 0; p < values.size(); ++p) {
    const int index = static_cast<int>(p);
    if (wrapper_.GetParameterValue(index) != values[p]) wrapper_.SetParameterValue(index, values[p]);
  }
}

void Ctl_VST_Plugin::WriteEveryProgram(const std::vector<StoredState::Program>& programs, int current, bool data,
                                       bool chunkPerProgram) {
  // Programs the plug-in does not have are passed over.
  const int count = std::min(static_cast<int>(programs.size()), StoredProgramCount());
  for (int p = 0; p < count; ++p) {
    if (p == current) continue;
    wrapper_.SetProgram(p);
    WriteCurrentProgram(programs[static_cast<std::size_t>(p)], data, chunkPerProgram);
  }
  if (current < 0 || current >= StoredProgramCount()) return;
  SelectUnlessPlaying(current);
  if (current < count) WriteCurrentProgram(programs[static_cast<std::size_t>(current)], data, chunkPerProgram);
}

void Ctl_VST_Plugin::RestoreNamesThenProgram(const std::vector<std::string>& names, int current) {
  // Only renamed programs are selected to be named, so that the plug-in is switched no more than
  // it must be.
  const int count = std::min(static_cast<int>(names.size()), StoredProgramCount());
  for (int p = 0; p < count; ++p) {
    const std::string& name = names[static_cast<std::size_t>(p)];
    if (name == wrapper_.GetStoredProgramName(p)) continue;
    wrapper_.SetProgram(p);
    wrapper_.SetProgramName(name);
  }
  if (current >= 0 && current < StoredProgramCount()) SelectUnlessPlaying(current);
}

void Ctl_VST_Plugin::RestoreBankLast(const std::vector<std::uint8_t>& chunk, int current) {
  SetChunk(chunk.data(), static_cast<int>(chunk.size()), false);
  // A plug-in that went to another program at the chunk comes back; its edit went with it.
  if (current >= 0 && current < StoredProgramCount()) SelectUnlessPlaying(current);
}

void Ctl_VST_Plugin::SelectUnlessPlaying(int program) {
  if (wrapper_.GetProgram() != program) wrapper_.SetProgram(program);
}
