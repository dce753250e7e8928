/*
 * Gives document objects their default behaviour and binds their module type while an archive is
 * read. Requests for the document climb the parent links, and the application is reached through
 * the document, so an object outside a document gets null and the helpers here then leave out that
 * call. Serialize picks the stored form by the thread's document version, which has to be set
 * before a read begins.
 */
#include "document/doc_ob.h"

#include <algorithm>
#include <atomic>

#include "document/container.h"
#include "document/document_version.h"
#include "registry/module_registry.h"

const platform::archive::ClassRecord CDocOb::kClassRecord = platform::archive::ClassRecord::For<CDocOb>("CDocOb", 1);

namespace {

// Version gates of the type binding.
constexpr int kFirstLegacyTypeVersion = 8;
constexpr int kFirstTypeNameVersion = 79;
constexpr int kFirstVersionWithoutParentReference = 59;

// Atomic, so that one thread can install the pass while another reads it.
std::atomic<FileUpdatePass> g_fileUpdatePass{nullptr};

}  // namespace

FileUpdatePass GetFileUpdatePass() { return g_fileUpdatePass.load(); }

void SetFileUpdatePass(FileUpdatePass pass) { g_fileUpdatePass.store(pass); }

CDocOb::CDocOb(Module_Info* type) : m_type(type) {}

void FieldRect(platform::archive::Archive& ar, Rect& rect) {
  ar.Field(rect.left);
  ar.Field(rect.top);
  ar.Field(rect.right);
  ar.Field(rect.bottom);
  // Only values read are limited: 40000 becomes 32767 and -40000 becomes -32767, while storing
  // writes the coordinates as they are.
  if (!ar.IsLoading()) return;
  for (std::int32_t* coordinate : {&rect.left, &rect.top, &rect.right, &rect.bottom}) {
    *coordinate = std::clamp(*coordinate, -kMaxViewCoordinate, kMaxViewCoordinate);
  }
}

void CDocOb::Serialize(platform::archive::Archive& ar) {
  const int version = GetDocumentVersion();
  // From version 79 the type is a name, from 8 to 78 a number; below 8 nothing is stored and the
  // type stays as constructed.
  if (version >= kFirstTypeNameVersion) {
    // An object whose type is not registered writes back the name it was read with, so storing it
    // keeps the type.
    std::string name = m_type != nullptr ? m_type->GetUniqueName() : m_unboundTypeName;
    ar.Text(name);
    if (ar.IsLoading()) BindModuleType(name);
  } else if (version >= kFirstLegacyTypeVersion) {
    std::int32_t legacyNumber = m_type != nullptr ? m_type->GetLegacyTypeId() : -1;
    ar.Field(legacyNumber);
    // A negative number stands for no type, as the line above writes it, and leaves the binding
    // alone.
    if (ar.IsLoading() && legacyNumber >= 0) {
      BindModuleType(ModuleRegistry::Instance().FindIdByLegacyNumber(legacyNumber));
    }
  }
  if (version < kFirstVersionWithoutParentReference) {
    // The old parent link: the container that reads the object sets the parent itself.
    CContainer* oldParent = nullptr;
    // Read although the value is dropped, so that the fields after it are taken from the right
    // place in the archive.
    ar.Reference(oldParent);
  }
}

void CDocOb::SetModuleType(Module_Info* type) {
  m_type = type;
  m_unboundTypeName.clear();
}

void CDocOb::BindModuleType(const std::string& uniqueName) {
  SetModuleType(ModuleRegistry::Instance().GetModuleInfo(uniqueName));
  // Must follow SetModuleType, which clears the kept name.
  if (m_type == nullptr) m_unboundTypeName = uniqueName;
}

DocumentServices* CDocOb::GetDocument() const { return m_parent != nullptr ? m_parent->GetDocument() : nullptr; }

ApplicationServices* CDocOb::GetApplication() const {
  DocumentServices* const document = GetDocument();
  return document != nullptr ? document->GetApplication() : nullptr;
}

void CDocOb::ShowHelp() {
  ApplicationServices* const application = GetApplication();
  if (application == nullptr) return;
  std::string anchor = m_type != nullptr ? m_type->GetUniqueName() : std::string();
  // Anchors hold no spaces: a type named "My Filter" leads to "Modules.htm#mod_My_Filter".
  std::replace(anchor.begin(), anchor.end(), ' ', '_');
  application->ShowHelpPage("Modules.htm#mod_" + anchor);
}

void CDocOb::ShowProperties() {
  DocumentServices* const document = GetDocument();
  if (document == nullptr) return;
  std::string title = m_type != nullptr ? m_type->GetDisplayName() : std::string();
  const std::string name = GetName();
  // A type shown as "Gain" on an object named "Lead" gives "Gain 'Lead'"; a name equal to the
  // title is not repeated.
  if (name != title) title += " '" + name + "'";
  document->OpenWindow(*this, view_kind::kProperties, title, -1);
}

void CDocOb::OnMenuCommand(int, int commandId) {
  if (commandId == menu_command::kProperties) ShowProperties();
  if (commandId == menu_command::kHelp) ShowHelp();
}

Rect CDocOb::GetWindowRect(int) const { return {}; }

CVisualOb* CDocOb::CreateVisual(int) { return nullptr; }

void CDocOb::Delete() {
  // Fetched before the removal, because the document is found through the parent. The object is
  // gone on return, so the caller must not use it again.
  DocumentServices* const document = GetDocument();
  if (m_parent != nullptr) m_parent->RemoveObject(this);
  if (document != nullptr) document->SetModifiedFlag(true);
  delete this;
}

Rect CDocOb::GetViewRect(int) const { return {}; }

void CDocOb::SetSelected(bool selected, bool exclusive) {
  // Comes before the early return, so that an exclusive selection clears the siblings even when
  // this object is already selected.
  if (exclusive && m_parent != nullptr) m_parent->SelectAllExcept(false, this);
  if (selected == m_selected) return;
  m_selected = selected;
  Notify(notify_code::kSelectionChanged, NotifyValue(selected ? 1 : 0));
}

int CDocOb::GetTypeFlags() const { return m_type != nullptr ? m_type->GetFlags() : 0; }

Point CDocOb::GetWindowScroll(int) const { return {}; }

// An object also counts as selected when a container at some level above it is.
bool CDocOb::IsInSelection() const { return m_selected || (m_parent != nullptr && m_parent->IsInSelection()); }

std::unique_ptr<GenericIterator<generic_parameter>> CDocOb::NewParameterIterator() {
  return std::make_unique<EmptyIterator>();
}

void CDocOb::SetDocumentModified() {
  if (DocumentServices* document = GetDocument()) document->SetModifiedFlag(true);
}

void CDocOb::RequestIdle() {
  if (ApplicationServices* application = GetApplication()) application->AddIdleObject(*this);
}

void CDocOb::CancelIdle() {
  if (ApplicationServices* application = GetApplication()) application->RemoveIdleObject(*this);
}

std::unique_ptr<CDocOb> CDocOb::CreateByName(std::string_view uniqueName) {
  return std::unique_ptr<CDocOb>(ModuleRegistry::Instance().CreateDocumentObject(uniqueName));
}

void CDocOb::MoveTo(int x, int y, int viewKind) { SetViewRect(viewKind, GetViewRect(viewKind).MovedTo(x, y)); }
