// Undo by snapshots: the list of at most 20 steps, the redo steps a new checkpoint drops, the
// menu texts, and the engine stopped around a restore.

#include <gtest/gtest.h>

#include <string>

#include "app/command_mgr.h"
#include "app/document/project_fixture.h"
#include "document/container.h"

namespace docbase_test {
namespace {

// A document whose root's name tells which snapshot it came from.
class UndoTest : public ::testing::Test {
 protected:
  // A fatal assertion here keeps the test body from running, so no test reaches for a root that
  // was never made.
  void SetUp() override { ASSERT_TRUE(fixture.document.OnNewDocument()); }

  CommandMgr& Undo() { return fixture.application.GetUndoManager(); }
  std::string RootName() const { return fixture.document.GetRootContainer()->GetName(); }
  // Renames the root to "step n" and takes the checkpoint "edit n".
  void Edit(int n) {
    // The rename comes first, so the snapshot "edit n" holds the state after the edit, the root
    // already named "step n".
    fixture.document.GetRootContainer()->SetName("step " + std::to_string(n));
    Undo().TakeCheckpoint("edit " + std::to_string(n));
  }

  TestDocument fixture;
};

TEST_F(UndoTest, TwentyFirstCheckpointDropsTheOldest) {
  // Edit 21 pushes out edit 1. The undos then walk from step 21 back to step 2, the oldest state
  // left, which has nothing before it to return to.
  for (int n = 1; n <= 21; ++n) Edit(n);
  EXPECT_EQ(Undo().GetCheckpointCount(), 20u);
  while (Undo().CanUndo()) Undo().Undo();
  EXPECT_EQ(RootName(), "step 2");
}

TEST_F(UndoTest, NewCheckpointAfterUndoDropsTheRedoSteps) {
  for (int n = 1; n <= 4; ++n) Edit(n);
  Undo().Undo();
  Undo().Undo();
  EXPECT_EQ(RootName(), "step 2");
  EXPECT_EQ(Undo().GetRedoText(), "Redo edit 3");
  // The two undos left edits 3 and 4 as redo steps. This checkpoint replaces both, so the list is
  // 1, 2, 5 and counts 3.
  Edit(5);
  EXPECT_EQ(Undo().GetCheckpointCount(), 3u);
  EXPECT_FALSE(Undo().CanRedo());
  EXPECT_EQ(Undo().GetUndoText(), "Undo edit 5");
  EXPECT_EQ(Undo().GetRedoText(), "Redo");
  Undo().Undo();
  EXPECT_EQ(RootName(), "step 2");
  Undo().Redo();
  EXPECT_EQ(RootName(), "step 5");
}

TEST_F(UndoTest, SingleStepHasNothingToUndo) {
  Edit(1);
  fixture.document.GetRootContainer()->SetName("changed");
  // An undo goes back to the step before the current one. With a single step there is none, so the
  // call changes nothing and even the rename without a checkpoint survives.
  Undo().Undo();
  EXPECT_EQ(RootName(), "changed");
  EXPECT_FALSE(Undo().CanUndo());
  EXPECT_FALSE(Undo().CanRedo());
  // The text names the current step even while there is nothing to undo.
  EXPECT_EQ(Undo().GetUndoText(), "Undo edit 1");
  EXPECT_EQ(Undo().GetRedoText(), "Redo");
}

TEST_F(UndoTest, RestoreGivesTheDocumentANewRoot) {
  Edit(1);
  Edit(2);
  const CContainer* before = fixture.document.GetRootContainer();
  Undo().Undo();
  ASSERT_NE(fixture.document.GetRootContainer(), before);
  // The restored root is a new object, so its link to the document has to be set again.
  EXPECT_EQ(fixture.document.GetRootContainer()->GetDocument(), &fixture.document);
  EXPECT_EQ(RootName(), "step 1");
}

TEST_F(UndoTest, RunningEngineStopsAroundARestore) {
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running);
    fixture.application.running = running;
    // One fixture serves both rounds, so the counters start over. With the engine running, the
    // undo and the redo each stop and restart it once, which makes 2 of each.
    fixture.application.stops = fixture.application.restarts = 0;
    Edit(1);
    Edit(2);
    Undo().Undo();
    Undo().Redo();
    EXPECT_EQ(fixture.application.stops, running ? 2 : 0);
    EXPECT_EQ(fixture.application.restarts, running ? 2 : 0);
    EXPECT_EQ(fixture.application.running, running);
  }
}

TEST_F(UndoTest, DisabledManagerTakesNoCheckpoints) {
  Edit(1);
  Edit(2);
  Undo().SetEnabled(false);
  EXPECT_FALSE(Undo().CanUndo());
  Edit(3);
  // The two earlier steps are kept while disabled; only the third checkpoint is ignored.
  EXPECT_EQ(Undo().GetCheckpointCount(), 2u);
}

TEST_F(UndoTest, ResetLeavesOneEmptyStep) {
  Edit(1);
  Edit(2);
  Undo().Reset();
  EXPECT_EQ(Undo().GetCheckpointCount(), 1u);
  // The remaining step has no description, so only the prefix with its trailing space is left.
  EXPECT_EQ(Undo().GetUndoText(), "Undo ");
  EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(UndoTest, DocumentCommandTakesACheckpointOnlyWithADescription) {
  CDocOb& object = *fixture.document.GetRootContainer();
  Undo().ExecuteDocCommand(object, 256, 0, "");
  // The count of 0 also shows that creating the document in SetUp takes no checkpoint.
  EXPECT_EQ(Undo().GetCheckpointCount(), 0u);
  Undo().ExecuteDocCommand(object, 256, 0, "Command");
  EXPECT_EQ(Undo().GetCheckpointCount(), 1u);
  EXPECT_EQ(Undo().GetUndoText(), "Undo Command");
}

}  // namespace
}  // namespace docbase_test
