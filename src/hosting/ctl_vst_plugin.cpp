/*
 * Hosts a plug-in library in a document module and keeps the module's parameters and plugs in step
 * with it. Loading goes from SetPluginFile through LoadPlugin to BuildParameters; ShapeAfterPlugin
 * then fits the audio plugs to the plug-in's channel counts. What the plug-in reports gathers as
 * marks in the wrapper, which OnIdle and Refresh hand out through TakeMarks. The engine object
 * gets plain pointers to the wrapper and the parameters, so a changed library or parameter count
 * is taken over inside WithEngineStopped.
 */
#include "hosting/ctl_vst_plugin.h"

#include <algorithm>
#include <atomic>
#include <ctime>

#include "base/utility.h"
#include "document/plug.h"
#include "document/visual_factory.h"
#include "engine/process_sample_rate.h"
#include "gui/context_menu.h"
#include "hosting/ug_vst_plugin.h"
#include "platform/os/files.h"
#include "platform/os/messages.h"
#include "platform/os/paths.h"
#include "platform/os/system_names.h"
#include "registry/module_class_binding.h"
#include "registry/module_registry.h"

const platform::archive::ClassRecord Ctl_VST_Plugin::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_VST_Plugin>("Ctl_VST_Plugin", 1);

OV_DOCUMENT_CLASS(Ctl_VST_Plugin);

namespace {

// The flag of a declaration whose plug is repeated once per audio channel; AudioPlugDeclaration
// searches for it.
constexpr int kAutoDuplicating = 0x40;

// Null until set: BuildWindow then opens nothing.
std::atomic<Ctl_VST_Plugin::PanelHook> g_panelHook{nullptr};
// Null until set: BuildVisual then falls back to the base class's visual.
std::atomic<Ctl_VST_Plugin::ProgramBoxHook> g_programBoxHook{nullptr};

// The plug-in's parameters, absent entries skipped.
class it_parameter_vst final : public GenericIterator<generic_parameter> {
 public:
  // Holds the list by reference, so the list must outlive the iterator. Call First before
  // CurrentItem: the constructor does not skip, and entry 0 may be absent.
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

}  // namespace

Ctl_VST_Plugin::Ctl_VST_Plugin(Module_Info* type) : CUG_with_patches(type), wrapper_(this) {}

Ctl_VST_Plugin::~Ctl_VST_Plugin() {
  // Its panels and the sub panels that show them hear of its end while the plug-in is still
  // there: they close its editor before the library goes, and keep nothing of the wrapper.
  DetachAll(notify_code::kRemoved);
  // Idle calls reach into the plug-in, so they are ended before the library is unloaded.
  CancelIdle();
  wrapper_.Unload();
  parameters_.clear();
}

// ---- Loading the library

void Ctl_VST_Plugin::SetPluginFile(const std::string& path) {
  // "\\name" lies in the module folder; a plug-in placed elsewhere is listed with its folder.
  const std::size_t backslash = path.rfind('\\');
  // For "C:\vst\fx.dll" the name is "fx.dll" and the folder "C:\vst\"; both "\fx.dll" and "fx.dll"
  // take the default folder. An empty path only unloads, and the module stays without a plug-in.
  const std::string name = backslash == std::string::npos ? path : path.substr(backslash + 1);
  const std::string folder = backslash == std::string::npos || backslash == 0 ? ModuleRegistry::Instance().GetDefaultFolder("dll")
                                                                            : path.substr(0, backslash + 1);
  full_path_ = folder + name;
  CancelIdle();
  wrapper_.Unload();
  file_name_ = ::GetFileName(path);
  if (!path.empty()) LoadPlugin(full_path_);
}

bool Ctl_VST_Plugin::LoadPlugin(const std::string& fullPath) {
  const std::string native = platform::os::ReadablePath(fullPath);
  // Read before the load: if the file is replaced in between, the older time is kept and the next
  // OnFileUpdate sees a difference.
  const std::int64_t time = platform::os::FileWriteTime(native);
  // A failed load returns before BuildParameters, so the parameter list and the stored write time
  // stay as they were.
  if (wrapper_.Load(native) != 0) return false;
  // The write time stands for the image in memory: the loader may have handed back an older one
  // that another holder kept, and a later file update tries again.
  if (time != 0 && wrapper_.isCurrentImage()) library_write_time_ = time;
  BuildParameters();
  return true;
}

// Each slot number equals the plug-in's own parameter index, which lets Automate index the list
// directly. Skipped parameters therefore leave a null slot instead of closing the gap, and users
// of the list must test for null.
void Ctl_VST_Plugin::BuildParameters() {
  parameters_.clear();
  const int count = wrapper_.GetParameterCount();
  parameters_.resize(static_cast<std::size_t>(count) + kProgramParameters);
  for (int i = 0; i < count; ++i) {
    const std::string name = wrapper_.GetParameterName(i);
    // An empty name is accepted up to index 32 and leaves a null slot from 33 on; "invalid index"
    // leaves one at any position.
    if (name == "invalid index" || (name.empty() && i > 32)) continue;
    parameters_[static_cast<std::size_t>(i)] = std::make_unique<parameter_vst>(this, i);
  }
  // The program's entries follow the last plug-in parameter: with 10 parameters the name is slot
  // 10 and the program slot 11. TakeNewParameters relies on their place at the end.
  parameters_[static_cast<std::size_t>(count)] = std::make_unique<parameter_vst_xtra>(this, parameter_vst_xtra::kProgramName);
  parameters_[static_cast<std::size_t>(count) + 1] = std::make_unique<parameter_vst_xtra>(this, parameter_vst_xtra::kProgram);
}

// Takes the first registered file with that name, ignoring case and folder, so the library may
// come from another folder than before. Without a match nothing is loaded, and a module unloaded
// beforehand stays disabled.
void Ctl_VST_Plugin::ReloadByFileName(const std::string& fileName) {
  for (const std::string& path : ModuleRegistry::Instance().GetModuleFiles()) {
    if (platform::os::EqualsIgnoringCase(::GetFileName(path), fileName)) {
      SetPluginFile(path);
      return;
    }
  }
}

// True means that a changed file was noticed and its hosts were handled, even if loading failed.
bool Ctl_VST_Plugin::OnFileUpdate() {
  if (!wrapper_.IsLoaded()) return false;
  const std::int64_t time = platform::os::FileWriteTime(platform::os::ToNativePath(full_path_));
  // A library missing for a moment (being replaced: no write time) keeps the plug-in and its state.
  if (time == 0 || time == library_write_time_) return false;
  // While one module still holds the library the loader hands the others its old image: every
  // module of the document that hosts it lets it go before any loads it again.
  const std::vector<Ctl_VST_Plugin*> hosts = HostsOfLibrary();
  // The engine stays stopped across both loops, as its objects point into the wrappers and
  // parameters being replaced.
  WithEngineStopped([&hosts] {
    for (Ctl_VST_Plugin* host : hosts) {
      host->CancelIdle();
      host->wrapper_.Unload();
    }
    for (Ctl_VST_Plugin* host : hosts) host->LoadChangedLibrary();
  });
  // An editor panel that showed the plug-in's editor, which the unload closed, opens the new one.
  for (Ctl_VST_Plugin* host : hosts) host->Notify(notify_code::kAppearanceChanged, static_cast<CDocOb*>(host));
  if (wrapper_.IsLoaded() && !wrapper_.isCurrentImage()) {
    platform::os::ShowMessage("VST Plugin library in use elsewhere, its changed file is not loaded: " + full_path_,
                              platform::os::MessageIcon::exclamation);
  }
  return true;
}

// Climbs to the outermost container and collects the loaded modules with exactly this full path. A
// module without a parent can only answer itself.
std::vector<Ctl_VST_Plugin*> Ctl_VST_Plugin::HostsOfLibrary() {
  CContainer* root = GetParent();
  while (root != nullptr && root->GetParent() != nullptr) root = root->GetParent();
  if (root == nullptr) return {this};
  struct Hosts : NodeVisitor {
    void Visit(CDocOb& object) override {
      auto* module = dynamic_cast<Ctl_VST_Plugin*>(&object);
      if (module != nullptr && module->wrapper_.IsLoaded() && module->full_path_ == path) found.push_back(module);
    }
    std::string path;
    std::vector<Ctl_VST_Plugin*> found;
  } hosts;
  hosts.path = full_path_;
  root->VisitAll(hosts);
  return hosts.found;
}

void Ctl_VST_Plugin::LoadChangedLibrary() {
  // A copy, because SetPluginFile assigns file_name_ while ReloadByFileName still has its argument
  // by reference.
  const std::string name = file_name_;
  ReloadByFileName(name);
  // The program box shows the time of a change that was loaded, and the new program.
  if (wrapper_.IsLoaded() && wrapper_.isCurrentImage()) {
    // The write time is in nanoseconds: 1700000000500000000 becomes second 1700000000.
    const auto seconds = static_cast<std::time_t>(library_write_time_ / 1000000000);
    std::tm local{};
    if (localtime_r(&seconds, &local) != nullptr) {
      file_change_minute_ = local.tm_min;
      file_change_hour_ = local.tm_hour;
    } else {
      // Minus one in both fields stands for no time to show.
      file_change_minute_ = file_change_hour_ = -1;
    }
  }
  // Does nothing after a failed load, so plugs and their lines stay. The notification below goes
  // out regardless, as GetProgramBoxText then answers "LOAD ERROR".
  ShapeAfterPlugin();
  NotifyProgramChanged();
}

void vi_OnFileUpdate::Visit(CDocOb& object) {
  auto* module = dynamic_cast<Ctl_VST_Plugin*>(&object);
  // The other modules of a library one of them reloaded were reloaded with it.
  if (module == nullptr || handled_.contains(module->GetFullPath())) return;
  // The path is read after the update, since the reload may have found the library in another
  // folder.
  if (module->OnFileUpdate()) handled_.insert(module->GetFullPath());
}

namespace {

// The document's file-update pass reaches every hosted plug-in module through a visitor of its own.
void FileUpdatePassOver(CContainer& root) {
  // A new visitor for each pass: a kept one would remember its handled paths and ignore later
  // changes to the same libraries.
  vi_OnFileUpdate visitor;
  root.VisitAll(visitor);
}
// The comma expression installs the pass during static initialisation; the constant exists only to
// make that happen.
[[maybe_unused]] const bool kFileUpdateInstalled = (SetFileUpdatePass(&FileUpdatePassOver), true);

}  // namespace

void Ctl_VST_Plugin::OnLoaded() {
  CUG_with_patches::OnLoaded();
  ShapeAfterPlugin();
}

// Safe to repeat: plugs are added or removed only where the count differs. Without a library the
// stored plugs stay untouched.
void Ctl_VST_Plugin::ShapeAfterPlugin() {
  if (!wrapper_.IsLoaded()) return;
  SetAudioPlugCount(DR_IN, wrapper_.GetNumInputs());
  SetAudioPlugCount(DR_OUT, wrapper_.GetNumOutputs());
  if (CPlug2* midi_out = GetPlug("MIDI Out")) midi_out->SetHidden(!wrapper_.CanDo("sendVstMidiEvent"));
}

// The index of the first auto-duplicating declaration in that direction, or -1 when the type is
// unknown or has none.
int Ctl_VST_Plugin::AudioPlugDeclaration(int direction) const {
  const Module_Info* type = GetModuleType();
  if (type == nullptr) return -1;
  const std::vector<InterfaceObject>& declarations = type->GetPlugDeclarations();
  for (std::size_t i = 0; i < declarations.size(); ++i) {
    if (declarations[i].GetDirection() == direction && (declarations[i].GetFlags() & kAutoDuplicating) != 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Plugs made from one declaration share its index, so counting that index counts the channels.
int Ctl_VST_Plugin::CountAudioPlugs(int direction) const {
  const int index = AudioPlugDeclaration(direction);
  return static_cast<int>(std::count_if(GetPlugs().begin(), GetPlugs().end(), [index](const std::unique_ptr<CPlug2>& plug) {
    return plug->GetPlugIndex() == index;
  }));
}

// The first plugs are kept, so their lines survive. With 4 plugs and a count of 2, the last two
// go; with 1 plug and a count of 2, one is added.
void Ctl_VST_Plugin::SetAudioPlugCount(int direction, int count) {
  const int index = AudioPlugDeclaration(direction);
  if (index < 0) return;
  const std::vector<InterfaceObject>& declarations = GetModuleType()->GetPlugDeclarations();
  int found = 0;
  // Collected first and removed afterwards, because removal would change the list being walked.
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
  // The probe runs the plug-in, so it is tried only where replacing is offered. The fix plugs are
  // only ever switched on here, never off.
  if (wrapper_.CanReplacing() && TestProcessReplacing()) {
    if (CPlug2* plug = GetPlug("ProcessReplacing Fix")) plug->SetValue("1");
  }
  // One name is compared by its first six characters, so longer names with that start match too;
  // the others must match in full.
  const bool needs_alignment = name == "Model-E" || name.compare(0, 6, "Pro-52") == 0 ||
                               name == "Native Instruments B4" || name == "Mono One" ||
                               name == "SampleTank" || name == "MetroGnome";
  if (needs_alignment) {
    if (CPlug2* plug = GetPlug("Data Alignment Fix")) plug->SetValue("1");
  }
}

// Finds out whether replacing processing really overwrites its output. Silence goes in and the
// output starts at 124000000: a plug-in that overwrites leaves a value near 0 and gives false, one
// that adds or writes nothing leaves the large value, above 100, and gives true.
bool Ctl_VST_Plugin::TestProcessReplacing() {
  const int inputs = wrapper_.GetDeclaredInputs();
  const int outputs = wrapper_.GetDeclaredOutputs();
  if (outputs < 1) return false;
  constexpr float kUntouched = 124000000.0f;
  std::vector<float> zeros(8, 0.0f);
  std::vector<float> marked(8, kUntouched);
  // All inputs share one silent buffer and all outputs share one marked buffer, as only the first
  // output sample is examined.
  std::vector<float*> input_pointers(static_cast<std::size_t>(inputs), zeros.data());
  std::vector<float*> output_pointers(static_cast<std::size_t>(outputs), marked.data());
  wrapper_.SetSampleRate(44100.0f);
  wrapper_.SetBlockSize(8);
  wrapper_.Resume();
  wrapper_.SetSampleRate(44100.0f);
  wrapper_.SetBlockSize(8);
  wrapper_.RunReplacing(input_pointers, output_pointers, 8);
  wrapper_.Suspend();
  return marked[0] > 100.0f;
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

void Ctl_VST_Plugin::SetProgramBoxHook(ProgramBoxHook hook) { g_programBoxHook.store(hook); }

void Ctl_VST_Plugin::BuildWindow(CVisualOb* host) {
  // Property and module windows do not get the plug-in's panel. A null host skips this test and
  // can still open one.
  if (DocumentVisualFactory* visuals = GetDocumentVisualFactory(); host != nullptr && visuals != nullptr) {
    const int kind = visuals->ViewKindOf(*host);
    if (kind == view_kind::kProperties || kind == view_kind::kModuleWindow) return;
  }
  // The wrapper's editor can be open only once, so a second request ends with a message.
  if (wrapper_.IsEditorOpen()) {
    platform::os::ShowMessage("Can't open VST Panel twice");
    return;
  }
  if (PanelHook hook = g_panelHook.load()) hook(*this, host);
}

void Ctl_VST_Plugin::BuildContextMenu(ContextMenu& menu, int x, int y, int viewKind) {
  CUG_with_patches::BuildContextMenu(menu, x, y, viewKind);
  // Without a library only the base class's items appear.
  if (!wrapper_.IsLoaded()) return;
  using platform::ui::MF_STRING;
  menu.AppendMenu(MF_STRING, kOpenPanelCommand, "Panel Edit...");
  menu.AppendMenu(platform::ui::MF_SEPARATOR);
  AppendProgramFileItems(menu);
  menu.AppendMenu(MF_STRING, menu_command::kModuleWindow, "Automation...");
}

void Ctl_VST_Plugin::BuildVisual(ModuleFrame& frame) {
  ProgramBoxHook hook = g_programBoxHook.load();
  if (hook == nullptr) {
    CUG_with_patches::BuildVisual(frame);
    return;
  }
  // Calls CUG directly, passing over the visual of CUG_with_patches, because the hook supplies the
  // program box itself.
  CUG::BuildVisual(frame);
  hook(*this, frame);
}

bool Ctl_VST_Plugin::OnIdle() {
  // Idle comes first, so marks the plug-in sets during it are handled in the same pass.
  wrapper_.Idle();
  TakeMarks();
  return true;
}

std::unique_ptr<ug_base> Ctl_VST_Plugin::CreateEngineObject() {
  std::unique_ptr<ug_base> object = CUG_with_patches::CreateEngineObject();
  if (auto* engine = dynamic_cast<ug_vst_plugin*>(object.get())) {
    std::vector<parameter_vst*> parameters;
    // Null slots are left out, so a position in this list need not equal the plug-in's parameter
    // index. The pointers stay owned by parameters_, which must not be rebuilt while the engine
    // uses them.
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

// Notifies just the parameters that report a change, then handles the wrapper's marks.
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
      // Walking backwards notifies the program's entries before the plug-in's parameters.
      if (*it != nullptr) (*it)->NotifyValueChanged();
    }
  }
  if ((marks & VST_Wrapper::kDisplayChanged) != 0) UpdateDisplay();
  if ((marks & VST_Wrapper::kIdleRequested) != 0) RequestIdle();
  // Comes after the notifications, since it can replace every parameter object.
  if ((marks & VST_Wrapper::kChannelsChanged) != 0) TakeNewCounts();
}

void Ctl_VST_Plugin::TakeNewCounts() {
  if (!wrapper_.IsLoaded()) return;
  // A plug-in that tells of every resume, its counts the same, rebuilds nothing.
  const bool channels =
      CountAudioPlugs(DR_IN) != wrapper_.GetNumInputs() || CountAudioPlugs(DR_OUT) != wrapper_.GetNumOutputs();
  // The list is longer than the plug-in's own count by the program's entries, so these are added
  // before comparing.
  const bool parameters = parameters_.size() != static_cast<std::size_t>(wrapper_.GetParameterCount()) + kProgramParameters;
  if (!channels && !parameters) return;
  WithEngineStopped([this, parameters] {
    if (parameters) TakeNewParameters();
    ShapeAfterPlugin();
  });
}

void Ctl_VST_Plugin::TakeNewParameters() {
  // Must be read before BuildParameters destroys the objects that carry the controllers.
  const std::vector<std::int32_t> old = CurrentControllers();
  BuildParameters();
  // Read again to get a list of the new length, with the new parameters' own values in the places
  // not overwritten below.
  std::vector<std::int32_t> controllers = CurrentControllers();
  if (old.size() < kProgramParameters) return;
  const std::size_t before = old.size() - kProgramParameters;
  const std::size_t after = controllers.size() - kProgramParameters;
  // The parameters that remain, and the program's own two after them, keep their controllers.
  std::copy_n(old.begin(), std::min(before, after), controllers.begin());
  // Copied from the end, as these entries move with the count. Going from 10 to 12 parameters,
  // slots 0 to 9 keep their controllers, 10 and 11 are new, and the program's entries move from 10
  // and 11 to 12 and 13.
  std::copy_n(old.end() - kProgramParameters, kProgramParameters, controllers.end() - kProgramParameters);
  ApplyControllers(controllers);
}

// Restarts the engine only if it was running before; without an application the change simply
// runs.
void Ctl_VST_Plugin::WithEngineStopped(const std::function<void()>& change) {
  ApplicationServices* application = GetApplication();
  const bool running = application != nullptr && application->IsEngineRunning();
  if (running) application->StopSound();
  change();
  if (running) application->RestartEngine();
}

std::string Ctl_VST_Plugin::GetProgramBoxText() const {
  return wrapper_.IsLoaded() ? GetProgramName() : "LOAD ERROR";
}

// Without an engine object there is no controller list to rebuild, so nothing is posted.
void Ctl_VST_Plugin::PostAutomationChanged() {
  if (GetEngineObject() != nullptr) PostUiNotify(ug_vst_plugin::kRebuildControllerLists, 0);
}

// ---- Requests of the plug-in

int Ctl_VST_Plugin::GetSampleRate() {
  const ApplicationServices* application = GetApplication();
  // Without an application the process-wide rate is used; a fractional rate is cut to a whole
  // number.
  return static_cast<int>(application != nullptr ? application->GetSampleRate() : ProcessSampleRate().load());
}

// The index comes from the plug-in, so it is checked against the list, and the slot may be null.
// The value is ignored because listeners read the current one from the plug-in.
void Ctl_VST_Plugin::Automate(int index, float) {
  if (index < 0 || static_cast<std::size_t>(index) >= parameters_.size()) return;
  if (parameters_[static_cast<std::size_t>(index)] != nullptr) parameters_[static_cast<std::size_t>(index)]->NotifyValueChanged();
}

void Ctl_VST_Plugin::UpdateDisplay() {
  // A bank loaded or a program renamed in the plug-in's own editor.
  wrapper_.RefreshProgramNames();
  // Sent after the names are refreshed, so listeners that read them now get the new ones.
  NotifyProgramChanged();
  OnProgramsLoaded();
}

