// The sequencers' panel over real sequencer modules: both layouts cell by cell with their tab
// orders, the drum panel's rows and overlapping cells, the stored place and a drag, the buttons
// reaching the sequencer, a rebuild at each open, what the panels set kept in the host's chunk,
// and how both panels look.

#include "widgets/ctl_step_seq.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui_fixtures.h"
#include "modules/midi/drum_seq.h"
#include "modules/midi/step_seq2.h"
#include "platform/ui/dialog.h"
#include "support/golden.h"
#include "widgets/bitmap_control.h"
#include "widgets/buttons.h"
#include "widgets/dlg_pattern_copy.h"
#include "widgets/param_controls.h"
#include "widgets/sequencer_fixture.h"
#include "widgets/text_label.h"

namespace widgets_test {
namespace {

// The parameter a visual edits: its own, its mapper's, or a range editor's (a group holding a
// field and its spin button); empty for none.
std::string ParameterOf(CVisualOb& visual) {
  if (auto* watcher = dynamic_cast<ParamWatcher*>(&visual); watcher != nullptr && watcher->GetParameter() != nullptr) {
    return watcher->GetParameter()->GetName();
  }
  if (auto* bitmap = dynamic_cast<CMyBmpCtrl*>(&visual)) {
    if (auto* watcher = dynamic_cast<ParamWatcher*>(&bitmap->GetMapper())) return watcher->GetParameter()->GetName();
  }
  if (auto* spin = gui_test::FirstChildOf<CMySpinButtonCtrl>(visual)) return ParameterOf(*spin);
  return {};
}

std::string Describe(CVisualOb& visual) {
  if (auto* selector = dynamic_cast<CMyTextButton*>(&visual)) return "selector " + selector->GetText();
  if (auto* label = dynamic_cast<CMyTextLabel*>(&visual)) return "label " + label->GetText();
  if (auto* button = dynamic_cast<CMyButton*>(&visual)) return "button " + button->GetWindowText();
  const std::string parameter = ParameterOf(visual);
  return parameter.empty() ? "group" : "editor " + parameter;
}

// "<group> <row>,<column> t<tab order> <what>" for every cell of the panel's groups, each group's
// cells in the order they were added and followed by those of a group in it; the groups are named
// by their cell in the panel (H, M, D) and the command buttons' group C.
std::vector<std::string> Cells(ctl_step_seq& panel) {
  std::vector<std::string> cells;
  const auto walk = [&](CGroup& group, const std::string& name, const auto& self) -> void {
    for (CVisualOb* child : gui_test::ChildrenOf(group)) {
      int row = -1;
      int column = -1;
      group.CellOf(child, &row, &column);
      const std::string what = Describe(*child);
      cells.push_back(name + " " + std::to_string(row) + "," + std::to_string(column) + " t" +
                      std::to_string(child->GetTabOrder()) + " " + what);
      if (what == "group") {
        static const char* const kNames[] = {"H", "M", "D"};
        self(dynamic_cast<CGroup&>(*child), &group == &panel ? kNames[row] : "C", self);
      }
    }
  };
  walk(panel, "panel", walk);
  return cells;
}

const std::vector<std::string> kHeader = {
    "H 0,0 t-1 editor Beat",     "H 1,0 t-1 label BPM",      "H 1,1 t1 editor BPM",         "H 1,2 t-1 label Bar",
    "H 1,3 t2 editor Bar",       "H 1,4 t3 editor Mode",     "H 2,0 t-1 label Pattern",     "H 2,1 t4 editor Pattern",
    "H 2,2 t-1 label Steps",     "H 2,3 t5 editor StepCount", "H 2,4 t6 group",             "C 0,0 t1 button Clear",
    "C 0,1 t2 button Copy",
};

std::vector<std::string> Expected(bool drums) {
  std::vector<std::string> cells = {"panel 0,0 t1 group"};
  cells.insert(cells.end(), kHeader.begin(), kHeader.end());
  cells.push_back("panel 1,0 t2 group");
  if (!drums) {
    for (const char* cell : {"M 0,2 t-1 label Note", "M 0,3 t-1 label Vel", "M 0,4 t-1 label Mod", "M 0,5 t-1 label Slide",
                             "M 1,0 t-1 label Step", "M 1,1 t1 editor StepNum", "M 1,2 t2 editor Note",
                             "M 1,3 t3 editor Velocity", "M 1,4 t4 editor Modulation", "M 1,5 t5 editor Slide"}) {
      cells.emplace_back(cell);
    }
    return cells;
  }
  for (int n = 0; n < CDrumSeq::kRowCount; ++n) {
    const bool first = n <= 8;
    cells.push_back("M " + std::to_string(first ? 0 : 1) + "," + std::to_string(first ? n : n - 8) + " t" +
                    std::to_string(n) + " selector " + CDrumSeq::kRows[static_cast<std::size_t>(n)].short_name);
  }
  cells.push_back("panel 2,0 t3 group");
  for (int n = 0; n < CDrumSeq::kCellCount; ++n) {
    cells.push_back("D 0," + std::to_string(n) + " t" + std::to_string(n + 1) + " editor DB");
  }
  return cells;
}

using SequencerPanelTest = SequencerFixture;

TEST_F(SequencerPanelTest, BothLayoutsCellByCell) {
  CStepSeq2& steps = Add<CStepSeq2>();
  CDrumSeq& drums = Add<CDrumSeq>({4, 80});
  EXPECT_EQ(Cells(PanelOf(steps)), Expected(false));
  EXPECT_EQ(Cells(PanelOf(drums)), Expected(true));
}

// The panel's visuals of one kind, by their place on the window.
template <class Kind>
std::vector<Kind*> All(CVisualOb& root) {
  std::vector<Kind*> found = gui_test::AllBelow<Kind>(root);
  std::sort(found.begin(), found.end(), [](Kind* a, Kind* b) {
    const Rect ra = a->GetRectInWindow();
    const Rect rb = b->GetRectInWindow();
    return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
  });
  return found;
}

TEST_F(SequencerPanelTest, TheDrumRowsStartAtColumnsZeroAndOneAndTheCellsOverlapByTwo) {
  ctl_step_seq& panel = PanelOf(Add<CDrumSeq>());
  const std::vector<CMyTextButton*> selectors = All<CMyTextButton>(panel);
  ASSERT_EQ(selectors.size(), 17u);
  std::string first;
  std::string second;
  for (std::size_t i = 0; i < selectors.size(); ++i) (i < 9 ? first : second) += selectors[i]->GetText() + " ";
  EXPECT_EQ(first, "AC BD SD LT MT HT RS CP CB ");
  EXPECT_EQ(second, "CR RD CH OH HC LC TB CL ");
  for (std::size_t i = 9; i < selectors.size(); ++i) {
    EXPECT_EQ(selectors[i]->GetRectInWindow().left, selectors[i - 8]->GetRectInWindow().left) << "one column on";
  }
  std::vector<CMyBmpCtrl*> cells;
  for (CMyBmpCtrl* bitmap : All<CMyBmpCtrl>(panel)) {
    if (ParameterOf(*bitmap) == "DB") cells.push_back(bitmap);
  }
  ASSERT_EQ(cells.size(), 16u);
  const Rect cell = cells[0]->GetRectInWindow();
  for (std::size_t i = 1; i < cells.size(); ++i) {
    EXPECT_EQ(cells[i]->GetRectInWindow().left - cells[i - 1]->GetRectInWindow().left, cell.Width() - 2) << i;
  }
}

TEST_F(SequencerPanelTest, OpensAtTheStoredCornerAndADragStoresTheNewPlace) {
  CStepSeq2& steps = Add<CStepSeq2>({10, 10});
  ctl_step_seq& panel = PanelOf(steps);
  const Point size = panel.GetPreferredSize();
  EXPECT_EQ(panel.GetRect(), (Rect{10, 10, 10 + size.x, 10 + size.y}));
  EXPECT_EQ(steps.GetViewRect(view_kind::kPanel), panel.GetRect()) << "the preferred size is stored";
  EXPECT_EQ(panel.GetDocOb(), &steps);
  EXPECT_TRUE(panel.HasFlag(visual_flags::kTemporary | visual_flags::kMovable | visual_flags::kLocked));

  // The framework's drag: the selected movable objects move by the motion from the anchor.
  steps.SetSelected(true, false);
  CVisualOb::DragAnchor = {5, 5};
  panel.MouseMove(0, 35, 25);
  EXPECT_EQ(steps.GetViewRect(view_kind::kPanel), (Rect{40, 30, 40 + size.x, 30 + size.y}));

  // Opened again: at the new place, with the layout built once.
  const std::size_t cells = Cells(panel).size();
  root.Close();
  ctl_step_seq& again = PanelOf(steps);
  EXPECT_EQ(again.GetRect().left, 40);
  again.Open();
  EXPECT_EQ(Cells(again).size(), cells);
}

TEST_F(SequencerPanelTest, ClearAndCopyReachTheSequencer) {
  CStepSeq2& steps = Add<CStepSeq2>();
  steps.SetPattern(5);
  steps.SetStepCount(7);
  ctl_step_seq& panel = PanelOf(steps);
  std::vector<CMyButton*> buttons = All<CMyButton>(panel);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->GetWindowText(), "Clear");
  Click(*buttons[0]);
  EXPECT_EQ(steps.GetStepCount(5), 16) << "cleared";

  Click(*buttons[1]);
  auto* dialog = dynamic_cast<dlg_pattern_copy*>(screen.Get().TopModal());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetSource(), 5);
}

// What the panels set in the sequencers, which no program keeps, comes back from the host's chunk
// into fresh sequencers of the same names, as a host reopens its session: a drum cell clicked,
// the tempo, and a step sequencer's pattern, step count and note.
TEST_F(SequencerPanelTest, WhatThePanelSetsComesBackFromTheHostsChunk) {
  CDrumSeq& drums = Add<CDrumSeq>();
  drums.SetName("Beat");
  CStepSeq2& steps = Add<CStepSeq2>({4, 400});
  steps.SetName("Line");
  std::vector<CMyBmpCtrl*> cells;
  for (CMyBmpCtrl* bitmap : All<CMyBmpCtrl>(PanelOf(drums))) {
    if (ParameterOf(*bitmap) == "DB") cells.push_back(bitmap);
  }
  ASSERT_EQ(cells.size(), 16u);
  const Rect cell = cells[3]->GetRectInWindow();
  screen.Click((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  screen.Pump();
  ASSERT_NE(drums.GetMask(1, 3) & 1 << 1, 0) << "the click sounds the kick at step 3";
  drums.SetTempo(97.0f);
  steps.SetPattern(4);
  steps.SetStepCount(5);
  steps.SetCurrentStep(&StepSeqStep::note, 60);
  const void* data = nullptr;
  const int size = container.GetHostChunk(&data, false);
  const std::vector<std::uint8_t> chunk(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);

  CContainer fresh;
  const auto addNamed = [&fresh]<class Sequencer>(Sequencer* made, const char* name) -> Sequencer& {
    made->SetName(name);
    fresh.AddChild(std::unique_ptr<CDocOb>(made));
    return *made;
  };
  CDrumSeq& freshDrums = addNamed(new CDrumSeq, "Beat");
  CStepSeq2& freshSteps = addNamed(new CStepSeq2, "Line");
  fresh.SetHostChunk(chunk.data(), static_cast<int>(chunk.size()), false);
  EXPECT_EQ(freshDrums.GetMask(1, 3), drums.GetMask(1, 3));
  EXPECT_EQ(freshDrums.GetTempo(), 97.0f);
  EXPECT_EQ(freshSteps.GetCurrentPattern(), 4);
  EXPECT_EQ(freshSteps.GetStepCount(4), 5);
  EXPECT_EQ(freshSteps.StepAt(4, 0).note.Get(), 60);
}

TEST_F(SequencerPanelTest, TheStepPanelLooksAsItsGolden) {
  PanelOf(Add<CStepSeq2>());
  EXPECT_TRUE(gfx_test::MatchesGolden(screen.Snapshot(), "panel_step_sequencer"));
}

TEST_F(SequencerPanelTest, TheDrumPanelLooksAsItsGolden) {
  CDrumSeq& drums = Add<CDrumSeq>();
  drums.SelectRow(2);
  drums.SetStepBit(1, true);
  drums.SetStepBit(6, true);
  PanelOf(drums);
  EXPECT_TRUE(gfx_test::MatchesGolden(screen.Snapshot(), "panel_drum_sequencer"));
}

}  // namespace
}  // namespace widgets_test
