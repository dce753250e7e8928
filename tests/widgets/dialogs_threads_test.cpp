// "Copy ->" pressed in the pattern-copy dialog of each of the two sequencers on the window thread
// while their engines play the same patterns on an audio thread. The ThreadSanitizer tree builds
// and runs this program.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/container.h"
#include "document/container_engine/running_document.h"
#include "engine/ug_container.h"
#include "modules/midi/drum_seq.h"
#include "modules/midi/step_seq2.h"
#include "platform/ui/headless.h"
#include "widgets/dlg_pattern_copy.h"
#include "widgets/widget_visual_factory.h"

namespace {

using namespace platform::ui;

// The audio master runs the engine built from the same container whose sequencers the rounds edit,
// so each copy can meet a block being played. A round picks a sequencer and pattern, opens the
// dialog, fills the range, copies and closes.
TEST(PatternCopyThreads, CopyPressesWhileBothSequencersPlay) {
  WidgetVisualFactory factory;
  DocumentVisualFactory* const replaced = GetDocumentVisualFactory();
  SetDocumentVisualFactory(&factory);
  container_engine_test::RunningDocument document;
  std::unique_ptr<CContainer> root(dynamic_cast<CContainer*>(CDocOb::CreateByName("Container").release()));
  root->SetDocument(&document);
  auto& steps = dynamic_cast<CStepSeq2&>(root->AddObject(CDocOb::CreateByName("Step Sequencer")));
  auto& drums = dynamic_cast<CDrumSeq&>(root->AddObject(CDocOb::CreateByName("Drum Sequencer")));
  std::unique_ptr<ug_base> engine = root->CreateEngineObject();
  root->FinishEngineBuild();
  ASSERT_NE(steps.GetEngineObject(), nullptr);
  ASSERT_NE(drums.GetEngineObject(), nullptr);

  HeadlessScreen screen(300, 180);
  screen.Pump();
  int copies = 0;
  document.master.Start(dynamic_cast<ug_container&>(*engine));
  document.master.SetRunning(true);
  const int rounds = document.RunBlocksWhile(2000, [&](int round) {
    // Even rounds take the step sequencer with patterns 0 and 2, odd rounds the drum sequencer
    // with patterns 1 and 3.
    CPattSeq& sequencer = round % 2 == 0 ? static_cast<CPattSeq&>(steps) : drums;
    sequencer.SetPattern(round % 4);
    sequencer.ShowPatternCopyDialog();
    screen.Pump();
    auto* dialog = dynamic_cast<dlg_pattern_copy*>(screen.Get().TopModal());
    ASSERT_NE(dialog, nullptr);
    dialog->GetDlgItem(dlg_pattern_copy::kFirstField)->SetWindowText(std::to_string(round % 4));
    // The range starts at the round's own pattern: round 7 fills in 3 to 5.
    dialog->GetDlgItem(dlg_pattern_copy::kLastField)->SetWindowText(std::to_string(round % 4 + 2));
    screen.Click(*dialog->GetDlgItem(dlg_pattern_copy::kCopyButton));
    ++copies;
    // The dialog must be gone before the next round, which takes whatever is the top modal.
    screen.Key(VK_ESCAPE);
    screen.Pump();
  });
  document.master.SetRunning(false);
  EXPECT_GT(rounds, 0);
  // A failed ASSERT in the lambda leaves only that round, so a missing dialog shows here as fewer
  // copies than rounds.
  EXPECT_EQ(copies, rounds);
  EXPECT_EQ(screen.Get().TopModal(), nullptr);
  engine.reset();
  // The factory is a local, so the global pointer is put back before it goes out of scope.
  SetDocumentVisualFactory(replaced);
}

}  // namespace
