/*
 * Holds what a module is in the document: its plugs, title, parameters, disabled flag and view
 * rectangles. The constructor makes the plugs from the type's declarations, while loading replaces
 * them with the stored ones. Changes to the plug list pass through AddPlug and RemovePlug, which
 * tell the parent container; removal and renaming also refresh the lists built from plug names.
 * Title and rectangle changes go out as notices to listeners, such as the captions that
 * BuildVisual adds. Menu commands that are not handled here fall through to CDocOb.
 */
#include "document/cug.h"

#include <algorithm>

#include "base/utility.h"
#include "document/container.h"
#include "document/document_version.h"
#include "document/list_text.h"
#include "document/parameter_cug_xtra2.h"
#include "document/parameter_iterators.h"
#include "document/line.h"
#include "document/plug.h"
#include "document/plug_feature.h"
#include "document/plug_io.h"
#include "registry/module_class_binding.h"
#include "registry/module_registry.h"

const platform::archive::ClassRecord CUG::kClassRecord = platform::archive::ClassRecord::For<CUG>("CUG", 1);

// The plain module: the document class of every module type that names none of its own.
OV_DOCUMENT_CLASS(CUG);

namespace {

// Version gates of the module's fields.
constexpr int kFirstVersionWithBase = 37;        // the CDocOb part and the structure rectangle
constexpr int kLastVersionWithLegacyNumber = 7;  // the type as a legacy number after the title

constexpr int kContainerCaptionIcon = 133;
constexpr int kFeatureFlagsShortName = 256;

}  // namespace

CUG::CUG(Module_Info* type) : CDocOb(type), m_title(this) {
  if (type != nullptr) {
    // The title starts as the type's display name, set without a notice because this is no edit
    // and must not mark the document as modified.
    m_title.SetValueNoNotify(type->GetDisplayName());
    const std::vector<InterfaceObject>& declarations = type->GetPlugDeclarations();
    for (std::size_t index = 0; index < declarations.size(); ++index) {
      if (std::unique_ptr<CPlug2> plug = CreatePlug(static_cast<int>(index), declarations[index])) {
        AddPlug(std::move(plug));
      }
    }
  }
  // The parameter keeps no text of its own: it writes through SetName and reads through GetName,
  // so it cannot drift from the title.
  AddParameter(parameter_cug_xtra2::Text(
      "Title", [this](const std::string& title) { SetName(title); }, [this] { return GetName(); }, false, ""));
}

CUG::~CUG() {
  DetachAll(notify_code::kRemoved);
  // The parameters go while the plugs and the title still exist, since their callbacks refer to
  // this module.
  m_parameters.clear();
  // A module going away neither tells its parent nor rebuilds its lists for each plug: what the
  // other plugs lead to may be going away too. A twin's module hears of its loss.
  while (!m_plugs.empty()) TakeOutPlug(m_plugs.front().get());
}

void CUG::Serialize(platform::archive::Archive& ar) {
  const int version = GetDocumentVersion();
  if (version >= kFirstVersionWithBase) CDocOb::Serialize(ar);

  std::uint32_t count = static_cast<std::uint32_t>(m_plugs.size());
  ar.Count(count);
  if (ar.IsLoading()) {
    // The plugs that the constructor made from the declarations give way to the stored ones;
    // otherwise a loaded module would hold both sets.
    m_plugs.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
      // A null entry of a damaged list is passed over.
      if (std::unique_ptr<CPlug2> plug = ar.ReadOwned<CPlug2>()) m_plugs.push_back(std::move(plug));
    }
  } else {
    for (std::unique_ptr<CPlug2>& plug : m_plugs) ar.Owned(plug);
  }

  std::string title = m_title.GetValue();
  ar.Text(title);
  // When saving, this puts the same text back. When loading, it keeps OnFeatureChanged from
  // marking a freshly read document as modified.
  m_title.SetValueNoNotify(title);
  // The owner is a back pointer to this object and is set here once the whole list is read.
  for (const std::unique_ptr<CPlug2>& plug : m_plugs) plug->SetOwner(this);

  if (version <= kLastVersionWithLegacyNumber) {
    std::int32_t legacyNumber = GetModuleType() != nullptr ? GetModuleType()->GetLegacyTypeId() : -1;
    ar.Field(legacyNumber);
    // Only loading binds the type; saving in such a version writes the number of the type already
    // bound, or -1 without one.
    if (ar.IsLoading()) BindModuleType(ModuleRegistry::Instance().FindIdByLegacyNumber(legacyNumber));
  }

  std::int16_t disabled = m_disabled ? 1 : 0;
  ar.Field(disabled);
  m_disabled = disabled != 0;

  if (version >= kFirstVersionWithBase) {
    // A copy goes through SetViewRect, so a loaded rectangle that differs is announced, while
    // saving finds it equal and changes nothing.
    Rect rect = m_structureRect;
    FieldRect(ar, rect);
    SetViewRect(view_kind::kStructure, rect);
  }
}

void CUG::AddParameter(std::unique_ptr<generic_parameter> parameter) { m_parameters.push_back(std::move(parameter)); }

void CUG::TellParent(int code) {
  // A module without a parent tells nobody. The cast settles which pointer type is handed over as
  // the sender, so that receivers can rely on one type.
  if (CContainer* parent = GetParent()) parent->Notify(code, static_cast<CDocOb*>(this));
}

// ---- Plugs

std::unique_ptr<CPlug2> CUG::CreatePlug(int index, const InterfaceObject& declaration) {
  // The direction is tested before the flag: a container plug that is also nameable becomes a
  // CPlugIO2, and its declared default is not passed on.
  if (declaration.GetDirection() == DR_CONTAINER_IO) return std::make_unique<CPlugIO2>(this, index, declaration.GetName());
  if ((declaration.GetFlags() & document_plug_flags::kNameable) != 0) {
    return std::make_unique<CPlugNameable>(this, index, declaration.GetDefault(), declaration.GetName());
  }
  return std::make_unique<CPlug2>(this, index, declaration.GetDefault());
}

void CUG::AddPlug(std::unique_ptr<CPlug2> plug) {
  plug->SetOwner(this);
  const int index = plug->GetPlugIndex();
  // Keeps the list in rising plug index, with equal indexes in the order they were added. Adding
  // index 1 to 0, 1, 1, 3 stops at the 3 and puts the new plug just before it.
  const auto after = std::find_if(m_plugs.begin(), m_plugs.end(),
                                  [index](const std::unique_ptr<CPlug2>& other) { return other->GetPlugIndex() > index; });
  m_plugs.insert(after, std::move(plug));
  TellParent(notify_code::kPlugsChanged);
}

CPlug2* CUG::GetPlug(std::string_view name) const {
  for (const std::unique_ptr<CPlug2>& plug : m_plugs) {
    // Where several plugs have the name, the first in list order is returned.
    if (plug->HasName(name)) return plug.get();
  }
  return nullptr;
}

CPlug2* CUG::GetPlugAt(int position) const {
  if (position < 0 || position >= GetPlugCount()) return nullptr;
  return m_plugs[static_cast<std::size_t>(position)].get();
}

CPlug2* CUG::FindPlug(int direction, int dataType, int n) const {
  for (const std::unique_ptr<CPlug2>& plug : m_plugs) {
    // The countdown runs only for plugs that match both direction and type, so n = 0 gives the
    // first match and n = 1 the second, whatever lies between them.
    if (plug->GetDirection() == direction && plug->GetDataType() == dataType && n-- == 0) return plug.get();
  }
  return nullptr;
}

CPlug2* CUG::FindLastIoPlug() const {
  const auto found = std::find_if(m_plugs.rbegin(), m_plugs.rend(), [](const std::unique_ptr<CPlug2>& plug) {
    return plug->GetDirection() == DR_CONTAINER_IO;
  });
  return found != m_plugs.rend() ? found->get() : nullptr;
}

bool CUG::HasPlugDeclaration(int index) const {
  const Module_Info* type = GetModuleType();
  return type != nullptr && index >= 0 && static_cast<std::size_t>(index) < type->GetPlugDeclarations().size();
}

const InterfaceObject& CUG::GetPlugDeclaration(int index) const {
  if (HasPlugDeclaration(index)) return GetModuleType()->GetPlugDeclarations()[static_cast<std::size_t>(index)];
  // The reference returned is valid even without a type or for an index outside the declarations,
  // so callers need no null check.
  return MissingPlugDeclaration();
}

// Returns whether the plug was in this module's list. It tells neither the parent nor the auto
// lists, which RemovePlug adds and the destructor leaves out.
bool CUG::TakeOutPlug(CPlug2* plug) {
  const auto held = [plug](const std::unique_ptr<CPlug2>& entry) { return entry.get() == plug; };
  if (std::find_if(m_plugs.begin(), m_plugs.end(), held) == m_plugs.end()) return false;
  if (CPlug2* twin = plug->GetTwin()) {
    // Both links are cut before the twin's module is called. Otherwise its own TakeOutPlug would
    // find this plug as the twin and come back here to remove it again.
    plug->ClearTwin();
    twin->ClearTwin();
    if (CUG* twinOwner = twin->GetOwner()) twinOwner->RemovePlug(twin);
  }
  // Found again: the twin's removal may have changed the list.
  const auto entry = std::find_if(m_plugs.begin(), m_plugs.end(), held);
  // The plug was held on entry and has gone meanwhile, so the answer is still true.
  if (entry == m_plugs.end()) return true;
  // Ownership moves out of the list first, so the plug is destroyed on return, when the list no
  // longer contains it.
  const std::unique_ptr<CPlug2> taken = std::move(*entry);
  m_plugs.erase(entry);
  return true;
}

void CUG::RemovePlug(CPlug2* plug) {
  // An unknown plug causes no notices. After this call the plug is destroyed and its pointer must
  // not be used.
  if (!TakeOutPlug(plug)) return;
  TellParent(notify_code::kPlugsChanged);
  UpdateAutoLists();
}

void CUG::OnPlugRenamed(CPlug2*) {
  TellParent(notify_code::kPlugsChanged);
  // Auto lists are made of plug names, so a new name makes them stale.
  UpdateAutoLists();
}

void CUG::OnLineRemoved(CPlug2* plug) {
  // This may destroy the plug, so a caller must not use it afterwards without looking it up again.
  if (plug->IsUnconnectedSpare()) RemovePlug(plug);
}

std::string CUG::GetPlugEnumList(const CPlug2&, const std::string& declaredList) const {
  if (declaredList != "{AUTO}") return declaredList;
  std::string names;
  for (const std::unique_ptr<CPlug2>& plug : m_plugs) {
    // A plug without lines is left out, so the list names only connected inputs or outputs. With
    // two connected and one spare, there are two items and one comma.
    if (!plug->HasFlag(io_flags::kAutoDuplicate) || plug->GetLineCount() == 0) continue;
    if (!names.empty()) names += ',';
    names += ListItemName(plug->GetName());
  }
  return names.empty() ? "<none>" : names;
}

void CUG::UpdateAutoLists() {
  // By position: a notice may reach modules that change their plugs.
  for (std::size_t i = 0; i < m_plugs.size(); ++i) {
    CPlug2* const plug = m_plugs[i].get();
    if (!plug->HasAutoList()) continue;
    // A plug without an engine plug has its list set directly in the variable it binds; the others
    // pass a notice on, and the list is asked for again from there.
    if (plug->HasFlag(io_flags::kNoEnginePlug)) {
      if (auto* list = dynamic_cast<variable<short, ExtraData_enum>*>(plug->GetFeature())) {
        list->SetExtraData(plug->GetEnumList());
      }
    } else {
      plug->ForwardNotice(plug, notify_code::kAutoListChanged);
    }
  }
}

bool CUG::HighlightLinesTo(const CUG& target) {
  bool marked = false;
  for (const std::unique_ptr<CPlug2>& plug : m_plugs) {
    if (plug->GetDirection() != DR_OUT) continue;
    for (CLine2* line : plug->GetLines()) {
      const CPlug2* to = line->GetToPlug();
      // Only direct lines count, and the search goes on after a hit so that parallel lines to the
      // target are marked too.
      if (to == nullptr || to->GetOwner() != &target) continue;
      line->SetHighlighted();
      marked = true;
    }
  }
  return marked;
}

bool CUG::CopyFrom(const CUG& other) {
  const std::vector<std::unique_ptr<CPlug2>>& theirs = other.GetPlugs();
  // Plugs are matched by name, and those without a counterpart here are passed over. Going
  // backwards lets the first of several plugs with one name be applied last: values 1 and 2 under
  // the same name leave 1.
  for (auto plug = theirs.rbegin(); plug != theirs.rend(); ++plug) {
    if (CPlug2* mine = GetPlug((*plug)->GetName())) mine->CopyConnectionsFrom(**plug);
  }
  // Values get a pass of their own after all connections, so that the copied value replaces
  // whatever connecting may have set.
  for (auto plug = theirs.rbegin(); plug != theirs.rend(); ++plug) {
    if (CPlug2* mine = GetPlug((*plug)->GetName())) mine->SetValue((*plug)->GetValue());
  }
  for (const int viewKind : {view_kind::kPanel, view_kind::kStructure}) SetViewRect(viewKind, other.GetViewRect(viewKind));
  SetName(other.GetName());
  m_disabled = other.m_disabled;
  return m_disabled;
}

void CUG::MakeFeaturePlugs() { AddFeaturePlugsFrom(0); }

void CUG::UpdateFeaturePlugs() {
  int highest = -1;
  for (const std::unique_ptr<CPlug2>& plug : m_plugs) {
    auto* feature = dynamic_cast<CPlugFeature*>(plug.get());
    // Negative feature indexes belong to no feature and do not count towards the highest.
    if (feature == nullptr || feature->GetFeatureIndex() < 0) continue;
    FeatureInfo info;
    // When the feature no longer exists, its plug keeps its name and text.
    if (GetFeature(feature->GetFeatureIndex(), info)) feature->Rename(info.name, info.text);
    highest = std::max(highest, feature->GetFeatureIndex());
  }
  // Only features beyond the highest one found get new plugs: with plugs for 0 to 2 it starts at
  // 3, and with none at 0.
  AddFeaturePlugsFrom(highest + 1);
}

void CUG::AddFeaturePlugsFrom(int first) {
  FeatureInfo info;
  // The first index that GetFeature refuses ends the loop, so features must be numbered from 0
  // without gaps.
  for (int index = first; GetFeature(index, info); ++index) {
    auto plug = std::make_unique<CPlugFeature2>(this, index, "0", info.name, info.HasControl() ? DR_OUT : DR_IN,
                                                info.dataType, info.text);
    plug->SetFlags(info.flags);
    AddPlug(std::move(plug));
    // Cleared so that a field the next GetFeature leaves unset does not carry over from this
    // feature.
    info = FeatureInfo{};
  }
}

// ---- Document object

void CUG::OnLoaded() {
  CDocOb::OnLoaded();
  ReportPlugListRepair();
  for (const std::unique_ptr<CPlug2>& plug : m_plugs) plug->OnLoaded();
}

void CUG::OnMenuCommand(int viewKind, int commandId) {
  if (commandId == menu_command::kToggleDisabled) {
    ToggleDisabled();
  } else if (commandId == menu_command::kModuleWindow) {
    if (DocumentServices* document = GetDocument()) document->OpenWindow(*this, view_kind::kModuleWindow, GetName(), -1);
  } else if (commandId >= menu_command::kFirstProgram && commandId <= menu_command::kLastProgram) {
    if (generic_parameter* program = FindParameter("Program", false)) {
      // The offset from the first program command is the program number as text: the sixth command
      // sets "5". Without a "Program" parameter the command is dropped and does not reach CDocOb.
      program->SetValueText(IntToText(commandId - menu_command::kFirstProgram));
    }
  } else {
    CDocOb::OnMenuCommand(viewKind, commandId);
  }
}

CVisualOb* CUG::CreateVisual(int viewKind) {
  if (viewKind != view_kind::kPanel && viewKind != view_kind::kStructure) return nullptr;
  // A module without a type still shows in the structure view, so that it can be seen and removed.
  const int shownIn = GetModuleType() != nullptr ? GetTypeFlags() : view_kind::kStructure;
  DocumentVisualFactory* const visuals = GetDocumentVisualFactory();
  // The type flags use the same bits as the view kinds, so one mask tells whether the type appears
  // in this view. Without a factory there is nothing to show.
  if ((shownIn & viewKind) == 0 || visuals == nullptr) return nullptr;
  return visuals->CreateModuleWindow(*this, viewKind);
}

void CUG::BuildVisual(ModuleFrame& frame) {
  const int viewKind = frame.GetViewKind();
  if (viewKind == view_kind::kPanel) {
    const generic_parameter* showTitle = FindParameter("Show Title On Panel", false);
    // Only the text "0" hides the title; a module without this parameter shows it.
    if (showTitle != nullptr && showTitle->GetValueText() == "0") {
      frame.AddBlankLabel();
      return;
    }
  }
  ModuleTitleStyle style;
  style.text = GetName();
  style.disabledMark = ShowsDisabled();
  style.selected = IsSelected();
  style.fontCategory = viewKind == view_kind::kStructure ? "module_title" : "control_label";
  if (GetModuleType() != nullptr && GetModuleType()->GetDisplayName() == "Container") {
    style.captionIcon = kContainerCaptionIcon;
  }
  style.transparentCentred = viewKind == view_kind::kPanel;
  // A caption may listen by itself already: listed twice, it would leave an entry behind when it
  // goes.
  Notifiable& title = frame.AddTitleLabel(*this, style);
  if (!HasListener(&title)) AddListener(&title);

  // Plugs are drawn in the structure view only, so a panel frame ends with its title.
  if (viewKind != view_kind::kStructure) return;
  for (const std::unique_ptr<CPlug2>& plug : m_plugs) {
    if (!plug->IsShownOnModule()) continue;
    if (CVisualOb* visual = plug->CreateVisual(view_kind::kStructure)) frame.AddChild(visual);
  }
}

void CUG::Delete() {
  for (auto plug = m_plugs.rbegin(); plug != m_plugs.rend(); ++plug) (*plug)->DeleteLines();
  CDocOb::Delete();
}

Rect CUG::GetViewRect(int viewKind) const {
  if (viewKind == view_kind::kStructure) return m_structureRect;
  // A module that is not on the panel reports an empty rectangle there, whatever is stored.
  return viewKind == view_kind::kPanel && m_onPanel ? m_panelRect : Rect{};
}

void CUG::SetViewRect(int viewKind, const Rect& rect) {
  Rect* const stored = viewKind == view_kind::kStructure          ? &m_structureRect
                       : viewKind == view_kind::kPanel && m_onPanel ? &m_panelRect
                                                                    : nullptr;
  // An equal rectangle sends no notice, so a listener that writes back the rectangle it was told
  // of starts no endless exchange.
  if (stored == nullptr || rect == *stored) return;
  *stored = rect;
  Notify(notify_code::kRectChanged, NotifyValue(viewKind));
}

std::unique_ptr<GenericIterator<generic_parameter>> CUG::NewParameterIterator() {
  // Parameters of the plugs come before the module's own, such as "Title".
  return std::make_unique<DualIterator<generic_parameter>>(std::make_unique<it_parameter_cug_plugs>(m_plugs),
                                                           std::make_unique<it_parameter_list>(m_parameters));
}

bool CUG::GetFeature(int index, FeatureInfo& info) {
  // The plain module has one feature, its title, so AddFeaturePlugsFrom(0) makes one plug and
  // stops at index 1.
  if (index != 0) return false;
  info = FeatureInfo{};
  info.name = "Short Name";
  info.dataType = feature_type::kText;
  info.feature = &m_title;
  info.flags = kFeatureFlagsShortName;
  return true;
}

void CUG::OnFeatureChanged(generic_variable* feature) {
  if (feature != &m_title) return;
  SetDocumentModified();
  // A local copy, because the notice receives its address and the text must live until Notify
  // returns.
  std::string title = m_title.GetValue();
  Notify(notify_code::kNameChanged, &title);
  Notify(notify_code::kAppearanceChanged, static_cast<CDocOb*>(this));
}

bool CUG::IsDisabled() const {
  // A module whose type is unknown counts as disabled even with its own flag off.
  if (m_disabled || GetModuleType() == nullptr) return true;
  const CContainer* parent = GetParent();
  // A disabled container disables what it holds, without changing the flags of the modules inside.
  return parent != nullptr && parent->IsDisabled();
}
