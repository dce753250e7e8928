// The module's record in the host's chunk (session_section): what the user set in the plug-in's
// editor and in its module, kept with the host's session.
//
// Layout, little-endian: unique id, chunk flag, parameter count, program count, current
// program (int32 each); with the chunk flag the bank chunk's size and bytes, else one float per
// parameter (the current program's); the program names; the count of controller words and the
// words (controller << 16 | NRPN).
#include "hosting/ctl_vst_plugin.h"
#include "platform/archive/archive.h"
#include "platform/archive/held_count.h"

using platform::archive::Archive;
using platform::archive::ReadHeldCount;

std::vector<std::uint8_t> Ctl_VST_Plugin::GetSessionState() {
  if (!wrapper_.IsLoaded()) return {};
  Archive ar = Archive::Storing();
  const bool chunked = ProgramsAreChunks();
  const int parameters = wrapper_.GetParameterCount();
  const int programs = StoredProgramCount();
  ar.Write<std::int32_t>(GetUniqueId());
  ar.Write<std::int32_t>(chunked ? 1 : 0);
  ar.Write<std::int32_t>(parameters);
  ar.Write<std::int32_t>(programs);
  ar.Write<std::int32_t>(wrapper_.GetProgram());
  if (chunked) {
    void* chunk = nullptr;
    const int size = wrapper_.GetChunk(&chunk, false);
    const bool some = size > 0 && chunk != nullptr;
    ar.Write<std::int32_t>(some ? size : 0);
    if (some) ar.WriteBytes(chunk, static_cast<std::size_t>(size));
  } else {
    // Only the program that plays: the others would need the plug-in switched through them.
    for (int p = 0; p < parameters; ++p) ar.Write<float>(wrapper_.GetParameterValue(p));
  }
  for (int i = 0; i < programs; ++i) ar.WriteText(wrapper_.GetStoredProgramName(i));
  const std::vector<std::int32_t> controllers = CurrentControllers();
  ar.Write(static_cast<std::int32_t>(controllers.size()));
  for (std::int32_t word : controllers) ar.Write(word);
  return ar.TakeBytes();
}

bool Ctl_VST_Plugin::SetSessionState(std::span<const std::uint8_t> state) {
  Archive ar = Archive::Loading(state);
  const std::int32_t unique_id = ar.Read<std::int32_t>();
  const bool chunked = ar.Read<std::int32_t>() != 0;
  const std::int32_t parameters = ar.Read<std::int32_t>();
  const std::int32_t programs = ar.Read<std::int32_t>();
  const std::int32_t current = ar.Read<std::int32_t>();
  std::vector<std::uint8_t> chunk;
  std::vector<float> values;
  if (chunked) {
    ar.Block(chunk, ReadHeldCount(ar, 1));
  } else {
    if (parameters < 0) return false;
    ar.Require(static_cast<std::size_t>(parameters) * sizeof(float));
    values.resize(static_cast<std::size_t>(parameters));
    for (float& value : values) value = ar.Read<float>();
  }
  if (programs < 0) return false;
  ar.Require(static_cast<std::size_t>(programs));  // each name takes its length byte
  std::vector<std::string> names(static_cast<std::size_t>(programs));
  for (std::string& name : names) name = ar.ReadText();
  std::vector<std::int32_t> controllers(ReadHeldCount(ar, sizeof(std::int32_t)));
  for (std::int32_t& word : controllers) word = ar.Read<std::int32_t>();

  const bool fits = wrapper_.IsLoaded() && unique_id == GetUniqueId() && chunked == ProgramsAreChunks() &&
                    parameters == wrapper_.GetParameterCount() && programs == StoredProgramCount();
  if (!fits) return false;
  RestoreNamesThenProgram(names, current);
  // Last: the chunk and the values hold the edit of the program that plays.
  if (chunked && !chunk.empty()) RestoreBankLast(chunk, current);
  for (std::size_t p = 0; p < values.size(); ++p) wrapper_.SetParameterValue(static_cast<int>(p), values[p]);
  ApplyControllers(controllers);
  OnProgramsLoaded();
  return true;
}
