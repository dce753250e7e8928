// The patch parameters read from hand-made archive bytes, laid out field by field as each stores
// itself: the module part with its plugs (feature plugs among them), the control's part, and for
// the two input parameters above version 95071 the MIDI controller and NRPN numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "document/document_version.h"
#include "document/plug.h"
#include "modules/ui/ui_param_enum_in.h"
#include "modules/ui/ui_param_float_in.h"
#include "modules/ui/ui_param_float_out.h"
#include "platform/archive/fixture_bytes.h"
#include "registry/class_record_catalogue.h"

namespace panel_test {
namespace {

using archive_test::Bytes;
using platform::archive::Archive;
using platform::archive::ArchiveException;

// A feature plug as stored before version 95162: the plug's index (-1), value and line list,
// then direction, data type, feature index, name and default text.
Bytes FeaturePlug(const char* value, int dataType, int featureIndex, const char* name) {
  // The reader goes by position, so the order and width of the fields matter. 0xFFFF is -1 as a
  // signed 16-bit index, and the zero after the value is an empty line list.
  return Bytes().U16(0xFFFF).ShortText(value).U16(0).I32(DR_IN).I32(dataType).I32(featureIndex).ShortText(name).ShortText("");
}

Bytes Plug(std::int16_t index, const char* value) { return Bytes().U16(static_cast<std::uint16_t>(index)).ShortText(value).U16(0); }

// The module part: the type, two feature plugs and one declared plug (the classes take indexes 3
// and 6 after the module's 1 and 2), the title, the disabled flag, the structure rectangle; then
// the control's id and values, its panel rectangle and its hint.
Bytes Module(const char* className, const char* type, const Bytes& first, const Bytes& second, const Bytes& declared,
             const Bytes& values) {
  // The first object of a class spells out the class name, and later ones refer back to its index.
  // Classes and objects share one count: the feature plug class is 3, its two objects are 4 and 5,
  // so the next class is 6. Adding an object before the tag shifts these numbers.
  return Bytes()
      .NewClass(1, className)
      .ShortText(type)
      .U16(3)
      .NewClass(1, "CPlugFeature2")
      .Append(first)
      .ClassTag(3)
      .Append(second)
      .NewClass(2, "CPlug2")
      .Append(declared)
      .ShortText("Level")
      .U16(0)
      .I32(1).I32(2).I32(81).I32(42)
      .I32(17)
      .Append(values)
      .I32(10).I32(20).I32(60).I32(140)
      .ShortText("");
}

// Reads one module under the given version and finishes it as a loaded document would be. Gives
// null for a module of another class.
template <class Module>
std::unique_ptr<Module> Read(int version, const Bytes& bytes) {
  // Stays in force to the end of the function, so the shortened reads below follow the same
  // version rules as the full one.
  const DocumentVersionScope scope(version);
  Archive ar = Archive::Loading(bytes.Data());
  std::unique_ptr<CUG> read = ar.ReadOwned<CUG>();
  // Bytes left over would mean that the class reads fewer fields than were laid out, such as MIDI
  // numbers it does not expect.
  EXPECT_EQ(ar.Remaining(), 0u);
  // Cuts the bytes at 0, 7, 14 and so on, which ends the data inside different fields. Each cut
  // must throw and not give a half-read module.
  for (std::size_t length = 0; length < bytes.Data().size(); length += 7) {
    Archive cut = Archive::Loading(std::span(bytes.Data().data(), length));
    EXPECT_THROW(cut.ReadOwned<CUG>(), ArchiveException) << "cut at " << length;
  }
  auto* module = dynamic_cast<Module*>(read.get());
  if (module == nullptr) return nullptr;
  // Released only after the cast has succeeded; on the null return above, the first pointer still
  // owns the object and deletes it.
  read.release();
  module->OnLoaded();
  // Comes after OnLoaded and adds the features that the stored bytes lack, which the tests look
  // for by name.
  module->UpgradeFromVersion(version);
  return std::unique_ptr<Module>(module);
}

// The two numbers are there from 95072 on. For 95071 nothing is appended, and a reader that still
// wanted them would run out of bytes.
Bytes MidiSettings(int version) { return version > 95071 ? Bytes().I32(7).I32(300) : Bytes(); }

TEST(PatchParameterFixtureTest, TheVoltageReadsItsMidiSettingsFromVersion95072On) {
  // The last version without the numbers and the first with them, so a limit off by one fails in
  // one of the two.
  for (const int version : {95071, 95072}) {
    SCOPED_TRACE(version);
    // The plug's text says 9 while the control's first value is 2.5. The two differ on purpose, to
    // show which one wins after loading.
    const Bytes bytes = Module("ui_param_float_in", "Patch Parameter - Voltage",
                               FeaturePlug("9", feature_type::kFloat, 1, "Scaled Value"),
                               FeaturePlug("0", feature_type::kBool, 4, "Ignore Program Change"), Plug(0, ""),
                               Bytes().U32(2).F64(2.5).F64(7.5))
                            .Append(MidiSettings(version));
    const std::unique_ptr<ui_param_float_in> voltage = Read<ui_param_float_in>(version, bytes);
    ASSERT_NE(voltage, nullptr);
    EXPECT_EQ(voltage->GetName(), "Level");
    EXPECT_EQ(voltage->GetId(), 17);
    // Without stored numbers the controller is -1 and the NRPN number 0, so the two defaults are
    // not the same.
    EXPECT_EQ(voltage->GetMidiController(), version > 95071 ? 7 : -1);
    EXPECT_EQ(voltage->GetMidiNrpn(), version > 95071 ? 300 : 0);
    EXPECT_DOUBLE_EQ(voltage->GetPatchFloatValue(1), 7.5);
    // Two values are stored, but the loaded parameter still has all its programs.
    EXPECT_EQ(voltage->GetPatchCount(), 128);
    EXPECT_FLOAT_EQ(voltage->Values().scaled.GetValue(), 2.5f) << "the live value, not the plug's text";
    EXPECT_EQ(voltage->GetViewRect(view_kind::kPanel), (Rect{10, 20, 60, 140}));
    ASSERT_NE(voltage->GetPlug("Long Name"), nullptr) << "the upgrade adds the features past the stored ones";
    EXPECT_NE(voltage->GetPlug("Short Name"), nullptr);
  }
}

TEST(PatchParameterFixtureTest, TheListReadsItsMidiSettingsFromVersion95072On) {
  for (const int version : {95071, 95072}) {
    SCOPED_TRACE(version);
    const Bytes bytes = Module("ui_param_enum_in", "Patch Parameter - List",
                               FeaturePlug("3", feature_type::kList, 0, "Value"),
                               FeaturePlug("1", feature_type::kBool, 1, "Ignore Program Change"), Plug(0, ""),
                               Bytes().U32(2).I32(2).I32(5))
                            .Append(MidiSettings(version));
    const std::unique_ptr<ui_param_enum_in> list = Read<ui_param_enum_in>(version, bytes);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetMidiController(), version > 95071 ? 7 : -1);
    EXPECT_EQ(list->GetMidiNrpn(), version > 95071 ? 300 : 0);
    // One value counts while the feature is on, yet the next line shows that program 1's stored 5
    // has been kept.
    EXPECT_EQ(list->GetPatchCount(), 1) << "\"Ignore Program Change\" stored on";
    EXPECT_EQ(list->GetPatchIntValue(1), 5);
    EXPECT_EQ(list->Value().GetValue(), 2) << "the live value";
    EXPECT_NE(list->GetPlug("Long Name"), nullptr);
  }
}

TEST(PatchParameterFixtureTest, TheLevelOutReadsTheControlsFormOnly) {
  // No MIDI numbers follow, although the version is 95072. Read checks that no bytes remain and
  // that none are lacking, so this also shows that the level reads none.
  const Bytes bytes = Module("ui_param_float_out", "Patch Parameter - Level Out",
                             FeaturePlug("2", feature_type::kFloat, 3, "Lo Value"),
                             FeaturePlug("1", feature_type::kList, 4, "Scale"), Plug(3, "2"),
                             Bytes().U32(1).F64(-10.0));
  const std::unique_ptr<ui_param_float_out> level = Read<ui_param_float_out>(95072, bytes);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->ScaleFeature().GetValue(), 1);
  EXPECT_EQ(level->Values().lo.GetValue(), 2.0f);
  // The declared plug was stored under index 3 with the text "2", and must be found again by its
  // name.
  EXPECT_EQ(level->GetPlug("Response")->GetValue(), "2");
  EXPECT_DOUBLE_EQ(level->GetPatchFloatValue(0), -10.0);
  EXPECT_TRUE(level->WasSingleValueLoaded());
  EXPECT_NE(level->GetPlug("Long Name"), nullptr);
}

TEST(PatchParameterFixtureTest, TheClassRecordsAreRegistered) {
  const std::vector<std::string> mismatches = ClassRecordMismatches();
  // Looks only for these classes as missing, by the exact text "missing " and the name; other
  // entries in the list do not fail this test.
  for (const char* name : {"ui_control2", "ui_param_float_in", "ui_param_enum_in", "ui_param_float_out"}) {
    EXPECT_EQ(std::find(mismatches.begin(), mismatches.end(), std::string("missing ") + name), mismatches.end()) << name;
  }
}

}  // namespace
}  // namespace panel_test
