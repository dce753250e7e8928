// Reading a container: its module fields, its children (converting the drawing objects of early
// documents), windows, skin and programs, each behind its version gate; then the connections of
// what was read are bound where both sides agree.

#include <algorithm>
#include <iterator>
#include <optional>
#include <unordered_set>

#include "document/container.h"
#include "document/document_version.h"
#include "document/legacy_objects.h"
#include "document/line.h"
#include "document/plug_io.h"
#include "platform/archive/archive.h"
#include "registry/module_info.h"
#include "registry/module_registry.h"

namespace {

// Version gates of the container's fields.
constexpr int kLastVersionWithGraphicObjects = 9;
constexpr int kLastVersionWithOldLines = 44;
constexpr int kLastVersionWithoutLineLists = 35;
constexpr int kLastVersionWithoutScroll = 27;
constexpr int kLastVersionWithoutOpenWindows = 8;
constexpr int kFirstVersionWithSkinName = 48;
constexpr int kFirstVersionWithPrograms = 50;
constexpr int kLastVersionWithoutPanelRect = 94950;
constexpr int kFirstVersionWithStoredType = 94811;

// An object reference takes at least two bytes.
constexpr std::size_t kSmallestReference = 2;

void FieldPoint(platform::archive::Archive& ar, Point& point) {
  ar.Field(point.x);
  ar.Field(point.y);
}

// A plug of a kind that the connection rules check: not a pass-through plug, whose kind follows
// what it passes (nor a declared one, as a placeholder type declares), and not a plug of a module
// whose type this build lacks.
bool HasKindOfItsOwn(const CPlug2& plug) {
  return dynamic_cast<const CPlugIO2*>(&plug) == nullptr && plug.GetDirection() != DR_CONTAINER_IO &&
         plug.GetOwner() != nullptr && plug.GetOwner()->HasPlugDeclaration(plug.GetPlugIndex());
}

bool IsOnIOModule(const CPlug2& plug) {
  return plug.GetOwner() != nullptr && (plug.GetOwner()->GetTypeFlags() & module_flags::kIoModule) != 0;
}

// The container whose wall the plug is part of: a container's own pass-through plug, or one of
// its IO module's, once a line has reached it; null for any other plug.
CContainer* WallOf(const CPlug2& plug) {
  if (dynamic_cast<const CPlugIO2*>(&plug) == nullptr || plug.GetDirection() == DR_CONTAINER_IO) return nullptr;
  if (plug.GetOwner() == nullptr) return nullptr;
  return IsOnIOModule(plug) ? plug.GetOwner()->GetParent() : dynamic_cast<CContainer*>(plug.GetOwner());
}

// Steps that the walk through walls that store no data type may take; a damaged project can
// join them in a circle.
constexpr int kWallWalkBudget = 1000;

// Whether a wall's stored value is a data type. A wall read from a project older than stored
// data types holds none, and is stored today as 0xFFFF (by undo and the clipboard): read back,
// that must still count as none.
bool NamesDataType(int stored) { return stored >= PT_ENUM && stored <= PT_FLOAT; }

// The data type that a line at the plug must carry: a plug's own, or for a wall the one that
// its outside plug (the container's own) stores, so that both sides of a wall carry one type and
// no input is handed a source of another when the walls dissolve. A wall that stores no data
// type carries what the plug beyond it carries. None for a plug that the rules do not judge: a
// fresh pass-through plug, a plug of a module whose type this build lacks.
std::optional<int> CarriedDataType(const CPlug2& plug, int& budget) {
  if (HasKindOfItsOwn(plug)) return plug.GetDataType();
  if (WallOf(plug) == nullptr) return std::nullopt;
  const CPlug2* const twin = plug.GetTwin();
  const CPlug2& outside = IsOnIOModule(plug) && twin != nullptr ? *twin : plug;
  if (NamesDataType(outside.GetDataType())) return outside.GetDataType();
  const CPlug2* const beyond = twin != nullptr ? twin->GetConnectedPlug() : nullptr;
  if (beyond == nullptr || --budget < 0) return std::nullopt;
  return CarriedDataType(*beyond, budget);
}

// A line without both ends, or one that a damaged project drew between plugs that the
// connection rules never join: two of one direction, of two data types (a wall's included), or a
// GUI link and a plain plug.
bool JoinsNothing(const CLine2& line) {
  const CPlug2* from = line.GetFromPlug();
  const CPlug2* to = line.GetToPlug();
  if (from == nullptr || to == nullptr) return true;
  if (!HasKindOfItsOwn(*from) || !HasKindOfItsOwn(*to)) {
    int budget = kWallWalkBudget;
    const std::optional<int> fromType = CarriedDataType(*from, budget);
    const std::optional<int> toType = CarriedDataType(*to, budget);
    return fromType && toType && *fromType != *toType;
  }
  return from->GetDirection() == to->GetDirection() || from->GetDataType() != to->GetDataType() ||
         from->HasFlag(io_flags::kNoEnginePlug) != to->HasFlag(io_flags::kNoEnginePlug);
}

bool Lists(const CPlug2* plug, const CLine2* line) {
  return plug != nullptr && std::find(plug->GetLines().begin(), plug->GetLines().end(), line) != plug->GetLines().end();
}

}  // namespace

void CContainer::Serialize(platform::archive::Archive& ar) {
  const int version = GetDocumentVersion();
  CUG_with_patches::Serialize(ar);
  std::vector<CLine2*> converted;
  if (ar.IsLoading()) {
    converted = ReadChildren(ar, version).converted;
  } else {
    // Reading puts each module in front and each line at the end, so the modules are written
    // last first: a stored container reads back in the same child order.
    ar.Write(static_cast<std::uint32_t>(m_children.size()));
    const auto firstLine = std::find_if(m_children.begin(), m_children.end(), [](const auto& child) {
      return dynamic_cast<const CLine2*>(child.get()) != nullptr;
    });
    for (auto module = std::make_reverse_iterator(firstLine); module != m_children.rend(); ++module) {
      ar.WriteObject(module->get());
    }
    for (auto line = firstLine; line != m_children.end(); ++line) ar.WriteObject(line->get());
  }
  if (version > kLastVersionWithoutPanelRect) FieldRect(ar, PanelRect());
  FieldRect(ar, m_panelWindowRect);
  FieldRect(ar, m_structureWindowRect);
  if (version > kLastVersionWithoutScroll) {
    FieldPoint(ar, m_panelScroll);
    FieldPoint(ar, m_structureScroll);
  }
  if (version > kLastVersionWithoutOpenWindows) ar.Field(m_openWindows);
  std::string skinName = version >= kFirstVersionWithSkinName ? m_skinName : "default";
  if (version >= kFirstVersionWithSkinName) ar.Text(skinName);
  if (ar.IsLoading()) {
    SetSkinByName(skinName);
    Notify(notify_code::kSkinChanged);
  }
  if (version >= kFirstVersionWithPrograms) {
    std::uint32_t count = static_cast<std::uint32_t>(m_programNames.size());
    ar.Count(count);
    if (ar.IsLoading()) {
      std::vector<std::string> stored(count);
      for (std::string& name : stored) ar.Text(name);
      // Every program operation works on 128 names.
      stored.resize(kProgramCount);
      m_programNames = std::move(stored);
    } else {
      for (std::string& name : m_programNames) ar.Text(name);
    }
    std::int32_t current = m_currentProgram;
    ar.Field(current);
    m_currentProgram = BoundedProgram(current);
  }
  if (version > kLastVersionWithoutPanelRect) {
    std::uint8_t hidden = m_plugsHidden ? 1 : 0;
    ar.Field(hidden);
    m_plugsHidden = hidden != 0;
  }
  if (!ar.IsLoading()) return;
  if (version < kFirstVersionWithStoredType) SetModuleType(ModuleRegistry::Instance().GetModuleInfo("Container"));
  BindReadConnections(version, converted);
}

CContainer::ReadObjects CContainer::ReadChildren(platform::archive::Archive& ar, int version) {
  std::uint32_t count = 0;
  if (version <= kLastVersionWithGraphicObjects) {
    count = ar.ReadCount();
  } else {
    count = ar.Read<std::uint32_t>();
    if (count > ar.Remaining() / kSmallestReference) {
      throw platform::archive::ArchiveException(platform::archive::ArchiveException::Cause::endOfFile, "child count");
    }
  }
  ReadObjects read;
  const auto keep = [this, &read](std::unique_ptr<CDocOb> child) {
    read.kept.push_back(child.get());
    AddChild(std::move(child));
  };
  // A child of another class is refused before it is read: whatever it would own dies with it.
  // The old drawing objects are read at every version; a line of them becomes a CLine2 while
  // lines were stored so, a box a "Panel Group" (whatever list holds it, so that no group of an
  // old panel is lost), and the rest is dropped.
  const bool oldLines = version <= kLastVersionWithOldLines;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::unique_ptr<platform::archive::CObject> object = ar.ReadOwnedOfKinds<CDocOb, CGraphicObject>();
    auto* old = oldLines ? dynamic_cast<CLine*>(object.get()) : nullptr;
    auto* box = dynamic_cast<CPanelBox*>(object.get());
    if (old != nullptr) {
      auto line = std::make_unique<CLine2>(*old);
      read.converted.push_back(line.get());
      keep(std::move(line));
    } else if (box != nullptr) {
      if (std::unique_ptr<CDocOb> group = CreateByName("Panel Group")) {
        group->SetName(box->GetText());
        group->SetViewRect(view_kind::kPanel, box->GetRect());
        keep(std::move(group));
      }
    } else if (dynamic_cast<CDocOb*>(object.get()) != nullptr) {
      keep(std::unique_ptr<CDocOb>(static_cast<CDocOb*>(object.release())));
      if (auto* module = dynamic_cast<CUG*>(read.kept.back())) module->RepairPlugList();
    }
    // What is converted dies here; a later reference to it is then an archive error.
    if (object != nullptr) ar.ForgetObject(object.get());
  }
  return read;
}

void CContainer::BindReadConnections(int version, const std::vector<CLine2*>& converted) {
  // Only what this container holds is known to be alive: an end or a twin that an archive names
  // may be an object that nobody kept.
  std::unordered_set<const CLine2*> lines;
  for (const std::unique_ptr<CDocOb>& child : m_children) {
    if (const auto* line = dynamic_cast<const CLine2*>(child.get())) lines.insert(line);
  }
  std::unordered_set<const CPlug2*> plugs;
  std::unordered_set<const CPlugIO2*> passThroughPlugs;
  for (CUG* module : Modules()) {
    for (const std::unique_ptr<CPlug2>& plug : module->GetPlugs()) {
      plugs.insert(plug.get());
      if (const auto* io = dynamic_cast<const CPlugIO2*>(plug.get())) passThroughPlugs.insert(io);
    }
  }
  const auto held = [&plugs](CPlug2* plug) { return plugs.contains(plug) ? plug : nullptr; };

  // A plug keeps, in its stored order, the lines of this container that name it as an end.
  for (CUG* module : Modules()) {
    for (const std::unique_ptr<CPlug2>& plug : module->GetPlugs()) {
      for (CLine2* line : plug->GetLoadedLines()) {
        if (lines.contains(line) && (line->GetLoadedFromPlug() == plug.get() || line->GetLoadedToPlug() == plug.get())) {
          plug->BindLoadedLine(line);
        }
      }
      plug->ForgetLoadedLines();
    }
  }
  // A line keeps the ends that list it. Without stored line lists, and for converted lines, the
  // ends are taken as they are and learn of the line.
  const bool fromEnds = version <= kLastVersionWithoutLineLists;
  for (const std::unique_ptr<CDocOb>& child : m_children) {
    auto* line = dynamic_cast<CLine2*>(child.get());
    if (line == nullptr) continue;
    CPlug2* from = held(line->GetLoadedFromPlug());
    CPlug2* to = held(line->GetLoadedToPlug());
    if (fromEnds || std::find(converted.begin(), converted.end(), line) != converted.end()) {
      for (CPlug2* end : {from, to}) {
        if (end != nullptr) end->BindLoadedLine(line);
      }
    } else {
      if (!Lists(from, line)) from = nullptr;
      if (!Lists(to, line)) to = nullptr;
    }
    line->BindEnds(from, to);
  }
  // The container's own pass-through plugs and the plugs of its children that name each other.
  for (const std::unique_ptr<CPlug2>& plug : GetPlugs()) {
    auto* outside = dynamic_cast<CPlugIO2*>(plug.get());
    if (outside == nullptr || outside->GetTwin() != nullptr) continue;
    CPlugIO2* const inside = outside->GetLoadedTwin();
    if (passThroughPlugs.contains(inside) && inside->GetLoadedTwin() == outside && inside->GetTwin() == nullptr) {
      CPlugIO2::BindTwins(*outside, *inside);
    }
  }
}

void CContainer::DropLinesThatJoinNothing() {
  std::vector<const CDocOb*> dropping;
  for (const std::unique_ptr<CDocOb>& child : m_children) {
    const auto* line = dynamic_cast<const CLine2*>(child.get());
    if (line == nullptr || !JoinsNothing(*line)) continue;
    dropping.push_back(line);
    // A wall that a line crossed with another type was damaged: its container tells.
    for (const CPlug2* end : {line->GetFromPlug(), line->GetToPlug()}) {
      if (CContainer* wall = end != nullptr ? WallOf(*end) : nullptr) wall->MarkPlugListRepaired();
    }
  }
  // Dropping one may drop a spare (and the spare its lines), so each is looked up again.
  for (const CDocOb* line : dropping) {
    const std::unique_ptr<CDocOb> dropped = TakeChild(line);
  }
}
