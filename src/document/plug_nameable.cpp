/*
 * Stores a plug's own name and spreads each change to listeners, the owner, the document and the
 * twin.
 */
#include "document/plug_nameable.h"

#include "document/cug.h"
#include "platform/archive/archive.h"

const platform::archive::ClassRecord CPlugNameable::kClassRecord =
    platform::archive::ClassRecord::For<CPlugNameable>("CPlugNameable", 1);

CPlugNameable::CPlugNameable(CUG* owner, int plugIndex, std::string value, std::string name)
    : CPlug2(owner, plugIndex, std::move(value)), m_name(std::move(name)) {}

void CPlugNameable::Serialize(platform::archive::Archive& ar) {
  CPlug2::Serialize(ar);
  ar.Text(m_name);
}

void CPlugNameable::SetName(const std::string& name) {
  // Ends the exchange between twins: the twin passes the name back, finds it already stored here
  // and the calls stop.
  if (name == m_name) return;
  m_name = name;
  std::string told = name;
  Notify(notify_code::kNameChanged, &told);
  if (CUG* owner = GetOwner()) owner->OnPlugRenamed(this);
  MarkDocumentModified();
  if (CPlug2* twin = GetTwin()) twin->SetName(name);
}
