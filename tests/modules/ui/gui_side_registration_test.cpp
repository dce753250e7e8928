// The GUI-side module types as the registry and the archive know them: document class only,
// their features as plugs, and the plain module's archive form with the values in the feature
// plugs' stored texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/document_version.h"
#include "document/plug_feature.h"
#include "engine/ug_base.h"
#include "gui_patch.h"
#include "gui_side_types.h"
#include "platform/archive/class_record.h"
#include "platform/archive/fixture_bytes.h"
#include "registry/module_registry.h"

namespace gui_side_test {
namespace {

using archive_test::Bytes;

// What one plug of a freshly made module must report. The row's position in its table stands for
// both the plug's position and its feature index.
struct PlugRow {
  const char* name;
  int direction;
  int dataType;
  int flags;  // as the plug reports them
};

// A type name with its plugs in the order the module must list them, so moving a row changes what
// the test demands.
struct TypeRows {
  const char* type;
  std::vector<PlugRow> plugs;
};

// Part of the expected flags in each row, since a made plug reports it. The stored plugs in the
// archive tests are written without it: "List" reports 0x400 | 0x800 = 0xC00 here but is stored
// with 0x800.
constexpr int kLink = 0x400;

// Built on the first call and handed out by reference afterwards, so the tests share one table.
const std::vector<TypeRows>& FeaturePlugTables() {
  static const std::vector<TypeRows> tables = {
      {"Scaler",
       {{"Unscaled Value", DR_IN, feature_type::kFloat, kLink},
        {"Scaled Value", DR_OUT, feature_type::kFloat, kLink},
        {"Hi Value", DR_IN, feature_type::kFloat, kLink},
        {"Lo Value", DR_IN, feature_type::kFloat, kLink}}},
      {"Float To Bool", {{"In", DR_IN, feature_type::kFloat, kLink}, {"Out", DR_OUT, feature_type::kBool, kLink}}},
      {"Int to List", {{"In", DR_IN, feature_type::kInt, kLink}, {"Out", DR_OUT, feature_type::kList, kLink}}},
      {"List To Bools",
       {{"List", DR_IN, feature_type::kList, kLink | 0x800}, {"Spare", DR_OUT, feature_type::kBool, kLink | 0xC}}},
      {"Image to Frame",
       {{"Animation Position", DR_IN, feature_type::kFloat, kLink},
        {"Frame Count", DR_IN, feature_type::kInt, kLink},
        {"Frame Number", DR_OUT, feature_type::kInt, kLink}}},
      {"Increment",
       {{"Value", DR_OUT, feature_type::kList, kLink},
        {"Increment", DR_OUT, feature_type::kBool, kLink},
        {"Decrement", DR_OUT, feature_type::kBool, kLink},
        {"Wrap", DR_IN, feature_type::kBool, kLink}}},
      {"Increment2",
       {{"Value", DR_OUT, feature_type::kList, kLink},
        {"Increment", DR_IN, feature_type::kBool, kLink},
        {"Decrement", DR_IN, feature_type::kBool, kLink},
        {"Wrap", DR_IN, feature_type::kBool, kLink}}},
      {"Spring",
       {{"Normalised Value", DR_OUT, feature_type::kFloat, kLink},
        {"Mouse Down", DR_OUT, feature_type::kBool, kLink},
        {"Reset Value", DR_IN, feature_type::kFloat, kLink}}},
      {"System Command2",
       {{"Trigger", DR_IN, feature_type::kBool, kLink},
        {"Command", DR_IN, feature_type::kList, kLink},
        {"Filename", DR_IN, feature_type::kText, kLink}}},
  };
  return tables;
}

TEST(GuiSideRegistration, EveryTypeIsADocumentClassWithoutAnEngineSide) {
  // Ties the plug tables to the shared type list: a type added to only one of them fails here,
  // before any type is looked at.
  ASSERT_EQ(FeaturePlugTables().size(), kGuiSideTypes.size());
  for (const GuiSideType& type : kGuiSideTypes) {
    const std::string name(type.unique_name);
    SCOPED_TRACE(name);
    Module_Info* info = ModuleRegistry::Instance().GetModuleInfo(name);
    // Fatal, because the next lines dereference the pointer. It ends the whole test, so the types
    // after a missing one are not checked in that run.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetFlags(), 0x100);
    EXPECT_EQ(info->GetLegacyTypeId(), -1);
    // The missing engine side is checked by both routes: here through the registry entry, and at
    // the end of the loop through the document module itself.
    EXPECT_EQ(info->CreateEngineObject(), nullptr);
    const std::unique_ptr<CDocOb> module = CDocOb::CreateByName(name);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetRuntimeClass().Name(), type.document_class);
    EXPECT_EQ(module->GetRuntimeClass().Schema(), 1);
    EXPECT_FALSE(module->GetRuntimeClass().IsVersionable());
    // The cast is to a reference, so a document class that is not a CUG throws std::bad_cast and
    // fails the test.
    EXPECT_EQ(dynamic_cast<CUG&>(*module).CreateEngineObject(), nullptr);
  }
}

TEST(GuiSideRegistration, FeaturesBecomePlugsInFeatureOrder) {
  for (const TypeRows& table : FeaturePlugTables()) {
    SCOPED_TRACE(table.type);
    const std::unique_ptr<CDocOb> made = CDocOb::CreateByName(table.type);
    const auto& module = dynamic_cast<CUG&>(*made);
    // The count is checked first and fatally, because the loop below dereferences GetPlugAt for
    // each row. It also catches a plug that has no row.
    ASSERT_EQ(module.GetPlugCount(), static_cast<int>(table.plugs.size()));
    for (std::size_t i = 0; i < table.plugs.size(); ++i) {
      const PlugRow& row = table.plugs[i];
      const CPlug2& plug = *module.GetPlugAt(static_cast<int>(i));
      SCOPED_TRACE(row.name);
      EXPECT_EQ(plug.GetName(), row.name);
      EXPECT_EQ(plug.GetDirection(), row.direction);
      EXPECT_EQ(plug.GetDataType(), row.dataType);
      EXPECT_EQ(plug.GetFlags(), row.flags);
      // The starting text is "0" whatever the data type, even for the text plug "Filename".
      EXPECT_EQ(plug.GetValue(), "0");
      // In a newly made module the feature index equals the plug's position. The reference cast
      // also proves that the plug is a CPlugFeature.
      EXPECT_EQ(dynamic_cast<const CPlugFeature&>(plug).GetFeatureIndex(), static_cast<int>(i));
    }
  }
}

TEST(GuiSideRegistration, ListToBoolsFirstOutputCarriesItsBoolControl) {
  const std::unique_ptr<CDocOb> made = CDocOb::CreateByName("List To Bools");
  // Position 1 is "Spare", the first output after the "List" input. The pointer cast gives null
  // for any other plug class, which the next line turns into a failure.
  auto* spare = dynamic_cast<CPlugFeature4*>(dynamic_cast<CUG&>(*made).GetPlugAt(1));
  ASSERT_NE(spare, nullptr);
  using BoolOutput = control_addin<control_std<bool, ExtraData_none>>;
  // The control must be of exactly this bool kind without extra data. It exists as soon as the
  // module is made, though nothing is attached to it yet.
  EXPECT_NE(dynamic_cast<BoolOutput*>(spare->GetFeatureControl()), nullptr);
  EXPECT_FALSE(spare->GetFeatureControl()->IsAttached());
}

TEST(GuiSideRegistration, CommandOffersTheVerbs) {
  const std::unique_ptr<CDocOb> made = CDocOb::CreateByName("System Command2");
  // The leading comma makes an empty first item, so the verbs count from 1: edit is 1 and print is
  // 5, the value that the archive test stores for "Command".
  EXPECT_EQ(dynamic_cast<CUG&>(*made).GetPlug("Command")->GetEnumList(), ",edit,explore,find,open,print,properties");
}

// ---- The archive form

// A feature plug as stored: no plug index, the value text, no lines, then direction, data
// type, feature index, name, default text and flags.
Bytes FeaturePlug(const char* value, int direction, int dataType, int index, const char* name, int flags = 0) {
  // The value is passed as text for every data type, for example "0.5" for a float. The default
  // text stays empty, so a value found after loading can only come from the first text.
  return Bytes()
      .U16(0xFFFF).ShortText(value).U16(0)
      .I32(direction).I32(dataType).I32(index)
      .ShortText(name)
      .ShortText("")
      .I32(flags);
}

// A module of the type, current version: the type name, its plugs (the first of class 3, object
// 4; the rest of that class again unless given), the title, not disabled, its rectangle.
Bytes Module(const char* documentClass, const char* type, const std::vector<Bytes>& plugs, const char* plugClass = "CPlugFeature2") {
  Bytes bytes;
  // Classes and objects share one numbering: the module's class is 1 and the module 2, which makes
  // the first plug's class 3 and that plug 4.
  bytes.NewClass(1, documentClass).ShortText(type).U16(static_cast<std::uint16_t>(plugs.size()));
  for (std::size_t i = 0; i < plugs.size(); ++i) {
    if (i == 0) {
      // Only the first plug names its class; the later ones refer back to it by number. All plugs
      // built here therefore have one class, and a module with mixed classes must be written by
      // hand.
      bytes.NewClass(1, plugClass);
    } else {
      bytes.ClassTag(3);
    }
    bytes.Append(plugs[i]);
  }
  // The type name serves as the title too, which is why the loaded scaler's name is "Scaler".
  return bytes.ShortText(type).U16(0).I32(0).I32(0).I32(80).I32(40);
}

// Loads one module as a document of the current version would. The version scope lasts until the
// function returns, so it covers both the reading and OnLoaded. The result may be null, and
// callers assert on it first.
std::unique_ptr<CUG> Read(const Bytes& bytes) {
  const DocumentVersionScope scope(kCurrentDocumentVersion);
  platform::archive::Archive ar = platform::archive::Archive::Loading(bytes.Data());
  std::unique_ptr<CUG> module = ar.ReadOwned<CUG>();
  // Bytes left over mean that the reader and the hand-made layout disagree on some field. A fatal
  // ASSERT would not compile here, as the function returns a value.
  EXPECT_EQ(ar.Remaining(), 0u);
  if (module != nullptr) module->OnLoaded();
  return module;
}

TEST(GuiSideArchive, StoredTextsBecomeTheFeatureValuesWithoutANotice) {
  const auto scaler = Read(Module("ui_scaler", "Scaler",
                                  {FeaturePlug("0.5", DR_IN, feature_type::kFloat, 0, "Unscaled Value"),
                                   FeaturePlug("0", DR_OUT, feature_type::kFloat, 1, "Scaled Value"),
                                   FeaturePlug("4", DR_IN, feature_type::kFloat, 2, "Hi Value"),
                                   FeaturePlug("2", DR_IN, feature_type::kFloat, 3, "Lo Value")}));
  ASSERT_NE(scaler, nullptr);
  EXPECT_EQ(scaler->GetRuntimeClass().Name(), "ui_scaler");
  // The stored numbers 0.5, 4 and 2 are exact in binary, so plain equality is enough.
  EXPECT_EQ(GuiPatch::Feature<FloatValue>(*scaler, "Unscaled Value").GetValue(), 0.5f);
  EXPECT_EQ(GuiPatch::Feature<FloatValue>(*scaler, "Hi Value").GetValue(), 4.0f);
  EXPECT_EQ(GuiPatch::Feature<FloatValue>(*scaler, "Lo Value").GetValue(), 2.0f);
  EXPECT_EQ(scaler->GetName(), "Scaler");

  const auto command = Read(Module("ui_system_command", "System Command2",
                                   {FeaturePlug("1", DR_IN, feature_type::kBool, 0, "Trigger"),
                                    FeaturePlug("5", DR_IN, feature_type::kList, 1, "Command"),
                                    FeaturePlug("docs/a b.pdf", DR_IN, feature_type::kText, 2, "Filename")}));
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(GuiPatch::Feature<BoolValue>(*command, "Trigger").GetValue());
  EXPECT_EQ(GuiPatch::Feature<ListValue>(*command, "Command").GetValue(), 5);
  // The space and the slash must come through unchanged.
  EXPECT_EQ(GuiPatch::Feature<TextValue>(*command, "Filename").GetValue(), "docs/a b.pdf");
}

TEST(GuiSideArchive, ListToBoolsReadsItsOutputsAsPlugsThatCarryTheirControls) {
  Bytes bytes;
  // Written out by hand because the plugs are of two classes, which Module cannot build.
  bytes.NewClass(1, "ui_enum_to_bools").ShortText("List To Bools").U16(3);
  bytes.NewClass(1, "CPlugFeature2").Append(FeaturePlug("1", DR_IN, feature_type::kList, 0, "List", 0x800));
  bytes.NewClass(1, "CPlugFeature4").Append(FeaturePlug("0", DR_OUT, feature_type::kBool, 1, "Low", 0xC));
  // Tag 5 is CPlugFeature4: module class 1, module 2, CPlugFeature2 3, "List" 4, CPlugFeature4 5,
  // "Low" 6. This plug's feature index is -1, unlike "Low" with 1, yet it must load with a control
  // as well.
  bytes.ClassTag(5).Append(FeaturePlug("0", DR_OUT, feature_type::kBool, -1, "High", 0xC));
  bytes.ShortText("Bools").U16(0).I32(0).I32(0).I32(80).I32(40);
  const auto module = Read(bytes);
  ASSERT_NE(module, nullptr);
  ASSERT_EQ(module->GetPlugCount(), 3);
  for (const int position : {1, 2}) {
    const auto* output = dynamic_cast<const CPlugFeature4*>(module->GetPlugAt(position));
    ASSERT_NE(output, nullptr);
    EXPECT_NE(output->GetFeatureControl(), nullptr) << "made at load";
  }
  EXPECT_EQ(GuiPatch::Feature<ListValue>(*module, "List").GetValue(), 1);
}

TEST(GuiSideArchive, AnUpgradeThroughTheContainerAddsTheLaterFeaturesPlugsButNotTheScalers) {
  GuiPatch patch;
  auto& toBool = patch.Add("Float To Bool");
  auto& scaler = patch.Add("Scaler");
  // Takes the last plug from each module, as if saved before that feature existed: "Out" leaves
  // Float To Bool with one plug, "Lo Value" leaves the Scaler with three.
  for (CUG* module : {&toBool, &scaler}) module->RemovePlug(module->GetPlugAt(module->GetPlugCount() - 1));
  patch.container->UpgradeFromVersion(95000);
  EXPECT_NE(toBool.GetPlug("Out"), nullptr);
  // Two plugs again means that "Out" came back once and "In" was not added a second time.
  EXPECT_EQ(toBool.GetPlugCount(), 2);
  EXPECT_EQ(scaler.GetPlug("Lo Value"), nullptr) << "its upgrade is the plain module's alone";
}

}  // namespace
}  // namespace gui_side_test
