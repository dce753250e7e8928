// One module read from hand-made archive bytes, laid out field by field as the module and the
// plug store them, independent of Serialize; and every prefix of each fixture fails cleanly.

#include <gtest/gtest.h>

#include <memory>

#include "document/cug.h"
#include "document/document_fakes.h"
#include "document/document_version.h"
#include "document/fixture_reading.h"
#include "platform/archive/fixture_bytes.h"

namespace document_test {
namespace {

using archive_test::Bytes;
using platform::archive::Archive;
using platform::archive::ArchiveException;

// A plug as stored: index (16-bit), value, and above version 35 its line list (empty here).
Bytes Plug(std::int16_t index, const char* value, bool withLines = true) {
  Bytes bytes;
  bytes.U16(static_cast<std::uint16_t>(index)).ShortText(value);
  if (withLines) bytes.U16(0);
  return bytes;
}

// A module of version 95163: the type's unique name, two plugs (the first of a new class, the
// second of that class again: index 3 after the module's class 1, the module 2), the title, the
// disabled flag and the structure rectangle.
Bytes CurrentModule(const char* typeName) {
  return Bytes()
      .NewClass(1, "CUG")
      .ShortText(typeName)
      .U16(2)
      .NewClass(2, "CPlug2")
      .Append(Plug(0, "3.5"))
      .ClassTag(3)
      .Append(Plug(2, ""))
      .ShortText("Osc A")
      .U16(1)
      .I32(10).I32(20).I32(110).I32(60);
}

TEST(CugFixtureTest, CurrentVersionReadsEveryField) {
  const Bytes bytes = CurrentModule(kThreePlugType);
  const std::unique_ptr<CUG> module = ReadWhole<CUG>(95163, bytes);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->GetModuleType(), &TestType(kThreePlugType));
  ASSERT_EQ(module->GetPlugCount(), 2);
  EXPECT_EQ(module->GetPlugAt(0)->GetPlugIndex(), 0);
  EXPECT_EQ(module->GetPlugAt(0)->GetValue(), "3.5");
  EXPECT_EQ(module->GetPlugAt(0)->GetName(), "Signal In") << "named by its declaration";
  EXPECT_EQ(module->GetPlugAt(1)->GetPlugIndex(), 2);
  EXPECT_EQ(module->GetPlugAt(1)->GetName(), "Out");
  EXPECT_EQ(module->GetPlugAt(1)->GetOwner(), module.get());
  EXPECT_EQ(module->GetName(), "Osc A");
  EXPECT_TRUE(module->GetDisabledFlag());
  EXPECT_EQ(module->GetViewRect(view_kind::kStructure), (Rect{10, 20, 110, 60}));
  ExpectEveryPrefixFails<CUG>(95163, bytes);
}

TEST(CugFixtureTest, UnknownTypeLoadsDisabledWithItsPlugs) {
  const Bytes bytes = CurrentModule("Module Of A Later Version");
  const std::unique_ptr<CUG> module = ReadWhole<CUG>(95163, bytes);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->GetModuleType(), nullptr);
  ASSERT_EQ(module->GetPlugCount(), 2);
  EXPECT_EQ(module->GetPlugAt(1)->GetValue(), "");
  EXPECT_EQ(module->GetPlugAt(1)->GetName(), "") << "its declarations answer without failing";
  EXPECT_EQ(module->GetPlugAt(1)->GetDataType(), PT_TEXT);
  EXPECT_TRUE(module->IsDisabled());
  EXPECT_EQ(module->CreateEngineObject(), nullptr);
  module->OnLoaded();
}

TEST(CugFixtureTest, OlderVersions) {
  // 37: the base with a legacy number and the parent reference, the rectangle.
  const Bytes v37 = Bytes()
                        .NewClass(1, "CUG")
                        .I32(kThreePlugLegacyNumber)
                        .ObjectTag(0)
                        .U16(1)
                        .NewClass(2, "CPlug2")
                        .Append(Plug(1, "0"))
                        .ShortText("Mixer")
                        .U16(0)
                        .I32(1).I32(2).I32(3).I32(4);
  // 36: no base and no rectangle; plugs still with their line list.
  const Bytes v36 = Bytes().NewClass(1, "CUG").U16(1).NewClass(2, "CPlug2").Append(Plug(1, "0")).ShortText("Old").U16(0);
  // 7: the legacy number after the title; plugs without line lists.
  const Bytes v7 = Bytes()
                       .NewClass(1, "CUG")
                       .U16(1)
                       .NewClass(2, "CPlug2")
                       .Append(Plug(1, "0", false))
                       .ShortText("Oldest")
                       .I32(kThreePlugLegacyNumber)
                       .U16(0);
  // 7 with -1: the first type in byte order of the names that has no legacy number, none of
  // which is built here.
  const Bytes v7Unnumbered = Bytes().NewClass(1, "CUG").U16(0).ShortText("x").I32(-1).U16(0);

  const std::unique_ptr<CUG> at37 = ReadWhole<CUG>(37, v37);
  EXPECT_EQ(at37->GetModuleType(), &TestType(kThreePlugType));
  EXPECT_EQ(at37->GetPlugAt(0)->GetName(), "Mode");
  EXPECT_EQ(at37->GetViewRect(view_kind::kStructure), (Rect{1, 2, 3, 4}));

  const std::unique_ptr<CUG> at36 = ReadWhole<CUG>(36, v36);
  EXPECT_EQ(at36->GetModuleType(), nullptr) << "a plain module of this version stores no type";
  EXPECT_TRUE(at36->IsDisabled());
  EXPECT_FALSE(at36->GetDisabledFlag());
  EXPECT_EQ(at36->GetPlugCount(), 1);
  EXPECT_EQ(at36->GetViewRect(view_kind::kStructure), (Rect{0, 0, 20, 20}));

  const std::unique_ptr<CUG> at7 = ReadWhole<CUG>(7, v7);
  EXPECT_EQ(at7->GetModuleType(), &TestType(kThreePlugType));
  EXPECT_EQ(at7->GetName(), "Oldest");
  EXPECT_EQ(at7->GetPlugAt(0)->GetName(), "Mode");

  const std::unique_ptr<CUG> unnumbered = ReadWhole<CUG>(7, v7Unnumbered);
  EXPECT_EQ(unnumbered->GetModuleType(), nullptr);
  EXPECT_TRUE(unnumbered->IsDisabled());

  ExpectEveryPrefixFails<CUG>(37, v37);
  ExpectEveryPrefixFails<CUG>(36, v36);
  ExpectEveryPrefixFails<CUG>(7, v7);
}

TEST(CugFixtureTest, NullPlugEntriesArePassedOver) {
  const Bytes bytes = Bytes()
                          .NewClass(1, "CUG")
                          .ShortText(kThreePlugType)
                          .U16(2)
                          .ObjectTag(0)
                          .NewClass(2, "CPlug2")
                          .Append(Plug(1, "1"))
                          .ShortText("t")
                          .U16(0)
                          .I32(0).I32(0).I32(20).I32(20);
  const std::unique_ptr<CUG> module = ReadWhole<CUG>(95163, bytes);
  ASSERT_EQ(module->GetPlugCount(), 1);
  EXPECT_EQ(module->GetPlugAt(0)->GetName(), "Mode");
}

TEST(CugFixtureTest, StoredModuleReadsBack) {
  CUG stored(&TestType(kThreePlugType));
  stored.SetName("Stored");
  stored.SetViewRect(view_kind::kStructure, {5, 6, 7, 8});
  stored.GetPlugAt(1)->SetValueText("0");
  Archive out = Archive::Storing();
  CUG* const pointer = &stored;
  out.WriteObject(pointer);
  const std::vector<std::uint8_t> bytes = out.TakeBytes();
  Archive in = Archive::Loading(bytes);
  const std::unique_ptr<CUG> read = in.ReadOwned<CUG>();
  EXPECT_EQ(read->GetModuleType(), stored.GetModuleType());
  EXPECT_EQ(read->GetName(), "Stored");
  EXPECT_EQ(read->GetViewRect(view_kind::kStructure), (Rect{5, 6, 7, 8}));
  ASSERT_EQ(read->GetPlugCount(), 3);
  EXPECT_EQ(read->GetPlugAt(1)->GetValue(), "0");
  EXPECT_EQ(in.Remaining(), 0u);
}

}  // namespace
}  // namespace document_test
