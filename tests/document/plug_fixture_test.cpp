// Plugs and lines read from hand-made archive bytes, field by field at their version gates; every
// prefix of each fixture fails cleanly.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/document_fakes.h"
#include "document/document_version.h"
#include "document/fixture_reading.h"
#include "document/line.h"
#include "document/plug_controled.h"
#include "document/plug_feature.h"
#include "document/plug_io.h"
#include "document/variable.h"
#include "platform/archive/fixture_bytes.h"
#include "registry/module_info.h"

namespace document_test {
namespace {

using archive_test::Bytes;
using platform::archive::Archive;
using platform::archive::ArchiveException;

// The prefix check runs before the whole read, so a fixture passed through here is tested for
// truncation at each length as well as for its fields. The caller owns the plug or line returned.
template <class T>
std::unique_ptr<T> Read(int version, const Bytes& bytes) {
  ExpectEveryPrefixFails<T>(version, bytes);
  return ReadWhole<T>(version, bytes);
}

TEST(PlugFixtureTest, PlainAndNameablePlugs) {
  // At version 35 the record ends after the index and the value. From 36 an empty line list, the
  // U16(0) in the next fixture, stands between the value and a nameable plug's name.
  const auto plain = Read<CPlug2>(35, Bytes().NewClass(2, "CPlug2").U16(3).ShortText("0.5"));
  EXPECT_EQ(plain->GetPlugIndex(), 3);
  EXPECT_EQ(plain->GetValue(), "0.5");
  EXPECT_TRUE(plain->GetLoadedLines().empty()) << "version 35 stores no line list";

  const auto nameable = Read<CPlug2>(36, Bytes().NewClass(1, "CPlugNameable").U16(1).ShortText("v").U16(0).ShortText("Pitch"));
  // The read asks for the base class, so the object's real type comes from the class name in the
  // bytes.
  ASSERT_NE(dynamic_cast<CPlugNameable*>(nameable.get()), nullptr);
  EXPECT_EQ(nameable->GetName(), "Pitch");
  EXPECT_EQ(nameable->GetValue(), "v");
}

TEST(PlugFixtureTest, PassThroughPlugsReadTheirDataTypeFrom94962) {
  // These bytes are read unchanged at 94961, where the null tag of the twin ends the record. At
  // 94962 a 16-bit data type follows it, and the 5 appended below reads as PT_AUDIO.
  const Bytes base = Bytes().NewClass(1, "CPlugIO2").U16(0).ShortText("").U16(0).ShortText("Spare").U16(1).ObjectTag(0);
  const auto old = Read<CPlugIO2>(94961, base);
  EXPECT_EQ(old->GetDirection(), DR_OUT);
  EXPECT_EQ(old->GetDataType(), -1) << "older documents keep no data type";
  EXPECT_EQ(old->GetLoadedTwin(), nullptr);
  EXPECT_EQ(old->GetTwin(), nullptr);
  // Appending to a copy keeps the shared base as it was.
  const auto current = Read<CPlugIO2>(94962, Bytes(base).U16(5));
  EXPECT_EQ(current->GetDataType(), PT_AUDIO);
  EXPECT_EQ(current->GetName(), "Spare");
}

TEST(PlugFixtureTest, ControledPlugMakesItsVariable) {
  const Bytes bytes = Bytes()
                          .NewClass(1, "CPlugControled")
                          .U16(0).ShortText("4").U16(0)
                          .ShortText("Gain")
                          .I32(DR_OUT).I32(PT_FLOAT)
                          .ShortText("");
  // Name, direction and data type are stored in the plug itself, so they can be checked before
  // OnLoaded. The value is checked after it, when the stored "4" comes back in the variable's own
  // format as "4.000".
  const auto plug = Read<CPlugControled>(95163, bytes);
  EXPECT_EQ(plug->GetName(), "Gain");
  EXPECT_EQ(plug->GetDirection(), DR_OUT);
  EXPECT_EQ(plug->GetDataType(), PT_FLOAT);
  EXPECT_TRUE(plug->HasFlag(io_flags::kOwnValue)) << "an output's value is the document's";
  plug->OnLoaded();
  EXPECT_EQ(plug->GetValue(), "4.000") << "read through its variable";
  const auto text = Read<CPlugControled>(95163, Bytes()
                                                    .NewClass(1, "CPlugControled")
                                                    .U16(0).ShortText("a.wav").U16(0)
                                                    .ShortText("File")
                                                    .I32(DR_IN).I32(PT_TEXT)
                                                    .ShortText("wav"));
  // A text input stored with "wav" as its last string counts as a file name, which shows both in
  // the query and as bit 0x10 of the flags.
  EXPECT_TRUE(text->IsFileName());
  EXPECT_EQ(text->GetFlags() & 0x10, 0x10);
}

TEST(PlugFixtureTest, FeaturePlugsReadTheirFlagsFrom95162) {
  // Both versions share these bytes and differ in what follows: at 95161 one closing byte, at
  // 95162 a 32-bit flags field and then that byte. Each read extends its own copy.
  const Bytes base = Bytes()
                         .NewClass(1, "CPlugFeature3")
                         .U16(0xFFFF).ShortText("1").U16(0)
                         .I32(DR_IN).I32(feature_type::kList).I32(2)
                         .ShortText("Style")
                         .ShortText("a,b");
  const auto old = Read<CPlugFeature3>(95161, Bytes(base).U8(0));
  // No flags are stored at this version, so 0x400 is what the plug has without them.
  EXPECT_EQ(old->GetFlags(), 0x400);
  EXPECT_EQ(old->GetFeatureIndex(), 2);
  EXPECT_EQ(old->GetName(), "Style");
  EXPECT_EQ(old->GetValue(), "1") << "its list variable starts at the stored value";
  const auto current = Read<CPlugFeature3>(95162, Bytes(base).I32(0x800).U8(1));
  // The stored 0x800 is joined to the 0x400 seen above: 0x800 | 0x400 = 0xC00.
  EXPECT_EQ(current->GetFlags(), 0xC00);
  // The 16-bit index is read as signed, so 0xFFFF comes back as -1, a plug without a place in the
  // declarations.
  EXPECT_EQ(current->GetPlugIndex(), -1);
}

TEST(PlugFixtureTest, ModuleAndCarriedFeaturePlugsReadTheBaseForm) {
  // This class ends on its flags, without the closing byte that CPlugFeature3 has. The stored 0x8
  // joins 0x400 to give 0x408.
  const auto plain = Read<CPlugFeature2>(95162, Bytes()
                                                    .NewClass(1, "CPlugFeature2")
                                                    .U16(0xFFFF).ShortText("0.5").U16(0)
                                                    .I32(DR_OUT).I32(feature_type::kFloat).I32(1)
                                                    .ShortText("Knob")
                                                    .ShortText("")
                                                    .I32(0x8));
  EXPECT_EQ(plain->GetName(), "Knob");
  EXPECT_EQ(plain->GetFeatureIndex(), 1);
  EXPECT_EQ(plain->GetFlags(), 0x408);
  EXPECT_EQ(plain->GetValue(), "0.5");
  // Read at 95161, the record ends on the empty string, as flags are not stored yet.
  const auto carried = Read<CPlugFeature4>(95161, Bytes()
                                                      .NewClass(1, "CPlugFeature4")
                                                      .U16(0xFFFF).ShortText("1").U16(0)
                                                      .I32(DR_IN).I32(feature_type::kBool).I32(-1)
                                                      .ShortText("Gate")
                                                      .ShortText(""));
  EXPECT_EQ(carried->GetFeature(), nullptr) << "its add-ins come at load";
  carried->OnLoaded();
  // The cast checks that the feature type in the bytes chose the add-in: kBool must give one that
  // holds a bool, and the stored "1" must arrive in it as true.
  auto* gate = dynamic_cast<variable_addin<bool, ExtraData_none>*>(carried->GetFeature());
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(gate->GetValue()) << "the stored value, pushed at load";
}

TEST(PlugFixtureTest, LinesReadTheDocumentObjectFrom37) {
  // 36: two plug references only; 37: the legacy type number and the old parent first.
  const auto v36 = Read<CLine2>(36, Bytes().NewClass(1, "CLine2").ObjectTag(0).ObjectTag(0));
  EXPECT_EQ(v36->GetModuleType()->GetUniqueName(), "Line");
  // After the type number come three null tags, the old parent and then the two plugs. A line
  // without plugs must read as such and give null for its ends.
  const auto v37 = Read<CLine2>(37, Bytes().NewClass(1, "CLine2").I32(42).ObjectTag(0).ObjectTag(0).ObjectTag(0));
  EXPECT_EQ(v37->GetModuleType()->GetUniqueName(), "Line") << "by its legacy number";
  EXPECT_EQ(v37->GetLoadedFromPlug(), nullptr);
  EXPECT_EQ(v37->GetFromPlug(), nullptr);
}

}  // namespace
}  // namespace document_test
