/*
 * Keeps a list that pairs sibling objects with page numbers, and listens to each object in it so
 * that an entry goes when its object does. Loading takes two steps: Serialize sets the pairs aside
 * in m_read, and OnLoaded takes over those whose object is found among the container's children.
 * The "Page Names" text decides how many pages there are, and a change to it runs through
 * OnFeatureChanged and RebuildPages, which hold the assignments and the current page to the new
 * count.
 */
#include "modules/ui/ctab_box.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "document/container.h"
#include "document/list_text.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord CTabBox::kClassRecord = platform::archive::ClassRecord::For<CTabBox>("CTabBox", 1);

OV_DOCUMENT_CLASS(CTabBox);

namespace {

constexpr const char* kDefaultPageNames = "Page 1,Page 2";
// "Page" is a short: a list text that names more pages than it can reach (a range form can
// name billions) gives no more names.
constexpr std::size_t kMaxPages = 32768;
constexpr Rect kNewRect{0, 0, 200, 100};

template <class Assignments>
auto FindObject(Assignments& assignments, const Notifier* object) {
  // Compares addresses as Notifier pointers, because OnNotify knows its sender only as a Notifier.
  // The template lets const and non-const callers share the search.
  return std::find_if(assignments.begin(), assignments.end(),
                      [object](const PageAssignment& assignment) { return static_cast<const Notifier*>(assignment.object) == object; });
}

}  // namespace

CTabBox::CTabBox(Module_Info* type) : control_ob_base(type), m_page(this), m_pageNamesText(this, kDefaultPageNames) {
  ReadPageNames();
}

CTabBox::~CTabBox() {
  for (const PageAssignment& assignment : m_assignments) assignment.object->RemoveListener(this);
}

void CTabBox::Serialize(platform::archive::Archive& ar) {
  control_ob_base::Serialize(ar);
  Rect rect = GetViewRect(view_kind::kPanel);
  FieldRect(ar, rect);
  if (ar.IsStoring()) {
    for (const PageAssignment& assignment : m_assignments) {
      // A copy takes the objects inside the selection only.
      if (CContainer::IsCopyingSelection() && !assignment.object->IsInSelection()) continue;
      ar.WriteObject(assignment.object);
      ar.Write<std::int32_t>(assignment.page);
    }
    // The null ends the list, since no count is written; the loading loop below stops at it.
    ar.WriteObject(nullptr);
    return;
  }
  SetViewRect(view_kind::kPanel, rect);
  m_read.clear();
  while (platform::archive::CObject* object = ar.ReadReference<platform::archive::CObject>()) {
    if (auto* read = dynamic_cast<CDocOb*>(object)) m_read.push_back({read, ar.Read<std::int32_t>()});
  }
}

void CTabBox::AddFeaturePlugs() {
  MakeFeaturePlugs();
  SetViewRect(view_kind::kPanel, kNewRect);
}

void CTabBox::OnLoaded() {
  control_ob_base::OnLoaded();
  const std::vector<PageAssignment> read = std::move(m_read);
  m_read.clear();
  if (CContainer* container = GetParent()) {
    // By address only: what the archive named may be gone already.
    std::unordered_set<const CDocOb*> placeable;
    for (const std::unique_ptr<CDocOb>& child : container->GetChildren()) {
      // Leaving out paged groups also leaves out this group itself, so it can't be assigned to its
      // own pages.
      if (dynamic_cast<const CTabBox*>(child.get()) == nullptr) placeable.insert(child.get());
    }
    // Maps each object to its index in m_assignments, so a repeated object updates its entry and
    // is not listened to twice.
    std::unordered_map<const CDocOb*, std::size_t> at;
    for (const PageAssignment& assignment : m_assignments) at.emplace(assignment.object, at.size());
    for (const PageAssignment& assignment : read) {
      // The pointer is compared but not followed until it is known to be a living child.
      if (!placeable.contains(assignment.object)) continue;
      // Page -1 means every page and stays; -5, for example, becomes 0.
      const int page = assignment.page < -1 ? 0 : assignment.page;
      if (const auto found = at.find(assignment.object); found != at.end()) {
        m_assignments[found->second].page = page;
        continue;
      }
      at.emplace(assignment.object, m_assignments.size());
      assignment.object->AddListener(this);
      m_assignments.push_back({assignment.object, page});
    }
  }
  // Runs after the merge, so that the pages just taken over are held to the last page too.
  ReadPageNames();
  m_page.SetValueNoNotify(static_cast<short>(std::clamp<int>(m_page.GetValue(), 0, LastPage())));
}

void CTabBox::ReadPageNames() {
  const std::string& text = m_pageNamesText.GetValue();
  m_page.SetExtraData(text);
  m_pageNames.clear();
  it_enum_list items(text);
  for (items.First(); !items.IsDone() && m_pageNames.size() < kMaxPages; items.Next()) {
    m_pageNames.push_back(items.CurrentItem()->text);
  }
  // Keeps at least one page, so LastPage() never falls below 0 and the clamps to 0..LastPage()
  // have a valid range.
  if (m_pageNames.empty()) m_pageNames.emplace_back();
  // Just the upper end is held here: with two names page 5 becomes 1, while -1 stays -1.
  for (PageAssignment& assignment : m_assignments) assignment.page = std::min(assignment.page, LastPage());
}

void CTabBox::RebuildPages() {
  ReadPageNames();
  if (m_page.GetValue() > LastPage()) m_page.SetValue(static_cast<short>(LastPage()));
  if (CContainer* container = GetParent()) container->Notify(notify_code::kPlugsChanged, static_cast<CDocOb*>(this));
}

void CTabBox::AddInnerVisuals(CVisualOb& parent) {
  RebuildPages();
  if (CContainer* container = GetParent()) parent.AddTemporaryChild(new CTabBoxWnd(*container, *this), false);
}

void CTabBox::Delete() {
  CContainer* container = GetParent();
  const Rect own = GetViewRect(view_kind::kPanel);
  // Walks a copy, because RemoveAssignment erases from m_assignments during the loop.
  for (const PageAssignment& assignment : std::vector<PageAssignment>(m_assignments)) {
    CDocOb& object = *assignment.object;
    RemoveAssignment(object);
    // Assigned objects keep rectangles relative to the group, so its corner is added: in a group
    // at (50, 30), an object at (10, 10) moves to (60, 40). The assignment is removed first, so
    // listeners told of the move no longer find the object in the group.
    object.SetViewRect(view_kind::kPanel, object.GetViewRect(view_kind::kPanel).Offset(own.left, own.top));
    if (container != nullptr) container->Notify(notify_code::kObjectAdded, &object);
  }
  control_ob_base::Delete();
}

bool CTabBox::GetFeature(int index, FeatureInfo& info) {
  if (index != 0 && index != 1) return false;
  info = FeatureInfo{};
  if (index == 0) {
    info.name = "Page";
    info.dataType = feature_type::kList;
    info.feature = &m_page;
  } else {
    info.name = "Page Names";
    info.dataType = feature_type::kText;
    info.feature = &m_pageNamesText;
  }
  return true;
}

void CTabBox::OnFeatureChanged(generic_variable* feature) {
  if (feature == &m_page) {
    // With three names, a value of 7 is held to 2. Setting it brings control back here with a
    // value in range, and that second pass sends the notice, so the early return avoids sending it
    // twice.
    const short held = static_cast<short>(std::clamp<int>(m_page.GetValue(), 0, LastPage()));
    if (held != m_page.GetValue()) {
      m_page.SetValue(held);  // which tells the change
      return;
    }
    Notify(notify_code::kPageChanged);
  } else if (feature == &m_pageNamesText) {
    RebuildPages();
  } else {
    control_ob_base::OnFeatureChanged(feature);
  }
}

const PageAssignment* CTabBox::FindAssignment(const CDocOb& object) const {
  const auto found = FindObject(m_assignments, &object);
  return found != m_assignments.end() ? &*found : nullptr;
}

void CTabBox::AddAssignment(CDocOb& object, int page) {
  if (const auto found = FindObject(m_assignments, &object); found != m_assignments.end()) {
    found->page = page;
    return;
  }
  object.AddListener(this);
  m_assignments.push_back({&object, page});
}

void CTabBox::RemoveAssignment(CDocOb& object) { Unassign(object); }

void CTabBox::OnNotify(Notifier* from, int code, void*) {
  if (from != nullptr && (code == notify_code::kGoingAway || code == notify_code::kRemoved)) Unassign(*from);
}

// Needs just the Notifier part of the object, so a sender that is going away is not cast back to
// its full type. The entry and the listener go together, as the destructor removes one listener
// per entry.
void CTabBox::Unassign(Notifier& object) {
  const auto found = FindObject(m_assignments, &object);
  if (found == m_assignments.end()) return;
  m_assignments.erase(found);
  object.RemoveListener(this);
}
