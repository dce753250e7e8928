// The plug-in's programs: selection, names, chunks, copies, and the program and bank files in
// parameter form.
#include "document/program_file.h"
#include "hosting/ctl_vst_plugin.h"
#include "hosting/vst_parameter_file.h"
#include "platform/os/files.h"
#include "platform/os/messages.h"
#include "platform/os/paths.h"

namespace {

constexpr const char* kNotCompatible = "This file not compatible\n";
constexpr const char* kCannotOpen = "Couldn't open file.\n";

}  // namespace

void Ctl_VST_Plugin::OnProgramsLoaded() {
  NotifyProgramChanged();
  for (auto it = parameters_.rbegin(); it != parameters_.rend(); ++it) {
    if (*it != nullptr) (*it)->NotifyValueChanged();
  }
}

bool Ctl_VST_Plugin::ProgramsAreChunks() const { return (wrapper_.GetFlags() & effFlagsProgramChunks) != 0; }

void Ctl_VST_Plugin::OpenPanel() {
  if (wrapper_.IsLoaded()) CUG_with_patches::OpenPanel();
}

void Ctl_VST_Plugin::SetProgramName(const std::string& name) {
  wrapper_.SetProgramName(name);
  NotifyProgramChanged();
}

std::string Ctl_VST_Plugin::GetProgramName() const {
  return wrapper_.GetProgramName();
}

int Ctl_VST_Plugin::GetChunk(const void** data, bool isPreset) {
  void* chunk = nullptr;
  const int size = wrapper_.GetChunk(&chunk, isPreset);
  *data = chunk;
  return size;
}

int Ctl_VST_Plugin::SetChunk(const void* data, int size, bool isPreset) {
  const int answer = static_cast<int>(wrapper_.SetChunk(data, size, isPreset));
  // A bank brings names of its own.
  if (!isPreset) wrapper_.RefreshProgramNames();
  return answer;
}

void Ctl_VST_Plugin::SetEditorActive(bool active) {
  if (active) {
    wrapper_.SetEditorTop();
  } else {
    wrapper_.SetEditorSleep();
  }
}

void Ctl_VST_Plugin::SelectProgram(int program) {
  wrapper_.SetProgram(program);
  SetDocumentModified();
  NotifyProgramChanged();
  OnProgramsLoaded();
}

void Ctl_VST_Plugin::CopyPatchToRange(int first, int last) {
  if (first > last) return;
  const int saved = wrapper_.GetProgram();
  const std::string source_name = wrapper_.GetStoredProgramName(saved);
  // The source is taken once, in place: the edit of the program that plays is what is copied.
  const StoredState::Program edit = ReadCurrentProgram();
  const bool plugin_copies = wrapper_.GetVstVersion() > 1;
  // Without the plug-in's copy the program goes through its file form in memory: no file to
  // share or leave behind.
  std::vector<std::uint8_t> file;
  if (ProgramsAreChunks()) {
    const void* chunk = nullptr;
    const int size = GetChunk(&chunk, true);
    if (size > 0 && chunk != nullptr) file = MakeChunkFile(true, chunk, size);
  } else {
    file = MakeParameterFile(true);
  }
  int k = 1;
  for (int i = first; i <= last; ++i) {
    if (!(plugin_copies && wrapper_.CopyProgram(i) != 0)) {
      if (file.empty()) {  // nothing saved: nothing copied, to any destination
        platform::os::ShowMessage(kSaveDisabled);
        break;
      }
      wrapper_.SetProgram(i);
      if (ProgramsAreChunks()) {
        const program_file::ChunkFile parsed = program_file::Parse(file, true);
        SetChunk(parsed.chunk.data(), static_cast<int>(parsed.chunk.size()), true);
      } else {
        ReadParameterFile(true, file);
      }
      OnProgramsLoaded();
    }
    wrapper_.SetProgram(i);
    wrapper_.SetProgramName("(Copy " + std::to_string(k++) + ") " + source_name);
  }
  // Back to the program that plays with its edit, which a plug-in that reloads its program at a
  // selection would otherwise drop.
  if (wrapper_.GetProgram() != saved) {
    wrapper_.SetProgram(saved);
    GiveBackEdit(edit.values);
  }
  SetDocumentModified();
  NotifyProgramChanged();
  OnProgramsLoaded();
}

// ---- Program files in parameter form

std::vector<std::uint8_t> Ctl_VST_Plugin::MakeParameterFile(bool program) {
  std::vector<std::uint8_t> file;
  const std::vector<StoredState::Program> programs =
      program ? std::vector<StoredState::Program>{ReadCurrentProgram()} : ReadEveryProgram(wrapper_.GetNumPrograms());
  if (!program) vst_parameter_file::AppendBankHeader(file, GetUniqueId(), GetVersion(), wrapper_.GetNumPrograms());
  for (const StoredState::Program& record : programs) {
    vst_parameter_file::AppendProgram(file, GetUniqueId(), GetVersion(), record.name, record.values);
  }
  return file;
}

void Ctl_VST_Plugin::ReadParameterFile(bool program, std::span<const std::uint8_t> bytes) {
  const int programs = wrapper_.GetNumPrograms();
  const vst_parameter_file::ParsedFile parsed =
      vst_parameter_file::Parse(bytes, program, wrapper_.GetParameterCount(), programs);
  if (!program && parsed.bankFxId != GetUniqueId()) {
    platform::os::ShowMessage(kNotCompatible);
    return;
  }
  // The records before the first of another plug-in load; the loading stops there.
  std::vector<StoredState::Program> records;
  for (const vst_parameter_file::ProgramRecord& record : parsed.programs) {
    if (record.fxId != GetUniqueId()) break;
    records.push_back({record.name, {}, record.values});
  }
  if (records.size() < parsed.programs.size()) platform::os::ShowMessage(kNotCompatible);
  if (program) {
    if (!records.empty()) WriteCurrentProgram(records.front(), true, false);
  } else {
    WriteEveryProgram(records, wrapper_.GetProgram(), true, false);
  }
}

void Ctl_VST_Plugin::SaveParameterFile(bool program, const std::string& file) {
  program_file::SaveFile(file, MakeParameterFile(program));
}

void Ctl_VST_Plugin::LoadParameterFile(bool program, const std::string& file) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = platform::os::ReadFileBytes(platform::os::ToNativePath(file), program_file::kMaxFileBytes);
  } catch (const platform::os::FileException&) {
    platform::os::ShowMessage(kCannotOpen);
    return;
  }
  try {
    ReadParameterFile(program, bytes);
  } catch (const program_file::FormatError&) {
    platform::os::ShowMessage(program_file::FormatErrorMessage(program, file));
  }
}

