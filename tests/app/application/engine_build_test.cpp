// Building the engine from a patch, the messages of a patch that cannot run, and the teardown.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/application/app_fixture.h"
#include "document/line.h"
#include "document/plug.h"
#include "engine/ov_audio_master.h"
#include "engine/ov_exception.h"
#include "engine/ug_base.h"
#include "platform/os/messages.h"
#include "registry/module_registry.h"
#include "support/captured_texts.h"
#include "support/test_container.h"

namespace app_test {
namespace {

// The lines of the patch, as "from>to" of module names, that are highlighted.
std::vector<std::string> HighlightedLines(const CContainer& container) {
  std::vector<std::string> lines;
  for (const std::unique_ptr<CDocOb>& child : container.GetChildren()) {
    const auto* line = dynamic_cast<const CLine2*>(child.get());
    if (line != nullptr && line->IsHighlighted()) {
      lines.push_back(line->GetFromPlug()->GetOwner()->GetName() + '>' + line->GetToPlug()->GetOwner()->GetName());
    }
  }
  return lines;
}

class EngineBuild : public ::testing::Test {
 protected:
  void SetUp() override { platform::os::ClearCapturedMessages(); }
  void TearDown() override { app.DestroyEngine(); }

  // Modules of a simple one-in, one-out type named by the letters, then the lines "XY" (X feeds Y).
  void MakePatch(const std::string& modules, const std::vector<std::string>& lines) {
    for (char name : modules) AddModule(*root, "Inverter", std::string(1, name));
    for (const std::string& line : lines) ConnectAudio(Module(line[0]), Module(line[1]));
    app.SetEngineRoot(root.get());
  }
  CUG& Module(char name) {
    for (CUG* module : root->Modules()) {
      if (module->GetName() == std::string(1, name)) return *module;
    }
    throw std::invalid_argument("no module");
  }
  void ExpectNoEngineLeft() {
    EXPECT_EQ(app.GetEngineMaster(), nullptr);
    EXPECT_EQ(app.GetEngineRootObject(), nullptr);
    for (CUG* module : root->Modules()) EXPECT_EQ(module->GetEngineObject(), nullptr) << module->GetName();
  }

  TestApp app;
  TestDocument document{app};
  std::unique_ptr<CContainer> root = MakeRoot(document, "Main");
};

TEST_F(EngineBuild, PatchThatRunsIsBuiltButNotStarted) {
  MakePatch("AB", {"AB"});
  ASSERT_TRUE(app.BuildEngine(512));
  ASSERT_NE(app.GetEngineMaster(), nullptr);
  EXPECT_EQ(app.GetEngineMaster()->GetSubBlockSize(), 128) << "the host's block size reaches the engine";
  EXPECT_EQ(root->GetEngineObject(), app.GetEngineRootObject());
  EXPECT_NE(Module('A').GetEngineObject(), nullptr);
  EXPECT_FALSE(app.IsEngineRunning());
  EXPECT_FALSE(app.BuildEngine(512)) << "an engine exists";
  EXPECT_TRUE(os_test::CapturedTexts().empty());

  app.DestroyEngine();
  ExpectNoEngineLeft();
  EXPECT_TRUE(app.BuildEngine(512)) << "built again after the teardown";
}

TEST_F(EngineBuild, NothingToBuildWithoutRoot) {
  EXPECT_FALSE(app.BuildEngine(512));
  EXPECT_EQ(app.GetEngineMaster(), nullptr);
}

// The sort finds the loop and names two of its modules; the user is told which, and sees the
// lines between them marked when the second feeds the first directly.
TEST_F(EngineBuild, FeedbackPathIsReportedAndLeavesNoEngine) {
  struct Case {
    const char* what;
    std::string modules;
    std::vector<std::string> lines;
    std::string message;
    std::vector<std::string> highlighted;
  };
  const std::string kLoop = "This patch contains a FEEDBACK path (highlighed in red), Please remove.\n ";
  const Case cases[] = {
      {"three in a ring", "ABC", {"AB", "BC", "CA"}, kLoop + "Main.C -> Main.B", {"B>C"}},
      {"two feeding each other", "CA", {"CA", "AC"}, kLoop + "Main.A -> Main.C", {"C>A"}},
      {"a module fed by itself", "A", {"AA"}, kLoop + "Main.A -> Main.A", {"A>A"}},
      // The sort meets the adder in front of C's input, which has no document module: the
      // module it feeds stands for it.
      {"through an adder", "ABC", {"AC", "BC", "CA"},
       "This patch contains a FEEDBACK path, Please remove.\n Main.C -> Main.C", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::os::ClearCapturedMessages();
    root = MakeRoot(document, "Main");
    MakePatch(c.modules, c.lines);
    EXPECT_FALSE(app.BuildEngine(512));
    EXPECT_EQ(os_test::CapturedTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(HighlightedLines(*root), c.highlighted);
    ExpectNoEngineLeft();
  }
}

// "Multiply" fed back into itself: through a "Feedback Delay" the loop builds; straight back it
// is a feedback path.
TEST_F(EngineBuild, ALoopBuildsThroughAFeedbackDelayOnly) {
  for (const bool throughDelay : {true, false}) {
    SCOPED_TRACE(throughDelay ? "through the delay" : "straight back");
    platform::os::ClearCapturedMessages();
    root = MakeRoot(document, "Main");
    CUG& multiply = AddModule(*root, "Multiply", "M");
    CPlug2* back = multiply.GetPlug("Output");
    if (throughDelay) {
      CUG& delay = AddModule(*root, "Feedback Delay", "D");
      ASSERT_NE(root->Connect(back, delay.GetPlug("Audio In")), nullptr);
      back = delay.GetPlug("Audio Out");
    }
    ASSERT_NE(root->Connect(back, multiply.GetPlug("Input 1")), nullptr);
    app.SetEngineRoot(root.get());
    EXPECT_EQ(app.BuildEngine(512), throughDelay);
    if (throughDelay) {
      EXPECT_TRUE(os_test::CapturedTexts().empty());
      app.DestroyEngine();
    } else {
      EXPECT_EQ(os_test::CapturedTexts(), std::vector<std::string>{"This patch contains a FEEDBACK path (highlighed in red), Please "
                                                  "remove.\n Main.M -> Main.M"});
      ExpectNoEngineLeft();
    }
  }
}

TEST_F(EngineBuild, NestedNoteSourcesAreReported) {
  AddModule(*root, "Midi to CV", "Notes");
  CContainer& voices = dynamic_cast<CContainer&>(AddModule(*root, "Container", "Voices"));
  AddModule(voices, "Midi to CV", "Inner Notes");
  app.SetEngineRoot(root.get());
  EXPECT_FALSE(app.BuildEngine(512));
  EXPECT_EQ(os_test::CapturedTexts(), std::vector<std::string>{"ERROR: You have more than one 'MidiToCv', 'Soundfont Player', or "
                                              "'Drum Trigger' in same container (or in a sub-container)."});
  ExpectNoEngineLeft();
}

// A root that builds its engine and then reports the two modules the test names as a feedback
// path, so that the message can be checked for any pair.
class FeedbackRoot : public CContainer {
 public:
  FeedbackRoot() : CContainer(ModuleRegistry::Instance().GetModuleInfo("Container")) {}
  std::unique_ptr<ug_base> CreateEngineObject() override {
    tree = CContainer::CreateEngineObject();
    throw OvException::Feedback(*first(), *second());
  }
  // The teardown after the message: the tree goes while its master still exists.
  void ClearEngineObject() override {
    CContainer::ClearEngineObject();
    tree.reset();
  }
  std::function<const ug_base*()> first;
  std::function<const ug_base*()> second;
  std::unique_ptr<ug_base> tree;  // kept: the exception points into it
};

TEST_F(EngineBuild, FeedbackMessageNamesTheReportedPair) {
  FeedbackRoot feedback_root;
  feedback_root.SetDocument(&document);
  feedback_root.SetName("Main");
  CUG& osc = AddModule(feedback_root, "Inverter", "Osc");
  CUG& filter = AddModule(feedback_root, "Inverter", "Filter");
  ConnectAudio(filter, osc);
  app.SetEngineRoot(&feedback_root);

  struct Case {
    CUG* first;
    CUG* second;
    std::string message;
    std::vector<std::string> highlighted;
  };
  const Case cases[] = {
      // Osc does not feed Filter: nothing to mark.
      {&filter, &osc, "This patch contains a FEEDBACK path, Please remove.\n Main.Filter -> Main.Osc", {}},
      {&osc, &filter,
       "This patch contains a FEEDBACK path (highlighed in red), Please remove.\n Main.Osc -> Main.Filter",
       {"Filter>Osc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    platform::os::ClearCapturedMessages();
    feedback_root.first = [&] { return c.first->GetEngineObject(); };
    feedback_root.second = [&] { return c.second->GetEngineObject(); };
    EXPECT_FALSE(app.BuildEngine(512));
    EXPECT_EQ(os_test::CapturedTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(HighlightedLines(feedback_root), c.highlighted);
  }

  // Modules without a document module, and none downstream: the short form.
  engine_test::IoModule lonely;
  platform::os::ClearCapturedMessages();
  feedback_root.first = [&] { return &lonely; };
  feedback_root.second = [&] { return &lonely; };
  EXPECT_FALSE(app.BuildEngine(512));
  EXPECT_EQ(os_test::CapturedTexts(), std::vector<std::string>{"This patch contains a FEEDBACK path, Please remove."});
  app.SetEngineRoot(nullptr);
}

TEST_F(EngineBuild, TeardownShowsWhatTheEngineQueued) {
  MakePatch("A", {});
  ASSERT_TRUE(app.BuildEngine(512));
  app.GetEngineMaster()->PostMessage("A : file missing", false);
  EXPECT_TRUE(os_test::CapturedTexts().empty()) << "shown only on the window thread's refresh";
  app.DestroyEngine();
  EXPECT_EQ(os_test::CapturedTexts(), std::vector<std::string>{"A : file missing"});
  EXPECT_EQ(app.GetRefreshQueue().GetCount(), 0u);
}

TEST_F(EngineBuild, IdleMovesNoticesThatWaitedBesideTheFullRingIntoIt) {
  MakePatch("A", {});
  ASSERT_TRUE(app.BuildEngine(512));
  OvAudioMaster& master = *app.GetEngineMaster();
  master.Start(*app.GetEngineRootObject());
  master.SetRunning(true);
  for (int value = 0; value < 3 * 80; ++value) Module('A').GetEngineObject()->PostUiNotify(7, value);
  int idles = 0;
  for (; master.HasUiBacklog() && idles < 10; ++idles) {
    master.ProcessBlock(512);
    app.OnIdle();
  }
  EXPECT_FALSE(master.HasUiBacklog());
  EXPECT_EQ(idles, 3);
  master.SetRunning(false);
}

TEST_F(EngineBuild, RefreshTearsDownAnEngineThatNeverStarted) {
  MakePatch("A", {});
  ASSERT_TRUE(app.BuildEngine(512));
  app.Refresh();
  ExpectNoEngineLeft();
}

}  // namespace
}  // namespace app_test
