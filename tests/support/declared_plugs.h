// A module type's plug declarations checked against its table, row by row.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/interface_object.h"
#include "engine/ug_base.h"

namespace engine_test {

struct PlugRow {
  const char* name;
  plug_direction direction;
  plug_datatype datatype;
  const char* default_text;
  const char* list;
  int flags;
  const char* description;
};

// EXPECT checks go on after a mismatch, so one run reports each field that differs.
inline void ExpectPlug(const InterfaceObject& declared, const PlugRow& row) {
  EXPECT_EQ(declared.GetName(), row.name);
  EXPECT_EQ(declared.GetDirection(), row.direction);
  EXPECT_EQ(declared.GetDatatype(), row.datatype);
  EXPECT_EQ(declared.GetDefault(), row.default_text);
  EXPECT_EQ(declared.GetList(), row.list);
  EXPECT_EQ(declared.GetFlags(), row.flags);
  EXPECT_EQ(declared.GetDescription(), row.description);
}

// The rows must stand in declaration order, since declaration i is compared with row i.
inline void ExpectDeclarations(ug_base& module, const std::vector<PlugRow>& rows) {
  std::vector<InterfaceObject> declared;
  module.DeclarePlugs(declared);
  // ASSERT_EQ leaves the function when the counts differ, which keeps declared[i] below in range.
  ASSERT_EQ(declared.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Puts the row's name into failures raised inside ExpectPlug, which would not tell which plug
    // differs.
    SCOPED_TRACE(rows[i].name);
    ExpectPlug(declared[i], rows[i]);
  }
}

}  // namespace engine_test
