/*
 * Registers the class and uses one Serialize for both directions, so field order is the stored
 * format.
 */
#include "document/cled.h"

#include "platform/archive/archive.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord CLED::kClassRecord = platform::archive::ClassRecord::For<CLED>("CLED", 1);

OV_DOCUMENT_CLASS(CLED);

void CLED::Serialize(platform::archive::Archive& ar) {
  CUG::Serialize(ar);
  for (std::int32_t& value : m_record) ar.Field(value);
}
