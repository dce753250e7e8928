// Copying a container's selection into the process's clipboard, pasting it into any container,
// and importing every object of another project through the same clipboard.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "document/container.h"
#include "document/cug.h"
#include "document/document_version.h"
#include "document/line.h"
#include "document/plug.h"
#include "platform/archive/archive.h"
#include "platform/os/messages.h"
#include "platform/os/random.h"
#include "registry/clipboard_file.h"
#include "registry/module_info.h"

namespace {

constexpr const char* kIoModuleCopyRefusal = "Can't Copy (or Cut) an 'IO Module'. Please un-select it and try again";
constexpr const char* kImportExtension = "ov1";

// The container whose selection this thread is writing, for the time of the copy.
thread_local const CContainer* t_beingCopied = nullptr;

class CopyMark {
 public:
  explicit CopyMark(const CContainer& container) : m_previous(t_beingCopied) { t_beingCopied = &container; }
  ~CopyMark() { t_beingCopied = m_previous; }
  CopyMark(const CopyMark&) = delete;
  CopyMark& operator=(const CopyMark&) = delete;

 private:
  const CContainer* m_previous;
};

// The copied children are written without their parent and get it back on every way out.
class ParentsCleared {
 public:
  ParentsCleared(const std::vector<CDocOb*>& objects, CContainer& parent) : m_objects(objects), m_parent(parent) {
    for (CDocOb* object : m_objects) object->SetParent(nullptr);
  }
  ~ParentsCleared() {
    for (CDocOb* object : m_objects) object->SetParent(&m_parent);
  }
  ParentsCleared(const ParentsCleared&) = delete;
  ParentsCleared& operator=(const ParentsCleared&) = delete;

 private:
  const std::vector<CDocOb*>& m_objects;
  CContainer& m_parent;
};

bool IsEmptyRect(const Rect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// The mean top-left corner of the objects that count, by integer division (a count of 0 counts
// as 1). Stored coordinates are outside data: the sums cannot overflow.
template <class Counts>
Point MeanTopLeft(const std::vector<CDocOb*>& objects, int viewKind, Counts counts) {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t n = 0;
  for (const CDocOb* object : objects) {
    const Rect rect = object->GetViewRect(viewKind);
    if (!counts(*object) || IsEmptyRect(rect)) continue;
    x += rect.left;
    y += rect.top;
    ++n;
  }
  if (n == 0) n = 1;
  return {static_cast<std::int32_t>(x / n), static_cast<std::int32_t>(y / n)};
}

// to - from, wrapping in 32 bits as the rectangles' moves do.
std::int32_t Distance(std::int32_t from, std::int32_t to) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from));
}

void MoveBy(CDocOb& object, int viewKind, Point from, Point to) {
  object.SetViewRect(viewKind, object.GetViewRect(viewKind).Offset(Distance(from.x, to.x), Distance(from.y, to.y)));
}

// The copy's unconnected spares stand beside the spares of the lines left behind: the last in
// the plug list stays.
void DropSurplusSpares(CUG& module) {
  bool kept = false;
  for (int position = module.GetPlugCount() - 1; position >= 0; --position) {
    // A removal may take a twin elsewhere with it; the list is read afresh each step.
    if (position >= module.GetPlugCount()) continue;
    CPlug2* const plug = module.GetPlugAt(position);
    if (!plug->IsUnconnectedSpare()) continue;
    if (kept) {
      module.OnLineRemoved(plug);
    } else {
      kept = true;
    }
  }
}

}  // namespace

// A document that reads no projects imports nothing.
std::unique_ptr<CContainer> DocumentServices::ReadProjectRoot(const std::string&) { return nullptr; }

bool CContainer::IsCopyingSelection() { return t_beingCopied != nullptr; }

bool CContainer::IsBeingCopied() const { return t_beingCopied == this; }

bool CContainer::CopySelection() {
  for (const std::unique_ptr<CDocOb>& child : m_children) {
    if (child->IsSelected() && (child->GetTypeFlags() & module_flags::kIoModule) != 0) {
      platform::os::ShowMessage(kIoModuleCopyRefusal, platform::os::MessageIcon::exclamation);
      return false;
    }
  }
  std::vector<std::uint8_t> contents;
  {
    const CopyMark mark(*this);
    std::vector<CDocOb*> copied;
    for (const std::unique_ptr<CDocOb>& child : m_children) {
      if (child->IsInSelection()) copied.push_back(child.get());
    }
    const ParentsCleared cleared(copied, *this);
    platform::archive::Archive ar = platform::archive::Archive::Storing();
    ar.Write(static_cast<std::uint32_t>(copied.size()));
    for (CDocOb* object : copied) ar.WriteObject(object);
    contents = ar.TakeBytes();
  }
  ClipboardFile::Instance().Replace(std::move(contents));
  return true;
}

Point CContainer::NewObjectPosition(int viewKind) const {
  const Rect window = GetWindowRect(viewKind);
  const Point scroll = GetWindowScroll(viewKind);
  const std::int64_t r1 = platform::os::Rand();
  const std::int64_t r2 = platform::os::Rand();
  const std::int64_t left = window.left;
  const std::int64_t top = window.top;
  const std::int64_t x = (left + window.right) / 2 - left + (r1 & 15) - 7 + scroll.x;
  const std::int64_t y = (top + window.bottom) / 2 - top + (r2 & 15) - 7 + scroll.y;
  return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

void CContainer::Paste(int x, int y, int viewKind) {
  Point structureTarget = NewObjectPosition(view_kind::kStructure);
  Point panelTarget = NewObjectPosition(view_kind::kPanel);
  SelectAllExcept(false, nullptr);
  if (x != -1 || y != -1) (viewKind == view_kind::kStructure ? structureTarget : panelTarget) = Point{x, y};

  std::vector<std::uint8_t> contents = ClipboardFile::Instance().Contents();
  if (contents.empty()) return;
  const DocumentReadScope reading;
  CContainer holder;
  platform::archive::Archive ar = platform::archive::Archive::Loading(std::move(contents));
  const std::vector<CDocOb*> pasted = holder.ReadPasted(ar);

  const Point structureMean = MeanTopLeft(pasted, view_kind::kStructure, [](const CDocOb& object) {
    return (object.GetTypeFlags() & module_flags::kStructureView) != 0;
  });
  const Point panelMean = MeanTopLeft(pasted, view_kind::kPanel, [](const CDocOb&) { return true; });
  for (CDocOb* object : pasted) {
    MoveBy(*object, view_kind::kStructure, structureMean, structureTarget);
    MoveBy(*object, view_kind::kPanel, panelMean, panelTarget);
    AddObject(holder.TakeChild(object));
    object->SetSelected(true, false);
    Notify(notify_code::kObjectsArrived, object);
    if (auto* module = dynamic_cast<CUG*>(object)) DropSurplusSpares(*module);
  }
}

std::vector<CDocOb*> CContainer::ReadPasted(platform::archive::Archive& ar) {
  const int version = GetDocumentVersion();
  const ReadObjects read = ReadChildren(ar, version);
  BindReadConnections(version, read.converted);
  // A line reaching a plug that was not pasted was no line of the selection. Dropping one may
  // drop a spare, so what is still held is found by address alone.
  DropLinesThatJoinNothing();
  std::vector<CDocOb*> held;
  for (CDocOb* object : read.kept) {
    if (std::any_of(m_children.begin(), m_children.end(), [object](const auto& child) { return child.get() == object; })) {
      held.push_back(object);
    }
  }
  for (CDocOb* object : held) object->OnLoaded();
  // A pasted line that crossed this container's own wall with another type.
  ReportPlugListRepair();
  return held;
}

std::unique_ptr<CDocOb> CContainer::TakeChild(const CDocOb* object) {
  const auto found = std::find_if(m_children.begin(), m_children.end(),
                                  [object](const std::unique_ptr<CDocOb>& child) { return child.get() == object; });
  if (found == m_children.end()) return nullptr;
  std::unique_ptr<CDocOb> taken = std::move(*found);
  m_children.erase(found);
  return taken;
}

void CContainer::ImportFile(int viewKind, const std::string& path, int x, int y) {
  DocumentServices* const document = GetDocument();
  ApplicationServices* const application = GetApplication();
  if (document == nullptr || application == nullptr) return;
  const std::unique_ptr<CContainer> root = document->ReadProjectRoot(application->MakeFullPath(path, kImportExtension));
  if (root == nullptr) return;
  // Every new project's root holds its IO module, which cannot be copied.
  root->SelectAllExcept(true, root->FindIOModule());
  if (!root->CopySelection()) return;
  Paste(x, y, viewKind);
  SetDocumentModified();
}
