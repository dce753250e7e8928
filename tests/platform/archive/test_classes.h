#pragma once
// Serializable classes for the archive's tests and fuzz target.
//
// TestNode  ("TestNode", schema 1): int32 value, text name, a count and that many owned
//           objects, then one object reference (peer).
// TestLeaf  ("TestLeaf", schema 1): double level, byte flag, uint32 size and that many bytes.
// TestContainer ("CContainer", schema 95, versionable): int32 value.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive/archive.h"

namespace archive_test {

using platform::archive::Archive;
using platform::archive::ArchiveException;
using platform::archive::ClassRecord;
using platform::archive::CObject;

// Every test object alive, so that tests see leaks and double deletes.
class Counted {
 public:
  Counted() { ++alive; }
  Counted(const Counted&) { ++alive; }
  ~Counted() { --alive; }
  static inline int alive = 0;
};

class TestNode : public CObject, public Counted {
 public:
  static const ClassRecord kClassRecord;
  const ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  void Serialize(Archive& ar) override;

  std::int32_t value = 0;
  std::string name;
  std::vector<std::unique_ptr<CObject>> children;
  CObject* peer = nullptr;
};

class TestLeaf : public CObject, public Counted {
 public:
  static const ClassRecord kClassRecord;
  const ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  void Serialize(Archive& ar) override;

  double level = 0.0;
  std::uint8_t flag = 0;
  std::vector<std::uint8_t> data;
};

class TestContainer : public CObject, public Counted {
 public:
  static const ClassRecord kClassRecord;
  const ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  void Serialize(Archive& ar) override { ar.Field(value); }

  std::int32_t value = 0;
};

}  // namespace archive_test
