#include "app/app_base.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/file_choice.h"
#include "app/imbedded_file.h"
#include "base/utility.h"
#include "document/container.h"
#include "document/cug.h"
#include "engine/ov_audio_master.h"
#include "engine/ov_exception.h"
#include "engine/process_sample_rate.h"
#include "engine/ug_base.h"
#include "platform/os/files.h"
#include "platform/os/messages.h"
#include "platform/os/paths.h"
#include "platform/ui/gui_lock.h"
#include "platform/ui/screen.h"
#include "registry/library_folders.h"
#include "registry/module_registry.h"
#include "registry/program_strings.h"
#include "skins/gamma.h"

namespace {

// Engine-made modules (adders, voice monitors) have no document module: the user knows the
// module they feed.
CUG* DocumentModuleOf(const ug_base* module) {
  constexpr int kMaxSteps = 4;
  for (int step = 0; module != nullptr; ++step) {
    if (module->GetDocument() != nullptr) return dynamic_cast<CUG*>(module->GetDocument());
    if (step == kMaxSteps) break;
    module = module->GetDownstreamModule();
  }
  return nullptr;
}

std::string ContainerName(const CUG& module) {
  return module.GetParent() != nullptr ? module.GetParent()->GetName() : std::string();
}

}  // namespace

COrvantaAppBase::COrvantaAppBase() : undo_manager_(*this) {}

COrvantaAppBase::~COrvantaAppBase() {
  file_requests_.clear();
  // The derived application has torn a running engine down with its document; what is left
  // goes without touching the root, which may be gone.
  refresh_queue_.Clear();
  engine_tree_.reset();
  engine_.reset();
}

// ---- Refresh and idle

void COrvantaAppBase::Refresh() {
  for (;;) {
    platform::os::Message message;
    {
      std::lock_guard lock(message_mutex_);
      if (messages_.empty()) break;
      message = std::move(messages_.front());
      messages_.pop_front();
    }
    platform::os::ShowMessage(message.text, message.icon);
  }
  if (engine_ != nullptr && !engine_->IsRunning()) DestroyEngine();
}

bool COrvantaAppBase::IdleCallsCome() const {
  const std::uint64_t calls = idle_calls_.load(std::memory_order_acquire);
  if (idle_thread_.load(std::memory_order_relaxed) == std::this_thread::get_id()) return false;
  return idle_calls_answered_.exchange(calls, std::memory_order_relaxed) != calls;
}

void COrvantaAppBase::OnIdle() {
  idle_thread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  idle_calls_.fetch_add(1, std::memory_order_release);
  refresh_queue_.RunPending();
  // Read after the refreshes, which may have rebuilt the engine.
  if (engine_ != nullptr) engine_->FlushUiNotifications();
  std::vector<CDocOb*> clients;
  {
    std::lock_guard lock(idle_mutex_);
    clients = idle_clients_;
  }
  for (CDocOb* client : clients) {
    // An earlier client's OnIdle may have removed (and deleted) a later one.
    if (!IsIdleClient(*client)) continue;
    if (!client->OnIdle()) RemoveIdleObject(*client);
  }
}

void COrvantaAppBase::AddIdleObject(CDocOb& object) {
  if (std::this_thread::get_id() == window_thread_ && !object.OnIdle()) return;
  std::lock_guard lock(idle_mutex_);
  if (std::find(idle_clients_.begin(), idle_clients_.end(), &object) == idle_clients_.end()) {
    idle_clients_.push_back(&object);
  }
}

void COrvantaAppBase::RemoveIdleObject(CDocOb& object) {
  std::lock_guard lock(idle_mutex_);
  std::erase(idle_clients_, &object);
}

bool COrvantaAppBase::IsIdleClient(const CDocOb& object) const {
  std::lock_guard lock(idle_mutex_);
  return std::find(idle_clients_.begin(), idle_clients_.end(), &object) != idle_clients_.end();
}

void COrvantaAppBase::QueueMessage(std::string text, platform::os::MessageIcon icon) {
  {
    std::lock_guard lock(message_mutex_);
    messages_.push_back({std::move(text), icon});
  }
  // A message added while the application waits is shown by that refresh.
  if (MarkRefreshQueued()) refresh_queue_.Add(*this);
}

void COrvantaAppBase::QueueRefresh(Refreshable& item) { refresh_queue_.Add(item); }

// ---- Settings

void COrvantaAppBase::SetSampleRate(float rate) {
  sample_rate_.store(rate);
  ProcessSampleRate().store(rate);
}

float COrvantaAppBase::GetSampleRate() const { return sample_rate_.load(); }

bool COrvantaAppBase::InitInstance() {
  GetProgramFolder();
  ModuleRegistry::Instance().InitFileTypes();
  BuildGammaTable();
  return true;
}

LookupTable& COrvantaAppBase::GetLookupTable(std::string_view name, int sample_rate, bool integer_kind) {
  LookupTableRegistry& tables = GetLookupTables();
  if (integer_kind) return tables.GetIntegerTable(name, sample_rate);
  return tables.GetFloatTable(name, sample_rate);
}

// ---- Engine

bool COrvantaAppBase::BuildEngine(int host_block_size) {
  if (engine_root_ == nullptr || engine_ != nullptr || !CanBuildEngine()) return false;
  engine_ = std::make_unique<OvAudioMaster>(*this);
  engine_->SetSubBlockSize(host_block_size);
  try {
    engine_tree_ = engine_root_->CreateEngineObject();
    if (engine_tree_ == nullptr) {  // a disabled root: nothing to run
      DestroyEngine();
      return false;
    }
    engine_root_->FinishEngineBuild();
    return true;
  } catch (const OvException& error) {
    std::string text;
    if (error.GetCode() == OvException::kFeedback) {
      text = FeedbackMessage(error.GetFirstModule(), error.GetSecondModule());
    } else if (error.GetCode() == OvException::kNestedNoteSources) {
      text = "ERROR: You have more than one 'MidiToCv', 'Soundfont Player', or 'Drum Trigger' in same "
             "container (or in a sub-container).";
    }
    if (!text.empty()) platform::os::ShowMessage(text);
    DestroyEngine();
    return false;
  } catch (...) {
    DestroyEngine();
    throw;
  }
}

std::string COrvantaAppBase::FeedbackMessage(const ug_base* first, const ug_base* second) const {
  CUG* from = DocumentModuleOf(first);
  CUG* to = DocumentModuleOf(second);
  if (from == nullptr || to == nullptr) return "This patch contains a FEEDBACK path, Please remove.";
  const char* insert = to->HighlightLinesTo(*from) ? " (highlighed in red)" : "";
  return std::string("This patch contains a FEEDBACK path") + insert + ", Please remove.\n " +
         ContainerName(*from) + '.' + from->GetName() + " -> " + ContainerName(*to) + '.' + to->GetName();
}

void COrvantaAppBase::DestroyEngine() {
  if (engine_ == nullptr) return;
  refresh_queue_.Clear();
  if (engine_root_ != nullptr) engine_root_->ClearEngineObject();
  engine_tree_.reset();
  engine_.reset();
  Refresh();
}

bool COrvantaAppBase::IsEngineRunning() const { return engine_ != nullptr && engine_->IsRunning(); }

// ---- Files

std::string COrvantaAppBase::GetProgramFolder() {
  static const std::string folder = ProgramFolder();
  return folder;
}

std::string COrvantaAppBase::GetModuleFolder() const { return ModuleRegistry::Instance().GetDefaultFolder("dll"); }

std::string COrvantaAppBase::GetLibraryPath() const { return OwnLibraryPath(); }

std::string COrvantaAppBase::GetUserModuleFolder() const { return UserCacheModuleFolder(); }

namespace {

// A full path as the parts it is joined from: folder, name, then "." and the extension.
using FullPathParts = std::array<std::string_view, 4>;
// Whether the folder and the name name a file that is there.
using NamesFile = bool (*)(std::string_view folder, std::string_view name);

// A name without an extension gets the type's extension unless it names a file without one (the
// file a chooser picked by that name); with namesFile null, never.
FullPathParts SplitFullPath(std::string_view name, std::string_view extension, NamesFile namesFile) {
  FullPathParts parts{{{}, name, {}, {}}};
  if (!platform::os::IsAbsolutePath(name)) parts[0] = ModuleRegistry::Instance().GetDefaultFolder(extension);
  if (namesFile != nullptr && !HasFileExtension(name) && !namesFile(parts[0], name)) {
    parts[2] = ".";
    parts[3] = extension;
  }
  return parts;
}

// As the readers find it, the code page's names made the system's.
bool ReadersFindFile(std::string_view folder, std::string_view name) {
  return !name.empty() && platform::os::CanOpenForReading(std::string(folder) + std::string(name));
}

bool NamesFileInPlace(std::string_view folder, std::string_view name) {
  return !name.empty() && platform::os::NamesRegularFile(folder, name);
}

std::string Joined(const FullPathParts& parts) {
  std::string path;
  for (std::string_view part : parts) path += part;
  return path;
}

}  // namespace

std::string COrvantaAppBase::MakeFullPath(const std::string& name, const std::string& extension) const {
  return Joined(SplitFullPath(name, extension, &ReadersFindFile));
}

std::string COrvantaAppBase::MakeChosenPath(const std::string& name, const std::string& extension) const {
  return Joined(SplitFullPath(name, extension, nullptr));
}

void COrvantaAppBase::CopyFullPath(std::string_view name, std::string_view extension, std::span<char> buffer) const {
  if (buffer.empty()) return;
  std::size_t length = 0;
  // The library opens the path's bytes itself.
  for (std::string_view part : SplitFullPath(name, extension, &NamesFileInPlace)) {
    const std::size_t taken = std::min(part.size(), buffer.size() - 1 - length);
    std::copy_n(part.data(), taken, buffer.data() + length);
    length += taken;
  }
  buffer[length] = '\0';
}

std::unique_ptr<DataFile> COrvantaAppBase::OpenDataFile(std::string_view name, std::string_view extension) const {
  const std::string path = MakeFullPath(std::string(name), std::string(extension));
  if (const std::optional<std::string> native = platform::os::LocateFile(path)) {
    if (std::unique_ptr<DataFile> file = OpenDiskFile(*native)) return file;
  }
  const std::string_view wanted = platform::os::FileNamePart(path);
  for (const std::unique_ptr<imbedded_file>& file : embedded_files_) {
    if (platform::os::EqualsIgnoringCase(platform::os::FileNamePart(file->GetName()), wanted)) {
      return MakeMemoryFile(file->GetData(), file->GetName());
    }
  }
  return nullptr;
}

void COrvantaAppBase::AddEmbeddedFiles(std::vector<std::unique_ptr<imbedded_file>> files) {
  std::erase(files, nullptr);
  // A later project (an import) brings files the first one's modules do not use.
  if (files.empty() || !embedded_files_.empty()) return;
  embedded_files_ = std::move(files);
  WriteEmbeddedLibraries();
}

namespace {

// A folder to write embedded libraries to, made when first tried.
struct LibraryFolder {
  std::string path;
  bool made = false;
};

std::string NativeFolders(const std::vector<LibraryFolder>& folders) {
  std::string text;
  for (const LibraryFolder& folder : folders) text += (text.empty() ? "" : " or ") + platform::os::ToNativePath(folder.path);
  return text;
}

// The copy in the first folder that takes it (written when older than the plug-in), else an
// older copy found in one; "" with a message when there is none.
std::string PlaceLibrary(const imbedded_file& file, std::vector<LibraryFolder>& folders, std::int64_t reference_time) {
  for (LibraryFolder& folder : folders) {
    if (!std::exchange(folder.made, true)) {
      std::error_code error;  // an existing folder is fine, and a failure shows at the write
      std::filesystem::create_directories(platform::os::ToNativePath(folder.path), error);
    }
    std::string path = file.WriteToFolder(folder.path, reference_time);
    if (!path.empty()) return path;
    // A name that is not a bare file name is refused everywhere, its message already shown.
    if (!platform::os::IsBareFileName(file.GetFileName())) return {};
  }
  for (const LibraryFolder& folder : folders) {
    std::string path = folder.path + file.GetFileName();
    if (platform::os::PathExists(path)) {
      platform::os::ShowMessage("Embedded library could not be written, an older copy is used: " +
                                    platform::os::ToNativePath(path),
                                platform::os::MessageIcon::exclamation);
      return path;
    }
  }
  platform::os::ShowMessage("Embedded library could not be written to " + NativeFolders(folders) + ": " +
                                file.GetFileName(),
                            platform::os::MessageIcon::exclamation);
  return {};
}

}  // namespace

void COrvantaAppBase::WriteEmbeddedLibraries() {
  // Beside the plug-in first, then the user's own folder: a host may not write a system folder.
  // Without a module folder (the library's path unknown) nothing may land in the current one.
  std::vector<LibraryFolder> folders;
  const std::string beside = GetModuleFolder();
  for (const std::string& folder : {beside, GetUserModuleFolder()}) {
    if (!folder.empty() && (folders.empty() || folders.front().path != folder)) folders.push_back({folder});
  }
  std::int64_t reference_time = 0;
  bool timed = false;
  for (auto it = embedded_files_.begin(); it != embedded_files_.end();) {
    const imbedded_file& file = **it;
    const std::string extension = GetFileExtension(file.GetName());
    if (extension != "dll" && extension != "ovp") {
      ++it;
      continue;
    }
    if (!folders.empty()) {
      if (!std::exchange(timed, true)) reference_time = platform::os::FileWriteTime(GetLibraryPath());
      if (const std::string path = PlaceLibrary(file, folders, reference_time); !path.empty()) {
        // A hosted plug-in placed elsewhere is listed with its folder; a module library's folder
        // argument is its menu group.
        const std::string_view folder = platform::os::FolderPart(path);
        const bool with_folder = extension == "dll" && folder != beside;
        ModuleRegistry::Instance().AddModuleFile(with_folder ? folder.substr(0, folder.size() - 1) : "",
                                                 file.GetFileName(), path);
      }
    }
    it = embedded_files_.erase(it);
  }
}

// ---- Choosing files

void COrvantaAppBase::SetChooserScreen(platform::ui::Screen* screen) {
  if (screen == chooser_screen_) return;
  const std::lock_guard lock(platform::ui::GuiLock());
  // A cancel callback may ask for a file again: the ended requests are out of the list first.
  const std::vector<std::unique_ptr<file_choice::Request>> ended = std::move(file_requests_);
  file_requests_.clear();
  chooser_screen_ = screen;
  for (const auto& request : ended) {
    if (request->CancelCallback()) request->CancelCallback()();
  }
}

void COrvantaAppBase::ChooseFileThen(CDocOb& requester, bool open, const std::string& extension,
                                     const std::string& startName, std::function<void(const std::string&)> onChosen,
                                     std::function<void()> onCancelled) {
  const std::lock_guard lock(platform::ui::GuiLock());
  if (chooser_screen_ == nullptr) {
    if (onCancelled) onCancelled();
    return;
  }
  const ModuleRegistry& registry = ModuleRegistry::Instance();
  const auto last = last_folders_.find(extension);
  auto chooser = std::make_unique<platform::ui::FileChooser>();
  if (!chooser->Create(*chooser_screen_,
                       file_choice::Setup(open, extension, startName, registry.GetFileType(extension).description,
                                          registry.GetDefaultFolder(extension),
                                          last != last_folders_.end() ? last->second : std::string()))) {
    if (onCancelled) onCancelled();
    return;
  }
  auto request =
      std::make_unique<file_choice::Request>(requester, std::move(onChosen), std::move(onCancelled), std::move(chooser));
  file_choice::Request* shown = request.get();
  file_requests_.push_back(std::move(request));
  shown->Chooser().Show([this, shown, extension](int code) { FinishChoice(*shown, code, extension); });
}

void COrvantaAppBase::FinishChoice(file_choice::Request& request, int code, const std::string& extension) {
  const auto it = std::find_if(file_requests_.begin(), file_requests_.end(),
                               [&](const auto& held) { return held.get() == &request; });
  if (it == file_requests_.end()) return;
  const std::unique_ptr<file_choice::Request> done = std::move(*it);
  file_requests_.erase(it);
  // Copies: the callback may delete the requester, which clears the request's own.
  const std::function<void(const std::string&)> callback = done->Callback();
  const std::function<void()> cancelled = done->CancelCallback();
  if (code != platform::ui::IDOK) {
    if (cancelled) cancelled();
    return;
  }
  if (!callback) return;
  const std::string& path = done->Chooser().ChosenPath();
  last_folders_[extension] = std::string(platform::os::FolderPart(path));
  callback(file_choice::StoredName(path, extension, ModuleRegistry::Instance().GetDefaultFolder(extension)));
}

std::string COrvantaAppBase::LoadResString(int id) { return LoadProgramString(id); }
