/*
 * Ties a connection line to the plugs at its ends. A line made from two plugs enters itself with
 * both at once; one read from an archive or converted from a CLine only remembers its loaded ends
 * until BindEnds sets the live ones. The destructor takes the line out of its container and its
 * plugs.
 */
#include "document/line.h"

#include "document/container.h"
#include "document/cug.h"
#include "document/document_version.h"
#include "document/legacy_objects.h"
#include "document/plug.h"
#include "platform/archive/archive.h"

const platform::archive::ClassRecord CLine2::kClassRecord = platform::archive::ClassRecord::For<CLine2>("CLine2", 1);

namespace {

constexpr int kFirstVersionWithBase = 37;
constexpr int kFirstVersionWithStoredLineType = 94811;

}  // namespace

CLine2::CLine2() { BindLineType(); }

CLine2::CLine2(CPlug2* a, CPlug2* b) {
  BindLineType();
  const bool aLeads = a->GetDirection() != DR_IN && b->GetDirection() != DR_OUT;
  m_from = aLeads ? a : b;
  m_to = aLeads ? b : a;
  m_from->AddLine(this);
  m_to->AddLine(this);
}

CLine2::CLine2(const CLine& old) : m_loadedFrom(old.GetFromPlug()), m_loadedTo(old.GetToPlug()) { BindLineType(); }

CLine2::~CLine2() {
  if (CContainer* container = GetParent()) container->RemoveObject(this);
  DetachAll(notify_code::kRemoved);
  // The ends are copied and cleared before the plugs are called, so code reached from RemoveLine
  // finds no end on this line. A line with both ends on one plug is removed once.
  CPlug2* const from = m_from;
  CPlug2* const to = m_to;
  m_from = nullptr;
  m_to = nullptr;
  if (from != nullptr) from->RemoveLine(this);
  if (to != nullptr && to != from) to->RemoveLine(this);
}

void CLine2::BindLineType() { BindModuleType("Line"); }

void CLine2::Serialize(platform::archive::Archive& ar) {
  const int version = GetDocumentVersion();
  if (version >= kFirstVersionWithBase) {
    CDocOb::Serialize(ar);
    // Documents from version 37 up to 94810 may leave the type unset after the base fields; the
    // line then binds it itself.
    if (ar.IsLoading() && version < kFirstVersionWithStoredLineType && GetModuleType() == nullptr) BindLineType();
  }
  if (ar.IsLoading()) {
    m_loadedFrom = ar.ReadReference<CPlug2>();
    m_loadedTo = ar.ReadReference<CPlug2>();
  } else {
    ar.WriteObject(m_from);
    ar.WriteObject(m_to);
  }
}

void CLine2::BindEnds(CPlug2* from, CPlug2* to) {
  m_from = from;
  m_to = to;
}

void CLine2::DetachPlug(const CPlug2* plug) {
  // Drops the pointer without touching the plug's own list; the destructor then skips that end.
  if (m_from == plug) m_from = nullptr;
  if (m_to == plug) m_to = nullptr;
}

void CLine2::SetHighlighted() {
  m_highlighted = 1;
  Notify(notify_code::kRectChanged, NotifyValue(view_kind::kStructure));
  Notify(notify_code::kLineHighlight);
}

CVisualOb* CLine2::CreateVisual(int viewKind) {
  DocumentVisualFactory* const visuals = GetDocumentVisualFactory();
  if (viewKind != view_kind::kStructure || visuals == nullptr) return nullptr;
  return visuals->CreateLineWindow(*this);
}

Rect CLine2::GetViewRect(int viewKind) const { return viewKind == view_kind::kStructure ? m_rect : Rect{}; }

void CLine2::SetViewRect(int, const Rect& rect) { m_rect = rect; }

bool CLine2::IsInSelection() const {
  if (GetParent() != nullptr && GetParent()->IsInSelection()) return true;
  // Unless the container is selected, both modules must be; a line lacking an end is then
  // unselected.
  const CUG* from = m_from != nullptr ? m_from->GetOwner() : nullptr;
  const CUG* to = m_to != nullptr ? m_to->GetOwner() : nullptr;
  return from != nullptr && to != nullptr && from->IsInSelection() && to->IsInSelection();
}
