// A patch of version 78 that holds the retired "Switch", "Switch2" and "Button" (legacy numbers
// 23, 24 and 33), laid out by hand from the project form: it loads with its line, and once the
// engine runs, its modules write nothing and each tells the user that it is disabled.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/application/app_fixture.h"
#include "document/document_version.h"
#include "document/line.h"
#include "document/plug.h"
#include "engine/ov_audio_master.h"
#include "engine/ug_base.h"
#include "platform/archive/archive.h"
#include "platform/archive/fixture_bytes.h"
#include "platform/os/messages.h"
#include "registry/module_info.h"
#include "support/captured_texts.h"

namespace app_test {
namespace {

using archive_test::Bytes;

constexpr int kVersion = 78;

// At version 78 a module stores its legacy number (the CDocOb part), its plugs, the title, the
// disabled flag and the structure rectangle.
Bytes ModuleStart(int legacy_number) { return Bytes().I32(legacy_number); }
Bytes ModuleEnd(const char* title) { return Bytes().ShortText(title).U16(0).I32(0).I32(0).I32(40).I32(30); }

// Running index: 1 CContainer, 2 the root, 3 CUG, 4 the switch, 5 CPlug2, 6 its "Output 1",
// 7 CLine2, 8 the line, 9 the "Input 1" of the second switch (first met as the line's end),
// 10 the second switch, 11 its "Output", 12 Ctl_PushButton, 13 the button.
Bytes RetiredPatch() {
  Bytes bytes = Bytes().NewClass(95, "CContainer").I32(3).U16(0).ShortText("Main").U16(0).I32(0).I32(0).I32(40).I32(30);
  bytes.U32(4);
  bytes.NewClass(1, "CUG").Append(ModuleStart(23)).U16(1);
  bytes.NewClass(1, "CPlug2").U16(2).ShortText("").U16(1);
  bytes.NewClass(1, "CLine2").I32(42).ObjectTag(6).ClassTag(5);
  bytes.U16(1).ShortText("").U16(1).ObjectTag(8);
  bytes.Append(ModuleEnd("Old Switch"));
  bytes.ClassTag(3).Append(ModuleStart(24)).U16(2).ObjectTag(9);
  bytes.ClassTag(5).U16(5).ShortText("").U16(0).Append(ModuleEnd("Old Switch2"));
  bytes.ObjectTag(8);
  // A control: one double, its panel rectangle and (from version 61) its hint.
  bytes.NewClass(1, "Ctl_PushButton").Append(ModuleStart(33)).U16(0).Append(ModuleEnd("Old Button"));
  bytes.U32(1).F64(0.0).I32(0).I32(0).I32(20).I32(20).ShortText("");
  // The container's fields after its children.
  bytes.I32(30).I32(30).I32(530).I32(330).I32(0).I32(0).I32(500).I32(400).I32(0).I32(0).I32(0).I32(0).I32(0);
  return bytes.ShortText("default").U16(0).I32(0);
}

CUG& Named(const CContainer& container, const std::string& name) {
  for (CUG* module : container.Modules()) {
    if (module->GetName() == name) return *module;
  }
  throw std::invalid_argument("no module " + name);
}

TEST(RetiredPatch, LoadsWithItsLinesAndItsModulesSayTheyAreDisabled) {
  platform::os::ClearCapturedMessages();
  TestApp app;
  TestDocument document{app};
  std::unique_ptr<CContainer> root;
  {
    const DocumentVersionScope scope(kVersion);
    const Bytes bytes = RetiredPatch();
    platform::archive::Archive ar = platform::archive::Archive::Loading(bytes.Data());
    root = ar.ReadOwned<CContainer>();
    ASSERT_NE(root, nullptr);
    root->SetDocument(&document);
    root->OnLoaded();
  }
  CPlug2* out = Named(*root, "Old Switch").GetPlug("Output 1");
  CPlug2* in = Named(*root, "Old Switch2").GetPlug("Input 1");
  ASSERT_NE(out, nullptr);
  ASSERT_NE(in, nullptr);
  ASSERT_EQ(out->GetLines().size(), 1u);
  EXPECT_EQ(out->GetLines().front()->GetToPlug(), in);
  EXPECT_EQ(Named(*root, "Old Button").GetModuleType()->GetUniqueName(), "Button");

  app.SetEngineRoot(root.get());
  ASSERT_TRUE(app.BuildEngine(128));
  OvAudioMaster& master = *app.GetEngineMaster();
  master.Start(*app.GetEngineRootObject());
  master.SetRunning(true);
  for (int block = 0; block < 20; ++block) master.ProcessBlock(128);
  UPlug* result = Named(*root, "Old Switch2").GetEnginePlug(Named(*root, "Old Switch2").GetPlug("Output"));
  ASSERT_NE(result, nullptr);
  for (int i = 0; i < master.GetSubBlockSize(); ++i) EXPECT_EQ(result->GetSamplePtr()[i], 0.0f);
  EXPECT_EQ(result->GetState(), ST_STOP);
  app.DestroyEngine();
  app.SetEngineRoot(nullptr);

  std::vector<std::string> shown = os_test::CapturedTexts();
  std::sort(shown.begin(), shown.end());
  const char* const text = " :  This patch contains an obsolete module, it will be disabled";
  EXPECT_EQ(shown, (std::vector<std::string>{std::string("Old Button") + text, std::string("Old Switch") + text,
                                             std::string("Old Switch2") + text}));
}

}  // namespace
}  // namespace app_test
