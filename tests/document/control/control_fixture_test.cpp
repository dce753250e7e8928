// A control read from hand-made archive bytes, laid out field by field as the control stores
// them (its module part, then the parameter id, a value count, the values, the panel rectangle
// and the hint), independent of Serialize; the version gates; and damaged counts.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "control_test_types.h"
#include "document/document_version.h"
#include "platform/archive/fixture_bytes.h"

namespace control_test {
namespace {

using archive_test::Bytes;
using platform::archive::Archive;
using platform::archive::ArchiveException;

// Writes a control's stored form by hand, reads it back under a chosen document version and checks
// the fields. ModulePart and PanelAndHint supply the bytes around the id and values that each test
// adds, and leave out what an older version did not store. ReadTagged lets the archive create the
// control, while ReadBare fills one that the test has already given a data type. Both require
// every byte to be consumed and call OnLoaded only after the read. The last test goes the other
// way and checks that a control written by the archive reads back.
constexpr int kCurrent = 95163;

// The module part as a control of that version stores it, with one plug, "Ignore Program
// Change" = "0". With a class tag (a new class, index 1) for the whole object, or bare for
// Serialize on an object made by the test; the plug's class then takes the first index.
Bytes ModulePart(int version, bool tagged) {
  Bytes bytes;
  if (tagged) bytes.NewClass(1, "CControl");
  // The module type is stored as a name from version 79 and as a number from 37 to 78. Below 37
  // nothing is written for it.
  if (version >= 79) {
    bytes.ShortText(kControlType);
  } else if (version >= 37) {
    bytes.I32(kControlLegacyNumber);
  }
  bytes.U16(1).NewClass(2, "CPlug2").U16(kIgnorePlugIndex).ShortText("0");
  if (version >= 36) bytes.U16(0);  // no lines
  bytes.ShortText("Cutoff").U16(0);
  // The structure view's rectangle: left 1, top 2, right 101, bottom 52. It is stored from version
  // 37 on.
  if (version >= 37) bytes.I32(1).I32(2).I32(101).I32(52);
  return bytes;
}

// The panel rectangle is present at every version, whereas the hint follows it only from version
// 61.
Bytes PanelAndHint(int version) {
  Bytes bytes;
  bytes.I32(10).I32(20).I32(60).I32(140);
  if (version >= 61) bytes.ShortText("Filter cut-off");
  return bytes;
}

std::unique_ptr<CControl> ReadTagged(int version, const Bytes& bytes) {
  // The version has to be in force during the read, because the gates depend on it; the scope ends
  // with the function.
  const DocumentVersionScope scope(version);
  Archive ar = Archive::Loading(bytes.Data());
  std::unique_ptr<CControl> control = ar.ReadOwned<CControl>();
  EXPECT_EQ(ar.Remaining(), 0u);
  // A null result is passed on without the call, so that the test's own assertion reports it.
  if (control != nullptr) control->OnLoaded();
  return control;
}

// Reads into a control of the data type made by the test, as a control type's own record would.
void ReadBare(CControl& control, int version, const Bytes& bytes) {
  const DocumentVersionScope scope(version);
  Archive ar = Archive::Loading(bytes.Data());
  control.Serialize(ar);
  EXPECT_EQ(ar.Remaining(), 0u);
  control.OnLoaded();
}

// Cuts the record at every length from 0 to one byte short of the whole, with a new archive each
// time, and expects an archive error. The bytes must start with the class tag, since the archive
// creates the object itself.
void ExpectEveryPrefixFails(int version, const Bytes& bytes) {
  const DocumentVersionScope scope(version);
  for (std::size_t length = 0; length < bytes.Data().size(); ++length) {
    Archive ar = Archive::Loading(std::span(bytes.Data().data(), length));
    EXPECT_THROW(ar.ReadOwned<CControl>(), ArchiveException) << "version " << version << " cut at " << length;
  }
}

TEST(ControlFixtureTest, CurrentVersionReadsEveryFieldAndSpreadsOneValue) {
  // One stored value stands for all programs: a count of 1 and the value 2.5 must give 2.5 in each
  // of the 128.
  const Bytes bytes = ModulePart(kCurrent, true).I32(17).U32(1).F64(2.5).Append(PanelAndHint(kCurrent));
  const std::unique_ptr<CControl> control = ReadTagged(kCurrent, bytes);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetModuleType(), &ControlType(kControlType));
  EXPECT_EQ(control->GetName(), "Cutoff");
  EXPECT_EQ(control->GetPatchCount(), 128);
  EXPECT_EQ(control->GetId(), 17);
  EXPECT_TRUE(control->WasSingleValueLoaded());
  for (int program = 0; program < CControl::kPatchCount; ++program) {
    ASSERT_EQ(control->GetPatchFloatValue(program), 2.5) << program;
  }
  EXPECT_EQ(control->GetViewRect(view_kind::kPanel), (Rect{10, 20, 60, 140}));
  EXPECT_EQ(control->GetViewRect(view_kind::kStructure), (Rect{1, 2, 101, 52}));
  EXPECT_EQ(control->GetHint(), "Filter cut-off");
  EXPECT_EQ(control->FindParameter("Hint", false)->GetValueText(), "Filter cut-off");
  ExpectEveryPrefixFails(kCurrent, bytes);
}

// The cases sit on both sides of each gate: the id at 83 and 84, the hint at 60 and 61, the values
// at 18 and 19. A field that is not stored must keep its default: 0 for the id and values, empty
// for the hint.
TEST(ControlFixtureTest, VersionGates) {
  const struct {
    int version;
    bool id;
    bool values;
    bool hint;
  } cases[] = {{84, true, true, true}, {83, false, true, true}, {61, false, true, true},
               {60, false, true, false}, {19, false, true, false}, {18, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version));
    Bytes bytes = ModulePart(c.version, true);
    if (c.id) bytes.I32(5);
    if (c.values) {
      // With two values, program 0 takes 1.5, program 1 takes 3.0 and program 2 stays at 0.
      bytes.U32(2).F64(1.5).F64(3.0);
    }
    bytes.Append(PanelAndHint(c.version));
    const std::unique_ptr<CControl> control = ReadTagged(c.version, bytes);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetId(), c.id ? 5 : 0);
    EXPECT_EQ(control->GetPatchFloatValue(1), c.values ? 3.0 : 0.0);
    EXPECT_EQ(control->GetPatchFloatValue(2), 0.0) << "two values are not one to spread";
    EXPECT_EQ(control->GetViewRect(view_kind::kPanel), (Rect{10, 20, 60, 140}));
    EXPECT_EQ(control->GetHint(), c.hint ? "Filter cut-off" : "");
    ExpectEveryPrefixFails(c.version, bytes);
  }
}

TEST(ControlFixtureTest, MoreStoredValuesThanProgramsAreReadPastNotWritten) {
  CControl control(&ControlType(kControlType));
  // The data type decides how the values are read, so it is set before the read. That is why the
  // record is bare: the archive does not create the object.
  control.SetDatatype(CControl::kInteger);
  Bytes bytes = ModulePart(kCurrent, false).I32(0).U32(130);
  // Stores 1000 to 1129. Programs 0 to 127 take 1000 to 1127, and the last two values must still
  // be consumed, or the panel rectangle would be read from the wrong place.
  for (int i = 0; i < 130; ++i) bytes.I32(1000 + i);
  bytes.Append(PanelAndHint(kCurrent));
  ReadBare(control, kCurrent, bytes);
  EXPECT_EQ(control.GetPatchIntValue(0), 1000);
  EXPECT_EQ(control.GetPatchIntValue(127), 1127);
  EXPECT_EQ(control.GetHint(), "Filter cut-off") << "the fields after the values are where they belong";
}

TEST(ControlFixtureTest, AShortTextArrayLeavesTheOtherProgramsEmpty) {
  const struct {
    std::uint32_t count;
    std::uint16_t texts;
    const char* program127;
  } cases[] = {{3, 3, ""}, {1, 1, "only"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texts);
    CControl control(&ControlType(kControlType));
    control.SetDatatype(CControl::kText);
    // Text values carry two counts, the 32-bit value count and then the 16-bit count of the text
    // array itself.
    Bytes bytes = ModulePart(kCurrent, false).I32(0).U32(c.count).U16(c.texts).ShortText("only");
    for (int i = 1; i < c.texts; ++i) bytes.ShortText("more");
    bytes.Append(PanelAndHint(kCurrent));
    ReadBare(control, kCurrent, bytes);
    EXPECT_EQ(control.GetPatchValueText(0), "only");
    EXPECT_EQ(control.GetPatchValueText(127), c.program127);
    // Even after a short array the last program must accept a value, so there has to be room for
    // all 128.
    control.SetPatchValueText(127, "set");
    EXPECT_EQ(control.GetPatchValueText(127), "set");
  }
}

TEST(ControlFixtureTest, ACountBeyondTheDataIsAnArchiveError) {
  for (const int dataType : {CControl::kInteger, CControl::kDouble}) {
    CControl control(&ControlType(kControlType));
    control.SetDatatype(dataType);
    // The count claims 4,294,967,295 values with a single integer, the rectangle and the hint
    // behind it. Reading must end in an archive error for both value widths.
    const Bytes bytes = ModulePart(kCurrent, false).I32(0).U32(0xFFFFFFFFu).I32(1).Append(PanelAndHint(kCurrent));
    const DocumentVersionScope scope(kCurrent);
    Archive ar = Archive::Loading(bytes.Data());
    EXPECT_THROW(control.Serialize(ar), ArchiveException) << dataType;
  }
}

TEST(ControlFixtureTest, StoredControlReadsBack) {
  CControl stored(&ControlType(kControlType));
  stored.SetName("Stored");
  stored.SetPatchFloatValue(4, 0.75);
  stored.SetHint("a hint");
  stored.SetViewRect(view_kind::kPanel, {1, 2, 3, 4});
  Archive out = Archive::Storing();
  CControl* const pointer = &stored;
  // Writing through a pointer stores the class along with the fields, which is what lets ReadOwned
  // create the control again.
  out.WriteObject(pointer);
  const std::vector<std::uint8_t> bytes = out.TakeBytes();
  Archive in = Archive::Loading(bytes);
  const std::unique_ptr<CControl> read = in.ReadOwned<CControl>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(read->GetName(), "Stored");
  EXPECT_EQ(read->GetPatchFloatValue(4), 0.75);
  // Program 5 stays at 0 beside the 0.75 of program 4, so differing values are not stored as one
  // and spread.
  EXPECT_EQ(read->GetPatchFloatValue(5), 0.0);
  EXPECT_EQ(read->GetHint(), "a hint");
  EXPECT_EQ(read->GetViewRect(view_kind::kPanel), (Rect{1, 2, 3, 4}));
}

}  // namespace
}  // namespace control_test
