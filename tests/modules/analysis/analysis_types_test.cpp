// The catalogue rows of "Freq Analyser", "Freq Response Test" and "Thrasher": the classes each
// makes with their plugs, the panels' class records and their archive form (a control's), and
// the analyser panel's visual.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/document_version.h"
#include "document/plug.h"
#include "gui/paint_object.h"
#include "modules/analysis/ctl_freq_an.h"
#include "modules/analysis/ctl_freq_resp.h"
#include "modules/analysis/ufreq_resp.h"
#include "modules/analysis/ug_freq_anal.h"
#include "modules/analysis/uthrasher.h"
#include "platform/archive/fixture_bytes.h"
#include "registry/class_record_catalogue.h"
#include "registry/module_registry.h"
#include "support/declared_plugs.h"
#include "support/recording_visual_factory.h"

namespace analysis_test {
namespace {

using engine_test::PlugRow;

// These tests check what the module registry and the archive make of the three analysis types. One
// table drives creation by type name and compares the classes and plugs of both halves; another
// builds archive bytes by hand, reads them back as controls and checks each restored property. The
// last test looks at the panels' visual flag and preferred sizes.
template <class Class, class Base>
bool Is(const Base* object) {
  return dynamic_cast<const Class*>(object) != nullptr;
}

TEST(AnalysisTypes, EachRowMakesItsClassesWithTheirPlugs) {
  // The checks are plain function pointers, which the Is instances and a lambda without captures
  // convert to. They return false for a null object, so a type that makes nothing fails its row
  // instead of crashing the check.
  const struct {
    const char* type;
    bool (*document)(const CDocOb*);
    bool (*engine)(const ug_base*);
    std::vector<PlugRow> plugs;
  } cases[] = {
      {"Freq Analyser", Is<Ctl_FreqAn, CDocOb>, Is<ug_freq_anal, ug_base>,
       {{"Signal in", DR_IN, PT_AUDIO, "0", "", 0x200, ""},
        {"Frequency Scale", DR_PARAMETER, PT_ENUM, "1", "Linear, Log", 0, "Changes Frequency scaling"}}},
      {"Freq Response Test", Is<Ctl_FreqResp, CDocOb>, Is<UFreqResp, ug_base>,
       {{"Signal in", DR_IN, PT_AUDIO, "0", "", 0x200, ""},
        {"Osc Freq", DR_OUT, PT_AUDIO, "", "", 0, ""},
        {"Flt Freq", DR_OUT, PT_AUDIO, "", "", 0, ""},
        {"Number of test points", DR_PARAMETER, PT_DOUBLE, "20", "", 0, ""}}},
      {"Thrasher", [](const CDocOb* made) { return made != nullptr && made->GetRuntimeClass().Name() == "CUG"; },
       Is<UThrasher, ug_base>,
       {{"Signal in", DR_IN, PT_AUDIO, "0", "", 0x1, ""},
        {"Freq", DR_OUT, PT_AUDIO, "", "", 0x1, ""},
        {"Resonance", DR_OUT, PT_AUDIO, "", "", 0x1, ""},
        {"Number of test points", DR_PARAMETER, PT_DOUBLE, "20", "", 0, ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Module_Info* type = ModuleRegistry::Instance().GetModuleInfo(c.type);
    // This stops the test, since the type is dereferenced below to make the engine half.
    ASSERT_NE(type, nullptr);
    // "Thrasher" has no panel class of its own, so its row compares the runtime class name. A cast
    // to CUG would also accept a class derived from it.
    EXPECT_TRUE(c.document(CDocOb::CreateByName(c.type).get()));
    const std::unique_ptr<ug_base> engine = type->CreateEngineObject();
    EXPECT_TRUE(c.engine(engine.get()));
    // The plugs are listed in declaration order. The archive test below relies on the same
    // positions, counted from 0: "Frequency Scale" is plug 1 and "Number of test points" is plug
    // 3.
    engine_test::ExpectDeclarations(*engine, c.plugs);
  }
  EXPECT_EQ(ug_freq_anal().GetFlags(), 0x42);
}

TEST(AnalysisTypes, ThePanelsAreRecordsOfSchemaOneReadAsControls) {
  const std::vector<std::string> mismatches = ClassRecordMismatches();
  for (const char* name : {"Ctl_FreqAn", "Ctl_FreqResp"}) {
    // The list covers the whole catalogue, so only entries that name one of the two panels fail
    // here.
    for (const std::string& mismatch : mismatches) EXPECT_EQ(mismatch.find(name), std::string::npos) << mismatch;
  }
  // The stored values differ from the plugs' defaults, "0" against "1" and "40" against "20". A
  // reader that skipped the value and left the default would therefore be noticed.
  const struct {
    const char* record;
    const char* type;
    std::uint16_t plug_index;
    const char* plug;
    const char* value;
  } cases[] = {{"Ctl_FreqAn", "Freq Analyser", 1, "Frequency Scale", "0"},
               {"Ctl_FreqResp", "Freq Response Test", 3, "Number of test points", "40"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    // A control's fields: the module part with one plug, the parameter id, one value, the panel
    // rectangle and the hint.
    archive_test::Bytes bytes;
    // The fields follow each other without names or padding, so their order and widths must match
    // what the reader takes. One field too many or too few shifts everything after it.
    bytes.NewClass(1, c.record).ShortText(c.type).U16(1).NewClass(2, "CPlug2").U16(c.plug_index).ShortText(c.value).U16(0);
    bytes.ShortText("Shown").U16(0).I32(1).I32(2).I32(101).I32(52);
    // The panel rectangle is stored as edges, not as a size: 10 to 138 is 128 wide and 20 to 70 is
    // 50 high.
    bytes.I32(17).U32(1).I32(0).I32(10).I32(20).I32(138).I32(70).ShortText("hint");
    // The scope has to be in place before the read and live until it is done, as it sets the
    // document version the reading goes by.
    const DocumentVersionScope scope(kCurrentDocumentVersion);
    platform::archive::Archive ar = platform::archive::Archive::Loading(bytes.Data());
    // The caller asks only for a CControl; the class actually made comes from the name in the
    // bytes, which the runtime class check below confirms.
    const std::unique_ptr<CControl> panel = ar.ReadOwned<CControl>();
    ASSERT_NE(panel, nullptr);
    // Nothing may be left over: a reader that stops early can still get all the checked fields
    // right.
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_EQ(panel->GetRuntimeClass().Name(), c.record);
    EXPECT_EQ(panel->GetPlug(c.plug)->GetValueText(), c.value);
    EXPECT_EQ(panel->GetName(), "Shown");
    EXPECT_EQ(panel->GetViewRect(view_kind::kPanel), (Rect{10, 20, 138, 70}));
    EXPECT_EQ(panel->GetDataType(), CControl::kInteger);
  }
}

// Makes a plain visual for every module window.
struct VisualFactory : engine_test::RecordingVisualFactory {
  // The result is a bare owning pointer, which the test below puts into a unique_ptr.
  CVisualOb* CreateModuleWindow(CUG& module, int) override { return new CPaintObject(&module); }
};

TEST(AnalysisTypes, TheAnalyserPanelHasAThickBorderAndBothPanelsTheirSize) {
  // Declared first, so it is destroyed last and outlives both the analyser and its visual.
  VisualFactory visuals;
  Ctl_FreqAn analyser(ModuleRegistry::Instance().GetModuleInfo("Freq Analyser"));
  const std::unique_ptr<CVisualOb> visual(analyser.CreateVisual(view_kind::kPanel));
  ASSERT_NE(visual, nullptr);
  EXPECT_TRUE(visual->HasFlag(visual_flags::kThickBorder));
  EXPECT_EQ(analyser.GetPreferredSize(), (Point{128, 50}));
  EXPECT_EQ(Ctl_FreqResp().GetPreferredSize(), (Point{100, 100}));
}

}  // namespace
}  // namespace analysis_test
