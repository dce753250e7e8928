#include "hosting/ctl_vst_plugin.h"

#include <atomic>
#include <ctime>
#include <fstream>

#include "app/utility.h"
#include "document/container.h"
#include "document/document_version.h"
#include "document/parameter_iterators.h"
#include "document/plug.h"
#include "document/program_file.h"
#include "engine/ov_audio_master.h"
#include "hosting/ug_vst_plugin.h"
#include "hosting/vst_parameter_file.h"
#include "platform/archive/archive.h"
#include "platform/os/files.h"
#include "platform/os/messages.h"
#include "platform/os/paths.h"
#include "registry/module_class_binding.h"
#include "registry/module_registry.h"

const platform::archive::ClassRecord Ctl_VST_Plugin::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_VST_Plugin>("Ctl_VST_Plugin", 1);

OV_DOCUMENT_CLASS(Ctl_VST_Plugin);

namespace {

using platform::archive::Archive;
using platform::archive::ArchiveException;

constexpr const char* kNotCompatible = "This file not compatible\n";
constexpr const char* kCannotOpen = "Couldn't open file.\n";
constexpr int kAutoDuplicating = 0x40;

std::atomic<Ctl_VST_Plugin::PanelHook> g_panelHook{nullptr};

// The plug-in's parameters, absent entries skipped.
class it_parameter_vst final : public GenericIterator<generic_parameter> {
 public:
  explicit it_parameter_vst(const std::vector<std::unique_ptr<parameter_vst>>& list) : m_list(list) {}
  void First() override {
    m_at = 0;
    Skip();
  }
  void Next() override {
    ++m_at;
    Skip();
  }
  bool IsDone() const override { return m_at >= m_list.size(); }
  generic_parameter* CurrentItem() override { return m_list[m_at].get(); }

 private:
  void Skip() {
    while (m_at < m_list.size() && m_list[m_at] == nullptr) ++m_at;
  }
  const std::vector<std::unique_ptr<parameter_vst>>& m_list;
  std::size_t m_at = 0;
};

std::int32_t ReadInt(Archive& ar) { return ar.Read<std::int32_t>(); }

// A stored count or size that the remaining bytes must hold, each item at least itemBytes long.
std::size_t CheckedCount(Archive& ar, std::int32_t count, std::size_t itemBytes) {
  if (count < 0) throw ArchiveException(ArchiveException::Cause::generic, "negative count");
  ar.Require(static_cast<std::size_t>(count) * itemBytes);
  return static_cast<std::size_t>(count);
}

std::vector<std::uint8_t> ReadBlock(Archive& ar) {
  const std::size_t size = CheckedCount(ar, ReadInt(ar), 1);
  std::vector<std::uint8_t> bytes(size);
  if (size > 0) ar.ReadBytes(bytes.data(), size);
  return bytes;
}

std::string FileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

Ctl_VST_Plugin::Ctl_VST_Plugin(Module_Info* type) : CUG_with_patches(type), wrapper_(this) {}

Ctl_VST_Plugin::~Ctl_VST_Plugin() {
  CancelIdle();
  wrapper_.Unload();
  parameters_.clear();
}

// ---- Loading the library

void Ctl_VST_Plugin::SetPluginFile(const std::string& path) {
  const std::size_t backslash = path.find('\\');
  const std::string name = backslash == std::string::npos ? path : path.substr(backslash + 1);
  full_path_ = ModuleRegistry::Instance().GetDefaultFolder("dll") + name;
  CancelIdle();
  wrapper_.Unload();
  file_name_ = ::GetFileName(path);
  if (!path.empty()) LoadPlugin(full_path_);
}

bool Ctl_VST_Plugin::LoadPlugin(const std::string& fullPath) {
  const std::string native = platform::os::ToNativePath(fullPath);
  if (const std::int64_t time = platform::os::FileWriteTime(native); time != 0) library_write_time_ = time;
  if (wrapper_.Load(native) != 0) return false;
  parameters_.clear();
  const int count = wrapper_.GetParameterCount();
  parameters_.resize(static_cast<std::size_t>(count) + 2);
  for (int i = 0; i < count; ++i) {
    const std::string name = wrapper_.GetParameterName(i);
    if (name == "invalid index" || (name.empty() && i > 32)) continue;
    parameters_[static_cast<std::size_t>(i)] = std::make_unique<parameter_vst>(this, i);
  }
  parameters_[static_cast<std::size_t>(count)] = std::make_unique<parameter_vst_xtra>(this, parameter_vst_xtra::kProgramName);
  parameters_[static_cast<std::size_t>(count) + 1] = std::make_unique<parameter_vst_xtra>(this, parameter_vst_xtra::kProgram);
  return true;
}

void Ctl_VST_Plugin::ReloadByFileName(const std::string& fileName) {
  for (const std::string& path : ModuleRegistry::Instance().GetModuleFiles()) {
    if (platform::os::EqualsIgnoringCase(FileNameOf(path), fileName)) {
      SetPluginFile(path);
      return;
    }
  }
}

void Ctl_VST_Plugin::OnFileUpdate() {
  if (!wrapper_.IsLoaded()) return;
  const std::int64_t time = platform::os::FileWriteTime(platform::os::ToNativePath(full_path_));
  if (time == library_write_time_) return;
  const std::time_t seconds = static_cast<std::time_t>(time / 1000000000);
  std::tm local{};
  if (localtime_r(&seconds, &local) != nullptr) {
    file_change_minute_ = local.tm_min;
    file_change_hour_ = local.tm_hour;
  } else {
    file_change_minute_ = file_change_hour_ = -1;
  }
  ApplicationServices* application = GetApplication();
  const bool running = application != nullptr && application->IsEngineRunning();
  if (running) application->StopSound();
  CancelIdle();
  wrapper_.Unload();
  const std::string name = file_name_;
  ReloadByFileName(name);
  ShapeAfterPlugin();
  if (running) application->RestartEngine();
}

void vi_OnFileUpdate::Visit(CDocOb& object) {
  if (auto* module = dynamic_cast<Ctl_VST_Plugin*>(&object)) module->OnFileUpdate();
}

void Ctl_VST_Plugin::OnLoaded() {
  CUG_with_patches::OnLoaded();
  ShapeAfterPlugin();
}

void Ctl_VST_Plugin::ShapeAfterPlugin() {
  if (!wrapper_.IsLoaded()) return;
  SetAudioPlugCount(DR_IN, wrapper_.GetNumInputs());
  SetAudioPlugCount(DR_OUT, wrapper_.GetNumOutputs());
  if (CPlug2* midi_out = GetPlug("MIDI Out")) midi_out->SetHidden(!wrapper_.CanDo("sendVstMidiEvent"));
}

void Ctl_VST_Plugin::SetAudioPlugCount(int direction, int count) {
  const Module_Info* type = GetModuleType();
  if (type == nullptr) return;
  const std::vector<InterfaceObject>& declarations = type->GetPlugDeclarations();
  int index = -1;
  for (std::size_t i = 0; i < declarations.size(); ++i) {
    if (declarations[i].GetDirection() == direction && (declarations[i].GetFlags() & kAutoDuplicating) != 0) {
      index = static_cast<int>(i);
      break;
    }
  }
  if (index < 0) return;
  int found = 0;
  std::vector<CPlug2*> surplus;
  for (const std::unique_ptr<CPlug2>& plug : GetPlugs()) {
    if (plug->GetPlugIndex() != index) continue;
    if (found < count) {
      ++found;
    } else {
      surplus.push_back(plug.get());
    }
  }
  for (CPlug2* plug : surplus) RemovePlug(plug);
  for (; found < count; ++found) AddPlug(CreatePlug(index, declarations[static_cast<std::size_t>(index)]));
}

void Ctl_VST_Plugin::ApplyCompatibilityFixes() {
  if (!wrapper_.IsLoaded()) return;
  ShapeAfterPlugin();
  const std::string name = wrapper_.GetEffectName();
  SetName(name);
  if (wrapper_.CanReplacing() && TestProcessReplacing()) {
    if (CPlug2* plug = GetPlug("ProcessReplacing Fix")) plug->SetValue("1");
  }
  const bool needs_alignment = name == "Model-E" || name.compare(0, 6, "Pro-52") == 0 ||
                               name == "Native Instruments B4" || name == "Mono One" ||
                               name == "SampleTank" || name == "MetroGnome";
  if (needs_alignment) {
    if (CPlug2* plug = GetPlug("Data Alignment Fix")) plug->SetValue("1");
  }
}

bool Ctl_VST_Plugin::TestProcessReplacing() {
  const int inputs = wrapper_.GetNumInputs();
  const int outputs = wrapper_.GetNumOutputs();
  if (outputs < 1) return false;
  constexpr float kUntouched = 124000000.0f;
  std::vector<float> zeros(8, 0.0f);
  std::vector<float> marked(8, kUntouched);
  std::vector<float*> input_pointers(static_cast<std::size_t>(inputs), zeros.data());
  std::vector<float*> output_pointers(static_cast<std::size_t>(outputs), marked.data());
  wrapper_.SetSampleRate(44100.0f);
  wrapper_.SetBlockSize(8);
  wrapper_.Resume();
  wrapper_.SetSampleRate(44100.0f);
  wrapper_.SetBlockSize(8);
  wrapper_.RunReplacing(input_pointers.data(), output_pointers.data(), 8);
  wrapper_.Suspend();
  return marked[0] > 100.0f;
}

// ---- Reading and storing

void Ctl_VST_Plugin::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    StoreState(ar);
  } else {
    ReadStoredState(ar);
  }
}

void Ctl_VST_Plugin::ReadStoredState(Archive& ar) {
  const int version = GetDocumentVersion();
  if (version > 49) CUG::Serialize(ar);
  std::string name = ar.ReadText();
  if (version > 54) {
    ReadInt(ar);  // the unique id when the document was written
  } else {
    name = FileNameOf(name);
  }
  ReloadByFileName(name);
  file_name_ = name;  // kept when the library is missing, so that storing loses nothing
  const bool chunked = ReadInt(ar) != 0;
  const std::int32_t stored_parameters = ReadInt(ar);
  const std::int32_t stored_programs = ReadInt(ar);
  const std::int32_t current = ReadInt(ar);
  const bool present = wrapper_.IsLoaded();
  const int programs = StoredProgramCount();
  const bool fits = present && stored_programs == programs && chunked == ProgramsAreChunks() &&
                    stored_parameters == wrapper_.GetParameterCount();
  if (version > 38 && chunked) {
    const std::vector<std::uint8_t> chunk = ReadBlock(ar);
    if (fits) wrapper_.SetChunk(chunk.data(), static_cast<int>(chunk.size()), false);
  }
  // Each program holds at least its name's length byte.
  const std::size_t program_count = CheckedCount(ar, stored_programs, 1);
  for (std::size_t i = 0; i < program_count; ++i) {
    const std::string program_name = ar.ReadText();
    // Programs the plug-in does not have are read past.
    const bool known = present && static_cast<int>(i) < programs;
    if (known) {
      wrapper_.SetProgram(static_cast<int>(i));
      wrapper_.SetProgramName(program_name);
    }
    if (chunked && version < 39) {
      const std::vector<std::uint8_t> chunk = ReadBlock(ar);
      if (known && fits) wrapper_.SetChunk(chunk.data(), static_cast<int>(chunk.size()), false);
    } else if (!chunked) {
      const std::size_t count = CheckedCount(ar, stored_parameters, 4);
      for (std::size_t p = 0; p < count; ++p) {
        const float value = ar.Read<float>();
        if (known && fits) wrapper_.SetParameterValue(static_cast<int>(p), value);
      }
    }
  }
  if (version > 41) {
    const std::size_t count = CheckedCount(ar, ReadInt(ar), 4);
    for (std::size_t i = 0; i < count; ++i) {
      const std::int32_t word = ReadInt(ar);
      if (version <= 63 || i >= parameters_.size() || parameters_[i] == nullptr) continue;
      parameters_[i]->SetMidiController(word >> 16);
      parameters_[i]->SetMidiNrpn(word & 0xFFFF);
    }
  }
  if (version < 43) ApplyCompatibilityFixes();
  if (present && current >= 0 && current < programs) wrapper_.SetProgram(current);
}

void Ctl_VST_Plugin::StoreState(Archive& ar) {
  CUG::Serialize(ar);
  ar.WriteText(file_name_);
  ar.Write<std::int32_t>(GetUniqueId());
  const bool present = wrapper_.IsLoaded();
  const bool chunked = present && ProgramsAreChunks();
  const int parameters = wrapper_.GetParameterCount();
  const int programs = present ? StoredProgramCount() : 0;
  const int current = present ? wrapper_.GetProgram() : 0;
  ar.Write<std::int32_t>(chunked ? 1 : 0);
  ar.Write<std::int32_t>(parameters);
  ar.Write<std::int32_t>(programs);
  ar.Write<std::int32_t>(current);
  if (chunked) {
    void* chunk = nullptr;
    const int size = wrapper_.GetChunk(&chunk, false);
    ar.Write<std::int32_t>(size);
    if (size > 0) ar.WriteBytes(chunk, static_cast<std::size_t>(size));
  }
  for (int i = 0; i < programs; ++i) {
    ar.WriteText(wrapper_.GetStoredProgramName(i));
    if (chunked) continue;
    wrapper_.SetProgram(i);
    for (int p = 0; p < parameters; ++p) ar.Write<float>(wrapper_.GetParameterValue(p));
  }
  if (present) wrapper_.SetProgram(current);
  ar.Write<std::int32_t>(static_cast<std::int32_t>(parameters_.size()));
  for (const std::unique_ptr<parameter_vst>& parameter : parameters_) {
    const int controller = parameter != nullptr ? parameter->GetMidiController() : -1;
    const int nrpn = parameter != nullptr ? parameter->GetMidiNrpn() : 0;
    ar.Write<std::int32_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(controller) << 16 |
                                                     (static_cast<std::uint32_t>(nrpn) & 0xFFFF)));
  }
}

// ---- The module

void Ctl_VST_Plugin::OnMenuCommand(int viewKind, int commandId) {
  if (commandId == kOpenPanelCommand) {
    OpenPanel();
  } else {
    CUG_with_patches::OnMenuCommand(viewKind, commandId);
  }
}

void Ctl_VST_Plugin::SetPanelHook(PanelHook hook) { g_panelHook.store(hook); }

void Ctl_VST_Plugin::BuildWindow(CVisualOb* host) {
  if (wrapper_.IsEditorOpen()) {
    platform::os::ShowMessage("Can't open VST Panel twice");
    return;
  }
  if (PanelHook hook = g_panelHook.load()) hook(*this, host);
}

bool Ctl_VST_Plugin::OnIdle() {
  wrapper_.Idle();
  TakeMarks();
  return true;
}

std::unique_ptr<ug_base> Ctl_VST_Plugin::CreateEngineObject() {
  std::unique_ptr<ug_base> object = CUG_with_patches::CreateEngineObject();
  if (auto* engine = dynamic_cast<ug_vst_plugin*>(object.get())) {
    std::vector<parameter_vst*> parameters;
    for (const std::unique_ptr<parameter_vst>& parameter : parameters_) {
      if (parameter != nullptr) parameters.push_back(parameter.get());
    }
    engine->SetHost(&wrapper_, std::move(parameters));
  }
  return object;
}

bool Ctl_VST_Plugin::IsDisabled() const { return !wrapper_.IsLoaded() || CUG_with_patches::IsDisabled(); }

std::unique_ptr<GenericIterator<generic_parameter>> Ctl_VST_Plugin::NewParameterIterator() {
  return std::make_unique<DualIterator<generic_parameter>>(std::make_unique<it_parameter_vst>(parameters_),
                                                           CUG_with_patches::NewParameterIterator());
}

void Ctl_VST_Plugin::Refresh() {
  for (const std::unique_ptr<parameter_vst>& parameter : parameters_) {
    if (parameter != nullptr && parameter->TakeChanged()) parameter->NotifyValueChanged();
  }
  TakeMarks();
}

void Ctl_VST_Plugin::TakeMarks() {
  const unsigned marks = wrapper_.TakeMarks();
  if ((marks & VST_Wrapper::kAutomated) != 0) {
    // Which parameter moved is not kept: listeners read the plug-in's current values.
    for (auto it = parameters_.rbegin(); it != parameters_.rend(); ++it) {
      if (*it != nullptr) (*it)->NotifyValueChanged();
    }
  }
  if ((marks & VST_Wrapper::kDisplayChanged) != 0) UpdateDisplay();
  if ((marks & VST_Wrapper::kIdleRequested) != 0) RequestIdle();
}

std::string Ctl_VST_Plugin::GetProgramBoxText() const {
  return wrapper_.IsLoaded() ? GetProgramName() : "LOAD ERROR";
}

void Ctl_VST_Plugin::PostAutomationChanged() {
  if (GetEngineObject() != nullptr) PostUiNotify(ug_vst_plugin::kRebuildControllerLists, 0);
}

// ---- Programs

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
  return static_cast<int>(wrapper_.SetChunk(data, size, isPreset));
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
  const std::string source_name = wrapper_.GetStoredProgramName(wrapper_.GetProgram());
  int k = 1;
  for (int i = first; i <= last; ++i) {
    const std::string text = "(Copy " + std::to_string(k++) + ") " + source_name;
    const int saved = wrapper_.GetProgram();
    const bool copied = wrapper_.GetVstVersion() > 1 && wrapper_.CopyProgram(i) != 0;
    if (!copied) {
      // The program goes through its file form in memory: no file to share or leave behind.
      if (ProgramsAreChunks()) {
        const void* chunk = nullptr;
        const int size = GetChunk(&chunk, true);
        if (size <= 0 || chunk == nullptr) continue;  // nothing saved: nothing copied
        const std::vector<std::uint8_t> file = MakeChunkFile(true, chunk, size);
        wrapper_.SetProgram(i);
        const program_file::ChunkFile parsed = program_file::Parse(file, true);
        if (parsed.chunk) SetChunk(parsed.chunk->data(), static_cast<int>(parsed.chunk->size()), true);
      } else {
        const std::vector<std::uint8_t> file = MakeParameterFile(true);
        wrapper_.SetProgram(i);
        ReadParameterFile(true, file);
      }
      OnProgramsLoaded();
    }
    wrapper_.SetProgram(i);
    wrapper_.SetProgramName(text);
    SelectProgram(saved);
  }
}

// ---- Program files in parameter form

std::vector<std::uint8_t> Ctl_VST_Plugin::MakeParameterFile(bool program) {
  std::vector<std::uint8_t> file;
  const int noted = wrapper_.GetProgram();
  const int first = program ? noted : 0;
  const int end = program ? noted + 1 : wrapper_.GetNumPrograms();
  if (!program) vst_parameter_file::AppendBankHeader(file, GetUniqueId(), GetVersion(), wrapper_.GetNumPrograms());
  const int count = wrapper_.GetParameterCount();
  std::vector<float> values(static_cast<std::size_t>(count));
  for (int p = first; p < end; ++p) {
    wrapper_.SetProgram(p);
    const std::string name = wrapper_.GetProgramName();
    for (int i = 0; i < count; ++i) values[static_cast<std::size_t>(i)] = wrapper_.GetParameterValue(i);
    vst_parameter_file::AppendProgram(file, GetUniqueId(), GetVersion(), name, values);
  }
  wrapper_.SetProgram(noted);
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
  const int noted = wrapper_.GetProgram();
  const int first = program ? noted : 0;
  const int end = program ? noted + 1 : programs;
  for (int p = first; p < end; ++p) {
    wrapper_.SetProgram(p);
    const std::size_t record_index = static_cast<std::size_t>(p - first);
    if (record_index >= parsed.programs.size()) break;  // the file ended
    const vst_parameter_file::ProgramRecord& record = parsed.programs[record_index];
    if (record.fxId != GetUniqueId()) {
      platform::os::ShowMessage(kNotCompatible);
      return;
    }
    wrapper_.SetProgramName(record.name);
    for (std::size_t i = 0; i < record.values.size(); ++i) wrapper_.SetParameterValue(static_cast<int>(i), record.values[i]);
  }
  wrapper_.SetProgram(noted);
}

void Ctl_VST_Plugin::SaveParameterFile(bool program, const std::string& path) {
  const std::string file = ChooseProgramFile(program ? "fxp" : "fxb", false, path);
  if (file.empty()) return;
  const std::vector<std::uint8_t> bytes = MakeParameterFile(program);
  std::ofstream out(platform::os::ToNativePath(file), std::ios::binary | std::ios::trunc);
  if (!out) {
    platform::os::ShowMessage(kCannotOpen);
    return;
  }
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Ctl_VST_Plugin::LoadParameterFile(bool program, const std::string& path) {
  const std::string file = ChooseProgramFile(program ? "fxp" : "fxb", true, path);
  if (file.empty()) return;
  std::vector<std::uint8_t> bytes;
  try {
    bytes = platform::os::ReadFileBytes(platform::os::ToNativePath(file), program_file::kMaxFileBytes);
  } catch (const platform::os::FileException&) {
    platform::os::ShowMessage(kCannotOpen);
    return;
  }
  ReadParameterFile(program, bytes);
}

// ---- Requests of the plug-in

int Ctl_VST_Plugin::GetSampleRate() {
  const OvAudioMaster* master = GetEngineMaster();
  return master != nullptr ? static_cast<int>(master->GetSampleRate()) : 44100;
}

int Ctl_VST_Plugin::OpenFileSelector(bool open, std::string& extension, std::string& path) {
  ApplicationServices* application = GetApplication();
  if (application == nullptr || !application->ChooseFile(open, extension, path)) return 0;
  path = application->MakeFullPath(path, extension);
  return 1;
}

void Ctl_VST_Plugin::Automate(int index, float) {
  if (index < 0 || static_cast<std::size_t>(index) >= parameters_.size()) return;
  if (parameters_[static_cast<std::size_t>(index)] != nullptr) parameters_[static_cast<std::size_t>(index)]->NotifyValueChanged();
}

void Ctl_VST_Plugin::UpdateDisplay() {
  NotifyProgramChanged();
  OnProgramsLoaded();
}
