// Hand-written archive bytes of the panel's objects, field by field, for their archive tests.
#pragma once

#include "engine/engine_types.h"
#include "platform/archive/fixture_bytes.h"

namespace panel_test {

// A feature plug as stored: the plug part (index -1, the value, no lines), then direction,
// data type, feature index, name, default text and flags. A CPlugFeature3 adds its relay byte.
inline archive_test::Bytes FeaturePlug(const char* value, int dataType, int index, const char* name,
                                       int direction = DR_IN, const char* defaultText = "") {
  return archive_test::Bytes()
      .U16(0xFFFF)
      .ShortText(value)
      .U16(0)
      .I32(direction)
      .I32(dataType)
      .I32(index)
      .ShortText(name)
      .ShortText(defaultText)
      .I32(0);
}

// The module part of a type without plugs (the title, not disabled, the structure rect (0, 0,
// 20, 20)).
inline archive_test::Bytes Module(const char* type, const char* title) {
  return archive_test::Bytes().ShortText(type).U16(0).ShortText(title).U16(0).I32(0).I32(0).I32(20).I32(20);
}

}  // namespace panel_test
