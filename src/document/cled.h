#pragma once
// The document class of "obs1", an old indicator type: a plain module that stores a record of
// four 32-bit ints after its own fields. The record is read and written back unchanged; nothing
// else uses it.

#include <array>
#include <cstdint>

#include "document/cug.h"

class CLED : public CUG {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "CLED", schema 1

  explicit CLED(Module_Info* type = nullptr) : CUG(type) {}

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // CUG's fields, then the record (16 bytes).
  void Serialize(platform::archive::Archive& ar) override;

  const std::array<std::int32_t, 4>& GetRecord() const { return m_record; }

 private:
  std::array<std::int32_t, 4> m_record{};
};
