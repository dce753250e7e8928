/*
 * Compares the registered class records with the expected table in both directions and collects
 * one text line for each difference. The first pass walks the table to catch missing or differing
 * records; the second walks the registrations to catch names that the table lacks.
 */
#include "registry/class_record_catalogue.h"

#include <algorithm>

#include "platform/archive/class_record.h"
#include "platform/os/numbers.h"

namespace {

using platform::archive::ClassRecord;

std::string Describe(std::uint16_t schema, bool versionable) {
  return "schema " + platform::os::FormatInt(schema) + (versionable ? " versionable" : "");
}

}  // namespace

std::vector<std::string> ClassRecordMismatches() {
  std::vector<std::string> mismatches;
  for (const ExpectedClassRecord& expected : kExpectedClassRecords) {
    const ClassRecord* record = ClassRecord::Find(expected.name);
    if (record == nullptr) {
      mismatches.push_back("missing " + std::string(expected.name));
    } else if (record->Schema() != expected.schema ||
               record->IsVersionable() != expected.versionable) {
      // If CPlug2 were registered with schema 1 and no flag, the line would read "CPlug2: schema
      // 1, not schema 2 versionable".
      mismatches.push_back(std::string(expected.name) + ": " +
                           Describe(record->Schema(), record->IsVersionable()) + ", not " +
                           Describe(expected.schema, expected.versionable));
    }
  }
  // The first pass looks up only expected names, so a surplus record shows up only here.
  for (const ClassRecord* record : ClassRecord::Registered()) {
    const bool known = std::any_of(
        kExpectedClassRecords.begin(), kExpectedClassRecords.end(),
        [record](const ExpectedClassRecord& expected) { return expected.name == record->Name(); });
    if (!known) mismatches.push_back("unknown " + record->Name());
  }
  return mismatches;
}
