/*
 * Keeps the child objects of a sub-patch and hands on to them what concerns the whole: loading,
 * version upgrades, tree notices, selection, engine titles and program changes. Both the choice of
 * a program and the following of one the engine chose end in ChangeProgram, which records the
 * stamps first, then tells the modules, and so reaches nested containers through their
 * OnProgramChange. Notices can call back into the container, so state is brought up to date before
 * they go out. Windows and visuals come from a factory, and without one nothing is built.
 */
#include "document/container.h"

#include <algorithm>
#include <stdexcept>

#include "base/utility.h"
#include "document/control.h"
#include "document/doc_iterators.h"
#include "document/line.h"
#include "document/parameter_cug_xtra.h"
#include "document/per_program_values.h"
#include "document/plug.h"
#include "document/skin_catalogue.h"
#include "engine/value_stamp.h"
#include "registry/module_class_binding.h"
#include "registry/module_info.h"

const platform::archive::ClassRecord CContainer::kClassRecord =
    platform::archive::ClassRecord::For<CContainer>("CContainer", 95, true);

// The type "Container" made by name starts with its IO module.
template <>
CDocOb* MakeDocumentObject<CContainer>(Module_Info* type) {
  auto container = std::make_unique<CContainer>(type);
  container->AddFeaturePlugs();
  container->GetIOModule();
  // Ownership passes to the caller here; until then the unique_ptr deletes the container if a step
  // throws.
  return container.release();
}

OV_DOCUMENT_CLASS(CContainer);

namespace {

constexpr int kPanelFeatureFlags = 0x1000;
constexpr int kModuleFeatureFlags = 0x2000;

constexpr const char* kPatchSelectType = "Patch Select";

bool IsPatchSelect(const CDocOb& object) {
  return object.GetModuleType() != nullptr && object.GetModuleType()->GetUniqueName() == kPatchSelectType;
}

// Patch names are asked for by exact index, so a wrong one throws, while a program choice is
// clamped by BoundedProgram instead.
void CheckProgramIndex(int index) {
  if (index < 0 || index >= CContainer::kProgramCount) throw std::invalid_argument("program index out of range");
}

}  // namespace

// The 64-bit parameter lets a value beyond the int range be clamped before it is narrowed: -5
// gives 0 and 200 gives 127.
int BoundedProgram(std::int64_t program) {
  return static_cast<int>(std::clamp<std::int64_t>(program, 0, CContainer::kProgramCount - 1));
}

CContainer::CContainer(Module_Info* type)
    : CUG_with_patches(type),
      m_programNames(kProgramCount),
      m_controlsOnPanel(this),
      m_controlsOnModule(this),
      m_ignoreProgramChange(this) {
  PlaceOnPanel({});
  AddParameter(std::make_unique<parameter_cug_xtra>(this, parameter_cug_xtra::kSkin));
  AddParameter(std::make_unique<parameter_cug_xtra>(this, parameter_cug_xtra::kProgram));
  AddParameter(std::make_unique<parameter_cug_xtra>(this, parameter_cug_xtra::kProgramName));
  if (type == nullptr) return;
  for (int i = 0; i < kProgramCount; ++i) m_programNames[static_cast<std::size_t>(i)] = "Patch " + IntToText(i + 1);
  SetSkinByName("default");
}

CContainer::~CContainer() {
  DetachAll(notify_code::kRemoved);
  while (!m_children.empty()) {
    // The child leaves the list before it is deleted, so that whatever its destructor reaches in
    // this container finds neither the dying child nor an empty slot. The loop asks the list anew
    // each time and therefore stands children going away meanwhile.
    std::unique_ptr<CDocOb> child = std::move(m_children.front());
    m_children.erase(m_children.begin());
    child.reset();
  }
}

// ---- Children

void CContainer::AddChild(std::unique_ptr<CDocOb> object) {
  object->SetParent(this);
  // With children M1, L1 (a module and a line), adding module M2 gives M2, M1, L1, and adding line
  // L2 then gives M2, M1, L1, L2. Adding anything but a line thus shifts every index in the list.
  if (dynamic_cast<CLine2*>(object.get()) != nullptr) {
    m_children.push_back(std::move(object));
  } else {
    m_children.insert(m_children.begin(), std::move(object));
  }
}

CDocOb& CContainer::AddObject(std::unique_ptr<CDocOb> object) {
  // The reference is taken before the pointer moves into the list; the object itself stays where
  // it is, so the reference remains good.
  CDocOb& added = *object;
  AddChild(std::move(object));
  Notify(notify_code::kObjectAdded, &added);
  if (IsPatchSelect(added)) TellPatchSelectChange(added);
  return added;
}

// AddObject and RemoveObject call this once the child list has changed, so that a listener asking
// HasPatchSelectChild gets the new answer.
void CContainer::TellPatchSelectChange(const CDocOb&) {
  if (DocumentServices* document = GetDocument()) document->UpdateAllViews(notify_code::kProgramSelection, this);
  if (CContainer* parent = GetParent()) parent->Notify(notify_code::kPlugsChanged, static_cast<CDocOb*>(this));
}

void CContainer::RemoveObject(CDocOb* object) {
  const auto held = std::find_if(m_children.begin(), m_children.end(),
                                 [object](const std::unique_ptr<CDocOb>& child) { return child.get() == object; });
  if (held == m_children.end()) return;
  // The listeners hear of the removal while the object is still a child and still alive.
  object->DetachAll(notify_code::kRemoved);
  // Without the release, the erase would delete the object that the caller is about to own.
  held->release();
  m_children.erase(held);
  if (IsPatchSelect(*object)) TellPatchSelectChange(*object);
}

CLine2* CContainer::Connect(CPlug2* a, CPlug2* b) {
  auto line = std::make_unique<CLine2>(a, b);
  return static_cast<CLine2*>(&AddObject(std::move(line)));
}

CUG* CContainer::FindIOModule() const {
  for (CUG* module : Modules()) {
    if ((module->GetTypeFlags() & module_flags::kIoModule) != 0) return module;
  }
  return nullptr;
}

CUG* CContainer::GetIOModule() {
  if (CUG* io = FindIOModule()) return io;
  std::unique_ptr<CDocOb> made = CreateByName("IO Mod");
  auto* io = dynamic_cast<CUG*>(made.get());
  // Until the cast has succeeded, the first pointer keeps ownership, so an object of another class
  // is deleted on this return.
  if (io == nullptr) return nullptr;
  made.release();
  AddObject(std::unique_ptr<CDocOb>(io));
  io->SetViewRect(view_kind::kStructure, io->GetViewRect(view_kind::kStructure).Offset(20, 20));
  return io;
}

int CContainer::GetFirstModulePosition() const {
  for (std::size_t i = 0; i < m_children.size(); ++i) {
    if (dynamic_cast<const CUG*>(m_children[i].get()) != nullptr) return static_cast<int>(i);
  }
  return -1;
}

// Positions are indexes into the child list, not module counts. With children M1, a panel group,
// M2 and a line, position 0 answers M1 and becomes 2, then 2 answers M2 and becomes -1. Adding or
// removing children between two calls makes a position stale.
CUG* CContainer::GetNextModule(int& position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= m_children.size()) {
    position = -1;
    return nullptr;
  }
  auto* module = dynamic_cast<CUG*>(m_children[static_cast<std::size_t>(position)].get());
  int next = -1;
  for (std::size_t i = static_cast<std::size_t>(position) + 1; i < m_children.size() && next < 0; ++i) {
    if (dynamic_cast<const CUG*>(m_children[i].get()) != nullptr) next = static_cast<int>(i);
  }
  position = next;
  return module;
}

// The answer is a list of its own: a loop over it is not upset when children are added, but it
// does not see them, and a pointer in it lasts only as long as its child.
std::vector<CUG*> CContainer::Modules() const {
  std::vector<CUG*> modules;
  for (const std::unique_ptr<CDocOb>& child : m_children) {
    if (auto* module = dynamic_cast<CUG*>(child.get())) modules.push_back(module);
  }
  return modules;
}

// A visit may take children away (a reload that drops plugs drops their lines): the children
// are those of the start, each visited only while this container still holds it.
void CContainer::VisitAll(NodeVisitor& visitor) {
  visitor.Visit(*this);
  std::vector<CDocOb*> children;
  for (const std::unique_ptr<CDocOb>& child : m_children) children.push_back(child.get());
  for (CDocOb* child : children) {
    // Only addresses are compared, because the child may already be deleted; it is touched only
    // once it is found in the list.
    if (std::none_of(m_children.begin(), m_children.end(),
                     [child](const std::unique_ptr<CDocOb>& held) { return held.get() == child; })) {
      continue;
    }
    // An inner container visits itself first in its own VisitAll, so it is not visited here as
    // well.
    if (auto* inner = dynamic_cast<CContainer*>(child)) {
      inner->VisitAll(visitor);
    } else {
      visitor.Visit(*child);
    }
  }
}

bool CContainer::HasPatchSelectChild() const {
  return std::any_of(m_children.begin(), m_children.end(),
                     [](const std::unique_ptr<CDocOb>& child) { return IsPatchSelect(*child); });
}

bool CContainer::HasPatchSelect() const {
  for (const CContainer* container = this; container != nullptr; container = container->GetParent()) {
    // The children are checked before the option: a container that ignores program changes still
    // offers programs through its own "Patch Select", but the walk does not go on above it.
    if (container->HasPatchSelectChild()) return true;
    if (container->IgnoresProgramChange()) return false;
  }
  return false;
}

// ---- Document object

void CContainer::NotifyTree(int value) {
  for (const std::unique_ptr<CDocOb>& child : m_children) child->NotifyTree(value);
}

DocumentServices* CContainer::GetDocument() const {
  // A document set on this container itself comes first; without one the base class answers.
  return m_document != nullptr ? m_document : CUG_with_patches::GetDocument();
}

void CContainer::OnLoaded() {
  // A line whose end the read could not bind or the plug repair dropped, or one that a damaged
  // project drew between plugs of two kinds, carries nothing. Dropped first, so that a damaged
  // wall of this container's own is told with its repair.
  DropLinesThatJoinNothing();
  CUG_with_patches::OnLoaded();
  if (CPlug2* spare = GetPlug("Spare")) spare->SetHidden(m_plugsHidden);
  // Walking backwards, the lines at the end hear of the load before the modules at the front. A
  // child must not add or remove children of this container in its OnLoaded, as that would
  // invalidate the iterators.
  for (auto child = m_children.rbegin(); child != m_children.rend(); ++child) (*child)->OnLoaded();
}

void CContainer::UpgradeFromVersion(int version) {
  CUG_with_patches::UpgradeFromVersion(version);
  // By index: a step that adds objects here cannot leave the walk on freed storage.
  for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->UpgradeFromVersion(version);
}

Rect CContainer::GetWindowRect(int viewKind) const {
  if (viewKind == view_kind::kPanel) return m_panelWindowRect;
  if (viewKind == view_kind::kStructure) return m_structureWindowRect;
  return {};
}

void CContainer::SetWindowRect(int viewKind, const Rect& rect) {
  (viewKind == view_kind::kPanel ? m_panelWindowRect : m_structureWindowRect) = rect;
  SetDocumentModified();
}

// View kinds are single bits of one mask: with the panel (128) and the structure (256) open it is
// 384, and closing the panel leaves 256.
void CContainer::OnWindowClosed(int viewKind) { m_openWindows &= ~viewKind; }

CVisualOb* CContainer::CreateVisual(int viewKind) {
  if (viewKind != view_kind::kPanel) return CUG_with_patches::CreateVisual(viewKind);
  DocumentVisualFactory* const visuals = GetDocumentVisualFactory();
  // Null means that the container has no visual of its own on the panel.
  if (IgnoresProgramChange() || visuals == nullptr) return nullptr;
  return visuals->CreateControlFrame(*this);
}

void CContainer::BuildWindow(CVisualOb* parent) {
  DocumentVisualFactory* const visuals = GetDocumentVisualFactory();
  if (parent == nullptr || visuals == nullptr) return;
  const int viewKind = visuals->ViewKindOf(*parent);
  // The kind is marked open before the next test, so properties and module windows are recorded
  // too, although nothing is built into them here.
  m_openWindows |= viewKind;
  if (viewKind == view_kind::kProperties || viewKind == view_kind::kModuleWindow) return;
  visuals->BuildContainerWindow(*this, *parent);
}

void CContainer::AddInnerVisuals(CVisualOb& frame) {
  DocumentVisualFactory* const visuals = GetDocumentVisualFactory();
  if (visuals == nullptr) return;
  const int viewKind = visuals->ViewKindOf(frame);
  const bool shown = (ControlsOnPanel() && viewKind == view_kind::kPanel) ||
                     (ControlsOnModule() && viewKind == view_kind::kStructure);
  if (shown) visuals->AddContainerControls(*this, frame);
}

void CContainer::BuildVisual(ModuleFrame& frame) {
  // Only a container whose programs a "Patch Select" chooses shows the program box.
  if (HasPatchSelectChild()) {
    CUG_with_patches::BuildVisual(frame);
  } else {
    // This passes over CUG_with_patches on purpose, since that level adds the program box.
    CUG::BuildVisual(frame);
  }
  if (ControlsOnModule()) AddInnerVisuals(frame.AsVisual());
  // Listeners receive the address of the flag, not its value.
  Notify(notify_code::kContainerOption, &m_plugsHidden);
}

void CContainer::Open() {
  if (DocumentServices* document = GetDocument()) document->OpenWindow(*this, view_kind::kStructure, GetName(), -1);
}

void CContainer::SelectAllExcept(bool selected, CDocOb* except) {
  for (const std::unique_ptr<CDocOb>& child : m_children) {
    // A null `except` matches no child, so every child is then changed.
    if (child.get() != except) child->SetSelected(selected, false);
  }
}

Point CContainer::GetWindowScroll(int viewKind) const {
  if (viewKind == view_kind::kPanel) return m_panelScroll;
  if (viewKind == view_kind::kStructure) return m_structureScroll;
  return {};
}

// Unlike a new window rectangle, a new scroll position does not mark the document modified.
void CContainer::SetWindowScroll(int viewKind, Point position) {
  (viewKind == view_kind::kPanel ? m_panelScroll : m_structureScroll) = position;
}

bool CContainer::IsInSelection() const {
  // The selection of a container being copied ends at its wall.
  if (IsBeingCopied()) return false;
  if (IsSelected()) return true;
  // Anything inside a selected container counts as selected too, at whatever depth, until the
  // climb meets a container being copied.
  return GetParent() != nullptr && GetParent()->IsInSelection();
}

void CContainer::ReopenWindows() {
  if (DocumentServices* document = GetDocument()) {
    // Only the structure and panel bits are looked at; marks left by the other window kinds reopen
    // nothing.
    if ((m_openWindows & view_kind::kStructure) != 0) document->OpenWindow(*this, view_kind::kStructure, GetName(), -1);
    if ((m_openWindows & view_kind::kPanel) != 0) document->OpenWindow(*this, view_kind::kPanel, GetName(), -1);
  }
  for (const std::unique_ptr<CDocOb>& child : m_children) {
    if (auto* container = dynamic_cast<CContainer*>(child.get())) container->ReopenWindows();
  }
}

std::unique_ptr<GenericIterator<generic_parameter>> CContainer::NewParameterIterator() {
  return std::make_unique<DualIterator<generic_parameter>>(std::make_unique<it_parameter_container>(*this),
                                                           CUG_with_patches::NewParameterIterator());
}

bool CContainer::GetFeature(int index, FeatureInfo& info) {
  struct Option {
    const char* name;
    variable_addin<bool, ExtraData_none>* variable;
    int flags;
  };
  // The table is built on each call because it holds the addresses of this object's own variables.
  // The index is the option's identity, and an index outside 0 to 2 answers false with `info`
  // untouched.
  const Option options[] = {{"Controls on Panel", &m_controlsOnPanel, kPanelFeatureFlags},
                            {"Controls on Module", &m_controlsOnModule, kModuleFeatureFlags},
                            {"Ignore Program Change", &m_ignoreProgramChange, kModuleFeatureFlags}};
  if (index < 0 || index >= static_cast<int>(std::size(options))) return false;
  const Option& option = options[index];
  info = FeatureInfo{};
  info.name = option.name;
  info.dataType = feature_type::kBool;
  info.feature = option.variable;
  info.flags = option.flags;
  return true;
}

void CContainer::OnFeatureChanged(generic_variable* feature) {
  // The options are told apart by the address of their variable. The two display options concern
  // the parent, which hears of them; the program option restarts the engine, but only when one is
  // running.
  if (feature == &m_controlsOnPanel || feature == &m_controlsOnModule) {
    if (CContainer* parent = GetParent()) parent->NotifySafe(notify_code::kAppearanceChanged, static_cast<CDocOb*>(this));
  } else if (feature == &m_ignoreProgramChange) {
    ApplicationServices* const application = GetApplication();
    if (application != nullptr && application->IsEngineRunning()) application->RestartEngine();
  }
}

void CContainer::SetSkin(SkinInfo* skin) {
  m_skin = skin;
  const SkinCatalogue* skins = GetSkinCatalogue();
  if (skins != nullptr) {
    const int index = skins->GetSkinIndex(skin);
    // A skin that the catalogue does not know is used all the same, while the stored name stays
    // that of the skin before it.
    if (index >= 0) m_skinName = skins->GetSkinName(index);
  }
  Notify(notify_code::kSkinChanged);
}

void CContainer::SetSkinByName(const std::string& name) {
  // The name is kept even when there is no catalogue to resolve it, in which case the skin pointer
  // is null. Unlike SetSkin, this tells no listener.
  m_skinName = name;
  SkinCatalogue* const skins = GetSkinCatalogue();
  m_skin = skins != nullptr ? skins->GetSkin(name) : nullptr;
}

// ---- Module

void CContainer::ClearEngineObject() {
  CUG_with_patches::ClearEngineObject();
  for (CUG* module : Modules()) module->ClearEngineObject();
}

void CContainer::UpdateEngineTitle() {
  for (CUG* module : Modules()) module->UpdateEngineTitle();
  CUG_with_patches::UpdateEngineTitle();
}

// ---- Programs

void CContainer::NotifyProgramParameters() {
  for (const char* name : {"Program", "Program Name"}) {
    if (generic_parameter* parameter = FindParameter(name, false)) parameter->NotifyValueChanged();
  }
}

void CContainer::SetCurrentProgram(int program) { ChangeProgram(program, 0); }

void CContainer::FollowEngineProgram(int program, std::uint64_t stamp) { ChangeProgram(program, stamp); }

void CContainer::ChangeProgram(int program, std::uint64_t followedStamp, std::uint64_t choiceStamp) {
  program = BoundedProgram(program);
  // The patch back at the document's program before the document followed it away: the modules
  // hear of it all the same, as the host has read what the patch played meanwhile.
  const bool same = program == m_currentProgram;
  // With program 3 current, choosing 3 again ends here. Following the engine to 3 goes on and
  // tells the modules, but skips the program parameters and the final notice, as the number is the
  // same.
  if (same && followedStamp == 0) return;
  m_currentProgram = program;
  // Every notice may reach the host, whose answer may be any call, a program change among them:
  // a newer change made inside one has told every module and the host, and this one stops.
  const std::uint64_t change = ++m_programChanges;
  // Say this change is number 5 and a module's notice makes the host choose another program: the
  // inner call counts 6 and tells all modules, and this one stops at its next test instead of
  // putting the older program back.
  const auto superseded = [this, change] { return m_programChanges != change; };
  m_followedProgramStamp = followedStamp;
  // Three cases: a follow leaves 0, a change handed down by a parent keeps the parent's stamp, and
  // a choice made here takes a new one. Both stamps must be set before the first notice, since
  // modules may read them while they hear of the change.
  m_programChoiceStamp = followedStamp != 0 ? 0 : choiceStamp != 0 ? choiceStamp : NextValueStamp();
  if (!same) NotifyProgramParameters();
  for (CUG* module : Modules()) {
    if (superseded()) return;
    module->OnProgramChange(program);
  }
  if (superseded()) return;
  // Cleared ahead of the last notice, so that its listeners no longer see a change being followed.
  m_followedProgramStamp = 0;
  if (!same) NotifyProgramChanged();
}

void CContainer::ChooseCurrentProgramAgain() {
  const std::uint64_t change = ++m_programChanges;
  m_programChoiceStamp = NextValueStamp();
  for (CUG* module : Modules()) {
    if (m_programChanges != change) return;  // a newer change, made in the host's answer to a notice
    // A control is told to take the live program again before it hears of the change. The number
    // stays the same, so neither the program parameters nor the program notice are sent.
    if (auto* control = dynamic_cast<CControl*>(module)) control->ChooseLiveProgramAgain();
    module->OnProgramChange(m_currentProgram);
  }
}

std::uint64_t CContainer::ProgramChoiceStampOrNow() const {
  // The new stamp is not stored, so m_programChoiceStamp stays 0 until the next choice.
  return m_programChoiceStamp != 0 ? m_programChoiceStamp : NextValueStamp();
}

void CContainer::OnProgramChange(int program) {
  // Part of the parent's change: a choice's modules in here weigh the patch's changes against the
  // same moment as the parent's.
  const CContainer* parent = GetParent();
  // When the parent is itself following the engine, its choice stamp is 0, and ChangeProgram then
  // takes a new stamp for this container.
  if (FollowsProgramChange()) ChangeProgram(program, 0, parent != nullptr ? parent->GetProgramChoiceStamp() : 0);
}

std::string CContainer::GetPatchName(int index) const {
  CheckProgramIndex(index);
  return m_programNames[static_cast<std::size_t>(index)];
}

void CContainer::SetPatchName(int index, const std::string& name) {
  // An index out of range throws before anything is changed. The program parameters show only the
  // current program, so a rename elsewhere is not announced.
  CheckProgramIndex(index);
  m_programNames[static_cast<std::size_t>(index)] = name;
  if (index == m_currentProgram) NotifyProgramParameters();
}

void CContainer::SetProgramName(const std::string& name) {
  m_programNames[static_cast<std::size_t>(m_currentProgram)] = name;
  NotifyProgramChanged();
}

std::string CContainer::GetProgramName() const { return m_programNames[static_cast<std::size_t>(m_currentProgram)]; }

std::int32_t CContainer::GetUniqueId() const {
  const DocumentServices* document = GetDocument();
  // Without a document the text is empty and the code is that of four blanks.
  return MakeFourCharCode(document != nullptr ? document->GetIdText() : std::string());
}

void CContainer::OnMenuCommand(int, int commandId) {
  if (commandId == menu_command::kCopyPrograms) AskProgramCopyRange();
}

void CContainer::CopyPatchToRange(int first, int last) {
  // The name is read before the loop because the current program may lie in the range. With "Lead"
  // at 2 and the range 1 to 3, the names become "(Copy 1) Lead" to "(Copy 3) Lead"; read inside
  // the loop, the third would be "(Copy 3) (Copy 2) Lead".
  const std::string current = GetProgramName();
  int n = 1;
  for (int i = first; i <= last; ++i, ++n) SetPatchName(i, "(Copy " + IntToText(n) + ") " + current);
  // Every value a program holds, those of controls in sub-containers too.
  for (generic_parameter* parameter : CollectParameters()) {
    // Parameters that hold no value per program fail the cast and are passed over.
    if (auto* control = dynamic_cast<PerProgramValues*>(parameter)) control->CopyPatchToRange(first, last);
  }
}

// ---- For the plug-in

std::vector<generic_parameter*> CContainer::CollectParameters() {
  std::vector<generic_parameter*> parameters;
  it_parameter_container walk(*this);
  for (walk.First(); !walk.IsDone(); walk.Next()) parameters.push_back(walk.CurrentItem());
  // An input "Volume", an output "Level" and an input "Cutoff" come out as Cutoff, Volume, Level.
  // The sort must be stable, so that equal names keep their walk order and their numbers. Renaming
  // a parameter can move it and so renumber others.
  std::stable_sort(parameters.begin(), parameters.end(), [](const generic_parameter* a, const generic_parameter* b) {
    if (a->IsOutput() != b->IsOutput()) return !a->IsOutput();
    return a->GetName() < b->GetName();
  });
  return parameters;
}

int CContainer::CountAudioPlugs(int direction) const {
  return static_cast<int>(std::count_if(GetPlugs().begin(), GetPlugs().end(), [direction](const auto& plug) {
    return plug->GetDirection() == direction && plug->GetDataType() == PT_AUDIO && !plug->IsUnconnectedSpare();
  }));
}

CPlug2* CContainer::FindPlugOfKind(int direction, int dataType) const {
  for (const std::unique_ptr<CPlug2>& plug : GetPlugs()) {
    // The first fitting plug in plug order wins. An unconnected spare is passed over, so a
    // container with nothing else of that kind answers null.
    if (plug->GetDirection() == direction && plug->GetDataType() == dataType && !plug->IsUnconnectedSpare()) {
      return plug.get();
    }
  }
  return nullptr;
}

CPlug2* CContainer::FindMidiInputPlug() const { return FindPlugOfKind(DR_IN, PT_MIDI); }

CPlug2* CContainer::FindMidiOutputPlug() const { return FindPlugOfKind(DR_OUT, PT_MIDI); }
