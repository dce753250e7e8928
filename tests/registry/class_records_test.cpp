// The class records registered in the process against those the document format knows.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/archive/class_record.h"
#include "registry/class_record_catalogue.h"

namespace {

using platform::archive::Archive;
using platform::archive::ClassRecord;
using platform::archive::CObject;

// A class that only lends its factory to records; no archive reads it.
struct StandIn : CObject {
  const ClassRecord& GetRuntimeClass() const override { throw std::logic_error("not read"); }
  void Serialize(Archive&) override {}
};

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ClassRecords, NoDocumentClassIsRegisteredHereYet) {
  const std::vector<std::string> mismatches = ClassRecordMismatches();
  // With nothing registered, each expected record gives one line. ASSERT also protects front and
  // back below, which need a list that is not empty.
  ASSERT_EQ(mismatches.size(), kExpectedClassRecords.size());
  EXPECT_EQ(mismatches.front(), "missing CAnimBitmap");
  EXPECT_EQ(mismatches.back(), "missing ui_system_command");
}

TEST(ClassRecords, SchemasAndUnknownClassesAreReported) {
  // Built with the expected schema and versionable flag, this record removes its "missing" line.
  // The next swaps its "missing" line for a schema line, and the third adds an "unknown" line, so
  // the total stays the same: 79 - 1 + 1 = 79.
  const ClassRecord container = ClassRecord::For<StandIn>("CContainer", 95, true);
  const ClassRecord plug = ClassRecord::For<StandIn>("CPlug2", 1);
  const ClassRecord unknown = ClassRecord::For<StandIn>("CNoSuchClass", 1);
  const std::vector<std::string> mismatches = ClassRecordMismatches();
  EXPECT_FALSE(Contains(mismatches, "missing CContainer"));
  EXPECT_TRUE(Contains(mismatches, "CPlug2: schema 1, not schema 2 versionable"));
  EXPECT_TRUE(Contains(mismatches, "unknown CNoSuchClass"));
  EXPECT_EQ(mismatches.size(), kExpectedClassRecords.size());  // 77 missing, 2 wrong
}

}  // namespace
