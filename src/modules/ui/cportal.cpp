/*
 * Shows a sibling's panel by keeping the sibling's name, not a pointer, and searching the
 * container's modules for it on each FindTarget call. The "Sub Panel" parameter works by position,
 * so BuildTargetList keeps the names of the list it last built, and GetTargetIndex and
 * SetTargetIndex translate between position and name through them. Both setters end in TellChange,
 * which tells this object's listeners before the container's.
 */
#include "modules/ui/cportal.h"

#include <algorithm>

#include "document/container.h"
#include "document/document_version.h"
#include "document/list_text.h"
#include "document/parameter_cug_xtra2.h"
#include "document/parameter_iterators.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord CPortal::kClassRecord = platform::archive::ClassRecord::For<CPortal>("CPortal", 1);

OV_DOCUMENT_CLASS(CPortal);

namespace {

constexpr int kFirstVersionWithScrollMode = 68;
// What documents older than the stored mode show: the panel at its own size.
constexpr int kOldScrollMode = 3;
constexpr const char* kScrollModes = "Auto,None,Enable";

// Mode 3 passes although the list text names just 0 to 2, because older documents load with it.
// Values outside the range, such as -1 or 7, become 0.
int HeldScrollMode(std::int64_t mode) { return mode >= 0 && mode <= 3 ? static_cast<int>(mode) : 0; }

// A sibling whose panel a sub panel can show.
bool ShowsPanel(const CUG& module) {
  return dynamic_cast<const CContainer*>(&module) != nullptr || module.GetRuntimeClass().Name() == "Ctl_VST_Plugin";
}

}  // namespace

CPortal::CPortal(Module_Info* type) : CDocOb(type) {
  m_parameters.push_back(parameter_cug_xtra2::ListFromOwner(
      "Sub Panel", [this](int index) { SetTargetIndex(index); }, [this] { return GetTargetIndex(); },
      [this] { return BuildTargetList(); }));
  m_parameters.push_back(parameter_cug_xtra2::List(
      "Scroll Bars", [this](int mode) { SetScrollBars(mode); }, [this] { return m_scrollMode; }, kScrollModes));
}

CPortal::~CPortal() {
  if (GetParent() != nullptr) DetachAll(notify_code::kRemoved);
}

void CPortal::Serialize(platform::archive::Archive& ar) {
  CDocOb::Serialize(ar);
  ar.Text(m_targetName);
  FieldRect(ar, m_panelRect);
  // Older documents hold no mode field, so reading one from them would consume data that belongs
  // to whatever follows.
  if (GetDocumentVersion() >= kFirstVersionWithScrollMode) {
    std::int32_t mode = m_scrollMode;
    ar.Field(mode);
    m_scrollMode = HeldScrollMode(mode);
  } else if (ar.IsLoading()) {
    m_scrollMode = kOldScrollMode;
  }
}

CVisualOb* CPortal::CreateVisual(int viewKind) { return viewKind == view_kind::kPanel ? new CPortalWnd(*this) : nullptr; }

Rect CPortal::GetViewRect(int viewKind) const { return viewKind == view_kind::kPanel ? m_panelRect : Rect{}; }

void CPortal::SetViewRect(int viewKind, const Rect& rect) {
  if (viewKind != view_kind::kPanel || rect == m_panelRect) return;
  m_panelRect = rect;
  Notify(notify_code::kRectChanged, NotifyValue(view_kind::kPanel));
}

std::unique_ptr<GenericIterator<generic_parameter>> CPortal::NewParameterIterator() {
  return std::make_unique<it_parameter_list>(m_parameters);
}

CDocOb* CPortal::FindTarget() {
  const CContainer* container = GetParent();
  if (m_targetName.empty() || container == nullptr) return nullptr;
  // The loop has no step of its own: GetNextModule moves the position on, and a negative position
  // ends it. BuildTargetList walks the same way.
  for (int at = container->GetFirstModulePosition(); at >= 0;) {
    CUG* module = container->GetNextModule(at);
    if (module != nullptr && ShowsPanel(*module) && module->GetName() == m_targetName) return module;
  }
  return nullptr;
}

std::string CPortal::BuildTargetList() {
  m_lastNames.assign(1, kNoTarget);
  std::string list = kNoTarget;
  if (const CContainer* container = GetParent()) {
    for (int at = container->GetFirstModulePosition(); at >= 0;) {
      const CUG* module = container->GetNextModule(at);
      if (module == nullptr || !ShowsPanel(*module)) continue;
      // The plain name goes here and its list form into the text, one entry each, so that a
      // position in the list is also a position in m_lastNames.
      m_lastNames.push_back(module->GetName());
      list += "," + ListItemName(module->GetName());
    }
  }
  return list;
}

int CPortal::GetTargetIndex() {
  if (m_lastNames.empty()) BuildTargetList();
  const auto found = std::find(m_lastNames.begin(), m_lastNames.end(), m_targetName);
  return found == m_lastNames.end() ? 0 : static_cast<int>(found - m_lastNames.begin());
}

void CPortal::SetTargetIndex(int index) {
  if (m_lastNames.empty()) BuildTargetList();
  if (index < 0 || static_cast<std::size_t>(index) >= m_lastNames.size()) return;
  m_targetName = m_lastNames[static_cast<std::size_t>(index)];
  TellChange();
}

void CPortal::SetScrollBars(int mode) {
  m_scrollMode = HeldScrollMode(mode);
  TellChange();
}

void CPortal::TellChange() {
  Notify(notify_code::kPortalChanged, static_cast<CDocOb*>(this));
  if (CContainer* container = GetParent()) container->Notify(notify_code::kPlugsChanged, static_cast<CDocOb*>(this));
}
