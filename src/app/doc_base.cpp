// The document and its project form: a header of plug-in settings, each field behind the
// version gates of the project, then the root container. The header's fields that both
// directions share are one symmetric function; what only a read meets (older fields, the
// refusal of newer projects) branches on the stored version.

#include "app/doc_base.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/app_base.h"
#include "app/imbedded_file.h"
#include "app/project_scramble.h"
#include "base/utility.h"
#include "document/container.h"
#include "platform/archive/archive.h"
#include "platform/os/messages.h"
#include "platform/os/numbers.h"
#include "platform/os/paths.h"
#include "skins/skin_manager.h"

namespace {

using platform::archive::Archive;
using platform::archive::ArchiveException;

// Version gates of the header: the field is present when the stored version is above the
// first number (and, for retired fields, below the second).
constexpr int kFirstWithoutNotes = 49;
constexpr int kLastWithoutNotes = 15;
constexpr int kLastWithoutOldRecords = 20;
constexpr int kFirstWithoutOldRecords = 48;
constexpr std::size_t kOldRecordBytes = 3 * 60;
constexpr int kLastWithoutSecondInt = 8;
constexpr int kLastWithoutRetiredInt = 19;
constexpr int kFirstWithoutRetiredInt = 94960;
constexpr int kLastWithoutThirdInt = 44;
constexpr int kLastWithoutPluginSettings = 55;
constexpr int kLastWithoutEditorSize = 56;
constexpr int kLastWithoutKeptFields = 57;
constexpr int kLastWithoutSecondText = 61;
constexpr int kLastWithoutCanMono = 63;
constexpr int kLastWithoutFlags = 68;
constexpr int kLastWithoutKeptText = 70;
constexpr int kLastWithoutEmbeddedFiles = 82;
constexpr int kLastWithoutFourthText = 85;
constexpr int kFirstWithoutRetiredText = 94400;
constexpr int kLastWithoutTrailingText = 10;
constexpr int kFirstWithoutTrailingText = 16;

constexpr int kProgramCountOfOldProjects = 16;

// One project is read at a time in the process: each read sets the document version.
std::mutex& ReadingLock() {
  static std::mutex lock;
  return lock;
}

// The document reports the stored version while it is read, and the current one on every way
// out.
class FileVersionScope {
 public:
  FileVersionScope(int& fileVersion, int stored) : m_fileVersion(fileVersion) { m_fileVersion = stored; }
  ~FileVersionScope() { m_fileVersion = kCurrentDocumentVersion; }
  FileVersionScope(const FileVersionScope&) = delete;
  FileVersionScope& operator=(const FileVersionScope&) = delete;

 private:
  int& m_fileVersion;
};

void ShowNewerVersionMessage(int version) {
  platform::os::ShowMessage("Load Cancelled.  File created by a newer version of Orvanta (V" +
                                platform::os::FormatFixed(version * 0.01, 2) +
                                "). See Orvanta web site for latest version.",
                            platform::os::MessageIcon::information);
}

}  // namespace

COrvantaDocBase::COrvantaDocBase(COrvantaAppBase* application) : m_application(application) {}

COrvantaDocBase::~COrvantaDocBase() = default;

void COrvantaDocBase::DeleteContents() {
  if (m_application != nullptr) m_application->StopSound();
  m_root.reset();
  SetModifiedFlag(false);
}

bool COrvantaDocBase::OnNewDocument() {
  std::unique_ptr<CDocOb> created = CDocOb::CreateByName("Container");
  if (dynamic_cast<CContainer*>(created.get()) == nullptr) return false;
  std::unique_ptr<CContainer> root(static_cast<CContainer*>(created.release()));
  root->SetName("Main");
  SetRootContainer(std::move(root));
  SetModifiedFlag(false);
  return true;
}

ApplicationServices* COrvantaDocBase::GetApplication() const { return m_application; }

void COrvantaDocBase::OnFileUpdate() {
  const FileUpdatePass pass = GetFileUpdatePass();
  if (m_root != nullptr && pass != nullptr) pass(*m_root);
}

void COrvantaDocBase::SetRootContainer(std::unique_ptr<CContainer> root) {
  if (root != nullptr) root->SetDocument(this);
  m_root = std::move(root);
}

CContainer* COrvantaDocBase::GetInnerContainer() const {
  if (m_root == nullptr) return nullptr;
  for (CUG* module : m_root->Modules()) {
    if (auto* container = dynamic_cast<CContainer*>(module)) return container;
  }
  return nullptr;
}

std::int32_t COrvantaDocBase::GetPluginId() const { return MakeFourCharCode(m_idText); }

void COrvantaDocBase::DescrambleBuffer(std::span<std::uint8_t> data) { ::DescrambleBuffer(data); }

bool COrvantaDocBase::ReadDocument(Archive& ar) {
  if (!ar.IsLoading()) throw ArchiveException(ArchiveException::Cause::writeOnly, "project reader");
  const std::lock_guard lock(ReadingLock());
  const DocumentReadScope reading;
  // The containers find their skins through it as they are read, before any editor made it.
  SkinManager& skins = SkinManager::Instance();
  const auto version = ar.Read<std::int32_t>();
  if (version > kCurrentDocumentVersion) {
    ShowNewerVersionMessage(version);
    m_fileVersion = kCurrentDocumentVersion;
    return false;
  }
  const DocumentVersionScope scope(version);
  const FileVersionScope fileVersion(m_fileVersion, version);
  if (version > kLastWithoutEmbeddedFiles) ReadEmbeddedFiles(ar);
  SerializeHeader(ar, version);
  if (version > kLastWithoutPluginSettings) {
    ar.Field(m_skinsPresent);
    if (m_skinsPresent != 0) skins.LoadSkins(ar);
  }
  std::unique_ptr<CContainer> root = ar.ReadOwned<CContainer>();
  if (root == nullptr) throw ArchiveException(ArchiveException::Cause::badClass, "no root container");
  // Every other module's plugs are repaired by the container that reads it; the root has none.
  root->RepairPlugList();
  root->SetDocument(this);
  if (version > kLastWithoutTrailingText && version < kFirstWithoutTrailingText) (void)ar.ReadText();
  if (version < kCurrentDocumentVersion) root->UpgradeFromVersion(version);
  root->OnLoaded();
  m_root = std::move(root);
  SetModifiedFlag(false);
  return true;
}

std::unique_ptr<CContainer> COrvantaDocBase::ReadProjectRoot(const std::string& path) {
  const std::optional<std::string> found = platform::os::LocateFile(path);
  Archive ar = Archive::LoadingFile(found ? *found : path);
  COrvantaDocBase reader(m_application);
  if (!reader.ReadDocument(ar)) return nullptr;
  std::unique_ptr<CContainer> root = std::move(reader.m_root);
  root->SetDocument(nullptr);
  return root;
}

void COrvantaDocBase::ReadEmbeddedFiles(Archive& ar) {
  const std::uint32_t count = ar.ReadCount();
  std::vector<std::unique_ptr<imbedded_file>> files;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::unique_ptr<imbedded_file> file = ar.ReadOwned<imbedded_file>();
    if (file == nullptr) continue;
    // The application deletes some of them at once: a later reference to one is an error.
    ar.ForgetObject(file.get());
    files.push_back(std::move(file));
  }
  if (m_application != nullptr) m_application->AddEmbeddedFiles(std::move(files));
}

void COrvantaDocBase::SerializeHeader(Archive& ar, int version) {
  // Fields that the plug-in does not keep: read into these, written from them as empty and 0.
  std::string unusedText;
  std::int32_t unusedInt = 0;
  if (version > kLastWithoutNotes && version < kFirstWithoutNotes) ar.Text(unusedText);
  if (version > kLastWithoutOldRecords && version < kFirstWithoutOldRecords) {
    std::vector<std::uint8_t> records(kOldRecordBytes);
    ar.Block(records, kOldRecordBytes);
  }
  ar.Text(unusedText);
  if (version > kLastWithoutSecondInt) ar.Field(unusedInt);
  if (version > kLastWithoutRetiredInt && version < kFirstWithoutRetiredInt) ar.Field(unusedInt);
  if (version > kLastWithoutThirdInt) ar.Field(unusedInt);
  if (version <= kLastWithoutPluginSettings) {
    m_idText.clear();
    m_canMono = true;
    m_pluginFlags = 0;
    m_programCount = kProgramCountOfOldProjects;
    return;
  }
  ar.Text(m_idText);
  if (version > kLastWithoutSecondText) ar.Text(unusedText);
  if (version > kLastWithoutKeptFields) {
    std::int32_t keptFlag = m_keptFlag ? 1 : 0;
    ar.Field(keptFlag);
    m_keptFlag = keptFlag != 0;
    ar.Text(m_keptText);
  }
  std::int32_t canMono = 1;
  if (version > kLastWithoutCanMono) {
    canMono = m_canMono ? 1 : 0;
    ar.Field(canMono);
  }
  m_canMono = canMono != 0;
  if (version > kLastWithoutEditorSize) {
    ar.Field(m_editorWidth);
    ar.Field(m_editorHeight);
  }
  if (version <= kLastWithoutFlags) {
    m_programCount = kProgramCountOfOldProjects;
    return;
  }
  ar.Field(m_pluginFlags);
  ar.Field(m_programCount);
  // The host is offered this many programs, and every container holds 128.
  if (ar.IsLoading()) m_programCount = std::clamp(m_programCount, 1, CContainer::kProgramCount);
  if (version > kLastWithoutKeptText) ar.Text(m_keptText2);
  if (version > kLastWithoutFourthText) ar.Text(unusedText);
  if (version < kFirstWithoutRetiredText) ar.Text(unusedText);
  ar.Text(unusedText);
}

void COrvantaDocBase::StoreDocument(Archive& ar, std::span<imbedded_file* const> embeddedFiles,
                                    const SkinListWriter& writeSkinList) {
  if (m_root == nullptr) throw std::logic_error("a project needs a root container");
  ar.Write<std::int32_t>(kCurrentDocumentVersion);
  ar.WriteCount(static_cast<std::uint32_t>(embeddedFiles.size()));
  for (imbedded_file* file : embeddedFiles) ar.WriteObject(file);
  SerializeHeader(ar, kCurrentDocumentVersion);
  ar.Write<std::int32_t>(writeSkinList ? 1 : 0);
  if (writeSkinList) writeSkinList(ar);
  ar.WriteObject(m_root.get());
}

void COrvantaDocBase::StoreSnapshot(std::vector<std::uint8_t>& file) {
  Archive ar = Archive::Storing();
  ar.WriteObject(m_root.get());
  file = ar.TakeBytes();
}

void COrvantaDocBase::RestoreSnapshot(const std::vector<std::uint8_t>& file) {
  if (m_root == nullptr) return;
  const DocumentReadScope reading;
  Archive ar = Archive::Loading(std::span(file));
  std::unique_ptr<CContainer> root = ar.ReadOwned<CContainer>();
  if (root == nullptr) throw ArchiveException(ArchiveException::Cause::badClass, "no root container");
  // Every other module's plugs are repaired by the container that reads it; the root has none.
  root->RepairPlugList();
  root->SetDocument(this);
  root->OnLoaded();
  root->ReopenWindows();
  m_root = std::move(root);
}
