/*
 * Reads the drawing objects of early documents field by field. The order of the calls is the
 * archive's layout, so the derived classes run CGraphicObject::Serialize before their own fields.
 */
#include "document/legacy_objects.h"

#include "document/container.h"
#include "document/doc_ob.h"
#include "document/document_version.h"
#include "document/plug.h"
#include "platform/archive/archive.h"

const platform::archive::ClassRecord CGraphicObject::kClassRecord =
    platform::archive::ClassRecord::For<CGraphicObject>("CGraphicObject", 1);
const platform::archive::ClassRecord CLine::kClassRecord = platform::archive::ClassRecord::For<CLine>("CLine", 1);
const platform::archive::ClassRecord CPanelBox::kClassRecord =
    platform::archive::ClassRecord::For<CPanelBox>("CPanelBox", 1);

namespace {

constexpr int kFirstVersionWithLegacyType = 8;

}  // namespace

void CGraphicObject::Serialize(platform::archive::Archive& ar) {
  // Documents before version 8 hold no such number, and the member keeps -1.
  if (GetDocumentVersion() >= kFirstVersionWithLegacyType) ar.Field(m_legacyTypeNumber);
  CContainer* oldParent = nullptr;
  // Read into a local and dropped, only to reach the rectangle that follows.
  ar.Reference(oldParent);
  FieldRect(ar, m_rect);
}

void CLine::Serialize(platform::archive::Archive& ar) {
  CGraphicObject::Serialize(ar);
  ar.Reference(m_from);
  ar.Reference(m_to);
}

void CPanelBox::Serialize(platform::archive::Archive& ar) {
  CGraphicObject::Serialize(ar);
  ar.Text(m_text);
}
