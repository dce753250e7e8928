/*
 * Keeps one shared list of class records, through which a stored class name leads to a factory.
 * Records add themselves when constructed and remove themselves when destroyed, and the lookups
 * read the same vector under the same mutex.
 */
#include "platform/archive/class_record.h"

#include <algorithm>
#include <mutex>

namespace platform::archive {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<const ClassRecord*> records;
};

// Made by the first record that registers, so it outlives every record.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

ClassRecord::ClassRecord(std::string_view name, std::uint16_t schema, bool versionable,
                         Factory factory, const std::type_info& type)
    : m_name(name), m_schema(schema), m_versionable(versionable), m_factory(factory), m_type(type) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  // The address stays good for the record's whole life: records cannot be copied, and For builds
  // its result directly in the static object.
  registry.records.push_back(this);
}

ClassRecord::~ClassRecord() {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  std::erase(registry.records, this);
}

const ClassRecord* ClassRecord::Find(std::string_view name) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  const auto found = std::find_if(registry.records.begin(), registry.records.end(),
                                  [name](const ClassRecord* record) { return record->Name() == name; });
  return found == registry.records.end() ? nullptr : *found;
}

// Returns a copy, so the caller walks it without holding the lock; the pointers in it last only as
// long as their records.
std::vector<const ClassRecord*> ClassRecord::Registered() {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  return registry.records;
}

}  // namespace platform::archive
