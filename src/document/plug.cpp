#include "document/plug.h"

#include "document/cug.h"
#include "document/visual_factory.h"

namespace {

DeclaredPlugFactory g_declaredPlugFactory = nullptr;

}  // namespace

const InterfaceObject& MissingPlugDeclaration() {
  static const InterfaceObject declaration(nullptr, "", DR_IN, PT_TEXT, "", "", 0, "");
  return declaration;
}

CPlug2::CPlug2(CUG* owner, int plugIndex, std::string value)
    : m_plugIndex(plugIndex), m_owner(owner), m_value(std::move(value)) {}

const InterfaceObject& CPlug2::GetDeclaration() const {
  return m_owner != nullptr ? m_owner->GetPlugDeclaration(m_plugIndex) : MissingPlugDeclaration();
}

int CPlug2::GetDirection() const { return GetDeclaration().GetDirection(); }

int CPlug2::GetDataType() const { return GetDeclaration().GetDatatype(); }

int CPlug2::GetFlags() const { return GetDeclaration().GetFlags(); }

std::string CPlug2::GetName() const { return GetDeclaration().GetName(); }

std::string CPlug2::GetHint() const { return GetDeclaration().GetDescription(); }

bool CPlug2::IsUnconnectedSpare() const {
  if (!HasFlag(io_flags::kAutoDuplicate) || GetLineCount() != 0) return false;
  const CPlug2* twin = GetTwin();
  return twin == nullptr || twin->GetLineCount() == 0;
}

bool CPlug2::UsesOwnValue() const {
  const int direction = GetDirection();
  if (direction == DR_IN || direction == DR_PARAMETER) return CountEnabledLines() == 0;
  return direction == DR_OUT && HasFlag(io_flags::kOwnValue);
}

bool CPlug2::HasAutoList() const {
  if (GetDataType() != PT_ENUM) return false;
  if (HasFlag(io_flags::kNoEnginePlug)) return HasFlag(document_plug_flags::kAutomaticFeatureList);
  return GetDeclaration().GetList() == "{AUTO}";
}

CVisualOb* CPlug2::CreateVisual(int viewKind) {
  DocumentVisualFactory* const visuals = GetDocumentVisualFactory();
  if (viewKind != view_kind::kStructure || visuals == nullptr) return nullptr;
  return visuals->CreatePlugWindow(*this);
}

DeclaredPlugKind KindOfDeclaredPlug(const InterfaceObject& declaration) {
  if (declaration.GetDirection() == DR_CONTAINER_IO) return DeclaredPlugKind::containerIo;
  if ((declaration.GetFlags() & document_plug_flags::kNameable) != 0) return DeclaredPlugKind::nameable;
  return DeclaredPlugKind::plain;
}

void SetDeclaredPlugFactory(DeclaredPlugFactory factory) { g_declaredPlugFactory = factory; }

DeclaredPlugFactory GetDeclaredPlugFactory() { return g_declaredPlugFactory; }
