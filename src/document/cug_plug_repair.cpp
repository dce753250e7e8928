// Matching a read module's plugs to its type's declarations, so that a damaged plug list can
// neither shift the plugs nor leave a declaration without one.

#include <algorithm>
#include <vector>

#include "document/cug.h"
#include "document/plug.h"
#include "document/plug_feature.h"
#include "platform/os/messages.h"
#include "registry/module_info.h"

namespace {

// Made by the module from the declaration, a plug reads direction and type from it; a plug of
// another class (a pass-through or feature plug, say) stored at a plain declaration does not.
bool FitsDeclaration(const CPlug2& plug, const InterfaceObject& declaration) {
  return plug.GetDirection() == declaration.GetDirection() && plug.GetDataType() == declaration.GetDatatype();
}

}  // namespace

bool CUG::RepairPlugList() {
  const Module_Info* type = GetModuleType();
  if (type == nullptr) return false;
  const std::vector<InterfaceObject>& declarations = type->GetPlugDeclarations();
  std::vector<bool> held(declarations.size(), false);
  std::vector<CPlug2*> dropped;
  for (const std::unique_ptr<CPlug2>& plug : m_plugs) {
    // Feature plugs count features, not declarations.
    if (dynamic_cast<const CPlugFeature*>(plug.get()) != nullptr) continue;
    const int index = plug->GetPlugIndex();
    if (!HasPlugDeclaration(index)) {
      dropped.push_back(plug.get());
      continue;
    }
    if (IsSpareDeclaration(index)) continue;
    const auto declaration = static_cast<std::size_t>(index);
    if (held[declaration] || !FitsDeclaration(*plug, declarations[declaration])) {
      dropped.push_back(plug.get());
      continue;
    }
    held[declaration] = true;
  }
  // The new plugs are made before any is dropped: none may take the address of a dropped plug,
  // which the archive's references still name.
  bool made = false;
  for (std::size_t i = 0; i < declarations.size(); ++i) {
    if (held[i] || IsSpareDeclaration(static_cast<int>(i))) continue;
    AddPlug(CreatePlug(static_cast<int>(i), declarations[i]));
    made = true;
  }
  for (CPlug2* plug : dropped) {
    if (CPlug2* twin = plug->GetTwin()) {
      plug->ClearTwin();
      twin->ClearTwin();
    }
    const auto entry = std::find_if(m_plugs.begin(), m_plugs.end(), [plug](const auto& own) { return own.get() == plug; });
    m_droppedPlugs.push_back(std::move(*entry));
    m_plugs.erase(entry);
  }
  // Only what was dropped tells of damage: a module of an older project may lack plugs that
  // its type has gained since.
  m_plugListRepaired = m_plugListRepaired || !dropped.empty();
  return made || !dropped.empty();
}

void CUG::ReportPlugListRepair() {
  // The dropped plugs outlive the read, whose references to them must not dangle.
  m_droppedPlugs.clear();
  if (!m_plugListRepaired) return;
  m_plugListRepaired = false;
  platform::os::ShowMessage(GetName() + " : damaged plug list repaired");
}
