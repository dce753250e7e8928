// The parameters of the sequencer documents: their texts and how texts are held to range,
// editability, normalised values, the notices their editors get, and the editors, panel and
// pattern-copy dialog that the sequencers ask the visual factory for.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "document/document_services.h"
#include "modules/midi/drum_seq.h"
#include "modules/midi/parameter_sequencer.h"
#include "modules/midi/step_seq2.h"
#include "support/recording_visual_factory.h"

namespace {

using engine_test::RecordingVisualFactory;

// Throws on an unknown name, so a misspelt one fails the test with that name instead of
// dereferencing null.
generic_parameter& Parameter(CPattSeq& seq, const char* name) {
  generic_parameter* parameter = seq.FindParameter(name, false);
  if (parameter == nullptr) throw std::logic_error(std::string("no parameter ") + name);
  return *parameter;
}

std::string Text(CPattSeq& seq, const char* name) { return Parameter(seq, name).GetValueText(); }

// Keeps the iterator's order, which the tests use to pick out drum cells and rows by position. The
// pointers are not owned and hold only while the sequencer lives.
std::vector<parameter_sequencer*> SequencerParameters(CPattSeq& seq) {
  std::vector<parameter_sequencer*> found;
  const auto it = seq.NewParameterIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    if (auto* parameter = dynamic_cast<parameter_sequencer*>(it->CurrentItem())) found.push_back(parameter);
  }
  return found;
}

// Records "<name> value" (code 31) and "<name> editable" (code 38) told to any parameter of the
// sequencer.
class NoticeLog : public Notifiable {
 public:
  // Declare the log after its sequencer: the destructor unsubscribes from the parameters, so they
  // must still exist then.
  explicit NoticeLog(CPattSeq& seq) : watched(SequencerParameters(seq)) {
    for (parameter_sequencer* parameter : watched) parameter->AddListener(this);
  }
  ~NoticeLog() override {
    for (parameter_sequencer* parameter : watched) parameter->RemoveListener(this);
  }
  // The cast needs no null check because the log listens to parameters alone. Notices with other
  // codes are ignored, and the rest are kept in the order they arrive.
  void OnNotify(Notifier* source, int code, void*) override {
    const std::string name = dynamic_cast<generic_parameter*>(source)->GetName();
    if (code == notify_code::kValueChanged) told.push_back(name + " value");
    if (code == notify_code::kEditableChanged) told.push_back(name + " editable");
  }
  // Hands over the notices and leaves the log empty, so a later call gives just what was told
  // since.
  std::vector<std::string> Take() { return std::exchange(told, {}); }

  std::vector<parameter_sequencer*> watched;
  std::vector<std::string> told;
};

// A drum sequencer lists six general parameters, then 16 step cells named "DB", then 17 rows named
// "BB", 39 in total. Within each group GetType counts from 0, so the last cell has type 15 and the
// last row type 16. Other tests index with these offsets.
TEST(SequencerParameters, EachSequencerHasItsParametersInOrder) {
  CStepSeq2 steps;
  std::vector<std::string> names;
  for (const parameter_sequencer* parameter : SequencerParameters(steps)) names.push_back(parameter->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"BPM", "StepCount", "Bar", "Pattern", "Mode", "Beat", "StepNum", "Note",
                                             "Velocity", "Modulation", "Slide"}));
  CDrumSeq drums;
  const std::vector<parameter_sequencer*> drumParameters = SequencerParameters(drums);
  // Stops the test before the fixed indices below could reach past a shorter list.
  ASSERT_EQ(drumParameters.size(), 6u + 16u + 17u);
  EXPECT_EQ(drumParameters[6]->GetName(), "DB");
  EXPECT_EQ(drumParameters[6 + 15]->GetType(), 15);
  EXPECT_EQ(drumParameters[6 + 16]->GetName(), "BB");
  EXPECT_EQ(drumParameters.back()->GetType(), 16);
  for (const parameter_sequencer* parameter : drumParameters) EXPECT_FALSE(parameter->IsPerProgram());
}

// The step shown is step 0 of pattern 1, the pattern a new sequencer starts on. "Beat" has no text
// to show.
TEST(SequencerParameters, AFreshStepSequencerShowsItsValues) {
  CStepSeq2 seq;
  const std::pair<const char*, const char*> shown[] = {
      {"BPM", "120.0"},  {"StepNum", "0"},  {"StepCount", "16"}, {"Bar", "0"}, {"Pattern", "1"}, {"Note", "C4"},
      {"Velocity", "100"}, {"Modulation", "0"}, {"Mode", "0"},    {"Beat", ""}, {"Slide", "0"},
  };
  for (const auto& [name, text] : shown) EXPECT_EQ(Text(seq, name), text) << name;
  EXPECT_EQ(Parameter(seq, "Note").GetEnumList(), "Patt Mode,Song Mode");
  EXPECT_EQ(Parameter(seq, "Pattern").GetEnumList(), "range -1,99");
  EXPECT_EQ(Parameter(seq, "BPM").GetDataType(), PT_FLOAT);
  EXPECT_EQ(Parameter(seq, "Slide").GetDataType(), PT_BOOL);
}

// Each text is set on a fresh step sequencer (pattern 1, 16 steps); the named value then shows.
TEST(SequencerParameters, TextsAreHeldToTheirRanges) {
  // Numbers out of range go to the nearer end: with 16 steps, StepNum 99 shows 15. A BPM text that
  // is no finite number gives 120.0, and a note text that can't be parsed gives the rest, shown as
  // "***". A Slide text leaves the slide at 0; slides are set through the normalised value.
  const struct {
    const char* name;
    const char* text;
    const char* shows;  // by the parameter of `name`
  } cases[] = {
      {"BPM", "97.5", "97.5"},     {"BPM", "fast", "120.0"},    {"BPM", "", "120.0"},
      {"BPM", "nan", "120.0"},     {"StepCount", "0", "1"},     {"StepCount", "40", "32"},
      {"StepNum", "-3", "0"},      {"StepNum", "99", "15"},     {"Pattern", "-7", "-1"},
      {"Pattern", "40", "31"},     {"Velocity", "200", "127"},  {"Velocity", "-4", "0"},
      {"Modulation", "300", "127"}, {"Modulation", "-1", "0"},  {"Note", " d#2 ", "D#2"},
      {"Note", "H4", "***"},       {"Mode", "1", "1"},          {"Slide", "1", "0"},
  };
  for (const auto& c : cases) {
    // A new sequencer for each case, so that one text can't shape the result of the next.
    CStepSeq2 seq;
    Parameter(seq, c.name).SetValueText(c.text);
    EXPECT_EQ(Text(seq, c.name), c.shows) << c.name << " \"" << c.text << "\"";
  }
}

// Step texts write to the current step of the current pattern, so StepNum has to be set before
// Note and Velocity. A9 is 9 * 12 + 9 = 117.
TEST(SequencerParameters, StepTextsSetTheCurrentStepAndStepCountsHoldTheCurrentStep) {
  CStepSeq2 seq;
  Parameter(seq, "StepNum").SetValueText("5");
  Parameter(seq, "Note").SetValueText("A9");
  Parameter(seq, "Velocity").SetValueText("77");
  EXPECT_EQ(seq.StepAt(1, 5).note.Get(), 117);
  EXPECT_EQ(seq.StepAt(1, 5).velocity.Get(), 77);
  // With three steps left, the current step moves from 5 to the last that exists, 2.
  Parameter(seq, "StepCount").SetValueText("3");
  EXPECT_EQ(Text(seq, "StepNum"), "2");
}

// Values that belong to a step or a pattern's length can't be edited at pattern -1, while tempo,
// pattern, mode and beat still can.
TEST(SequencerParameters, StepValuesNeedAPatternAndTheBarNeedsSongMode) {
  CStepSeq2 seq;
  for (const char* name : {"StepNum", "StepCount", "Note", "Velocity", "Modulation", "Slide"}) {
    EXPECT_TRUE(Parameter(seq, name).IsValueEditable()) << name;
  }
  EXPECT_FALSE(Parameter(seq, "Bar").IsValueEditable());
  seq.SetPattern(-1);
  for (const char* name : {"StepNum", "StepCount", "Note", "Velocity", "Modulation", "Slide"}) {
    EXPECT_FALSE(Parameter(seq, name).IsValueEditable()) << name;
  }
  for (const char* name : {"BPM", "Pattern", "Mode", "Beat"}) EXPECT_TRUE(Parameter(seq, name).IsValueEditable()) << name;
  // A text set without a pattern must be ignored without harm, as there is no step to write to.
  Parameter(seq, "Velocity").SetValueText("5");
  EXPECT_EQ(Text(seq, "Velocity"), "") << "no pattern, no step";
  // Song mode alone unlocks the bar: the pattern is still -1 here.
  Parameter(seq, "Mode").SetValueText("1");
  EXPECT_TRUE(Parameter(seq, "Bar").IsValueEditable());
}

// A cell shows the selected row's bit at its step, so the same 16 cells serve each row in turn.
TEST(SequencerParameters, NormalisedValuesOfCellsRowsTempoAndSlide) {
  CDrumSeq drums;
  drums.SetPattern(0);
  std::vector<parameter_sequencer*> all = SequencerParameters(drums);
  // The cells share one name and can't be found by it, so they are taken by position: six general
  // parameters come first, then the cell of step 0.
  parameter_sequencer& cell4 = *all[6 + 4];
  parameter_sequencer& cell5 = *all[6 + 5];
  drums.SelectRow(2);  // Elec Snare: steps 4 and 12
  EXPECT_EQ(cell4.GetValueNormalised(), 1.0f);
  EXPECT_EQ(cell5.GetValueNormalised(), 0.0f);
  // A value of 0.7 sets the bit and 0.5 clears it, so exactly one half counts as off.
  cell5.SetValueNormalised(0.7f);
  EXPECT_EQ(drums.GetMask(0, 5), 1 << 2);
  // Step 4 starts with kick and snare, mask 2 + 4 = 6. Clearing the selected snare row must leave
  // 2.
  cell4.SetValueNormalised(0.5f);
  EXPECT_EQ(drums.GetMask(0, 4), 1 << 1) << "the kick stays";
  // Rows start after the 16 cells. Turning one on selects it, and the row chosen before then reads
  // 0.
  parameter_sequencer& row3 = *all[6 + 16 + 3];
  row3.SetValueNormalised(1.0f);
  EXPECT_EQ(drums.GetSelectedRow(), 3);
  EXPECT_EQ(row3.GetValueNormalised(), 1.0f);
  EXPECT_EQ(all[6 + 16 + 2]->GetValueNormalised(), 0.0f);

  CStepSeq2 steps;
  // For the tempo the "normalised" value is the BPM itself, not a fraction of a range.
  Parameter(steps, "BPM").SetValueNormalised(90.0f);
  EXPECT_EQ(steps.GetTempo(), 90.0f);
  EXPECT_EQ(Parameter(steps, "BPM").GetValueNormalised(), 90.0f);
  Parameter(steps, "Slide").SetValueNormalised(1.0f);
  EXPECT_EQ(steps.StepAt(1, 0).slide.Get(), 1);
  EXPECT_EQ(Parameter(steps, "Slide").GetValueNormalised(), 1.0f);
  EXPECT_EQ(Parameter(steps, "Beat").GetValueNormalised(), 0.0f);
}

// The lists are compared whole, so the order and the repeats of the notices count too. Choosing a
// pattern with the same step count says nothing of StepCount, while going to pattern -1 also tells
// that the step parameters changed their editability.
TEST(SequencerParameters, StepSequencerOperationsTellTheEditorsOfWhatTheyChange) {
  using Log = std::vector<std::string>;
  const Log stepValues{"Note value", "Velocity value", "Modulation value", "Slide value", "StepNum value"};
  // Joins two lists, taking the first by value so that `stepValues` stays intact for the other
  // cases.
  const auto then = [](Log first, const Log& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
  };
  const struct {
    const char* what;
    void (*operation)(CStepSeq2&);
    Log told;
  } cases[] = {
      {"a pattern of the same step count", [](CStepSeq2& s) { s.SetPattern(2); }, then({"Pattern value"}, stepValues)},
      {"no pattern",
       [](CStepSeq2& s) { s.SetPattern(-1); },
       then(then({"Pattern value", "StepCount value", "StepCount editable", "StepCount value"}, stepValues),
            {"StepNum editable", "Note editable", "Velocity editable", "Modulation editable", "Slide editable",
             "StepCount editable"})},
      {"a step", [](CStepSeq2& s) { s.SelectStep(3); }, stepValues},
      {"a step count", [](CStepSeq2& s) { s.SetStepCount(4); }, {"StepNum value", "StepCount value"}},
      {"song mode", [](CStepSeq2& s) { s.SetMode(true); }, {"Bar editable"}},
      {"editors refreshed", [](CStepSeq2& s) { s.RefreshEditors(); },
       {"Bar value", "Note value", "Velocity value", "Modulation value", "Slide value"}},
      {"a pattern copied", [](CStepSeq2& s) { s.CopyPattern(3, 1, 2); },
       {"Bar value", "Note value", "Velocity value", "Modulation value", "Slide value"}},
      {"a velocity text", [](CStepSeq2& s) { Parameter(s, "Velocity").SetValueText("200"); }, {"Velocity value"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CStepSeq2 seq;
    // Subscribed after construction and before the operation, so the log holds the notices of that
    // operation alone.
    NoticeLog log(seq);
    c.operation(seq);
    EXPECT_EQ(log.Take(), c.told);
  }

  // The way back from no pattern is checked by count, not order. "StepCount editable" comes twice,
  // as it does on the way to pattern -1.
  CStepSeq2 seq;
  seq.SetPattern(-1);
  NoticeLog log(seq);
  seq.SetPattern(4);
  const Log told = log.Take();
  EXPECT_EQ(std::count(told.begin(), told.end(), "StepCount editable"), 2) << "a pattern again";
}

// Cells and rows share their group's name, so the log can't tell them apart; the counts of 16 and
// 17 stand for one notice per cell and per row.
TEST(SequencerParameters, DrumSequencerRefreshesItsCellsAndRowsWithTheBar) {
  CDrumSeq drums;
  NoticeLog log(drums);
  drums.SetPattern(2);
  const std::vector<std::string> told = log.Take();
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.front(), "Pattern value");
  EXPECT_EQ(std::count(told.begin(), told.end(), "Bar value"), 1);
  EXPECT_EQ(std::count(told.begin(), told.end(), "DB value"), 16);
  EXPECT_EQ(std::count(told.begin(), told.end(), "BB value"), 17);
}

TEST(SequencerVisuals, EditorsByParameter) {
  // While it exists, this factory receives the requests for editors. It notes each one in `made`
  // and builds nothing, which is why CreateEditor returns null below.
  RecordingVisualFactory visuals;
  CStepSeq2 steps;
  const std::pair<const char*, const char*> editors[] = {
      {"BPM", "edit box"},        {"StepNum", "range editor"},    {"StepCount", "edit box"},
      {"Bar", "range editor"},    {"Pattern", "range editor"},    {"Note", "edit box"},
      {"Velocity", "edit box"},   {"Modulation", "edit box"},     {"Mode", "combo box 8"},
      {"Beat", "indicator led"},  {"Slide", "toggle button button_sm"},
  };
  for (const auto& [name, editor] : editors) {
    visuals.made.clear();
    EXPECT_EQ(Parameter(steps, name).CreateEditor(), nullptr);
    EXPECT_EQ(visuals.made, std::vector<std::string>{editor}) << name;
  }
  CDrumSeq drums;
  visuals.made.clear();
  for (parameter_sequencer* parameter : SequencerParameters(drums)) {
    // Skips the plain values, whose editors are checked above for the step sequencer, leaving
    // cells and rows.
    if (parameter->GetKind() != parameter_sequencer::kValue) parameter->CreateEditor();
  }
  std::vector<std::string> expected(16, "toggle button button");
  // Row order is bit order in a step's mask: AC is bit 0, BD bit 1 and SD bit 2.
  for (const char* row : {"AC", "BD", "SD", "LT", "MT", "HT", "RS", "CP", "CB", "CR", "RD", "CH", "OH", "HC", "LC", "TB", "CL"}) {
    expected.push_back(std::string("text button ") + row);
  }
  EXPECT_EQ(visuals.made, expected);
}

// The factory is local to the loop body and gone before the second type is tried, so that type
// also starts without one.
TEST(SequencerVisuals, ThePanelViewIsTheSequencersOwnPanel) {
  for (const char* type : {"Step Sequencer", "Drum Sequencer"}) {
    SCOPED_TRACE(type);
    const std::unique_ptr<CDocOb> seq = CDocOb::CreateByName(type);
    ASSERT_NE(dynamic_cast<CPattSeq*>(seq.get()), nullptr);
    EXPECT_EQ(seq->CreateVisual(view_kind::kPanel), nullptr) << "without a factory, nothing";
    RecordingVisualFactory visuals;
    seq->CreateVisual(view_kind::kPanel);
    seq->CreateVisual(view_kind::kStructure);
    const bool drums = std::string(type) == "Drum Sequencer";
    EXPECT_EQ(visuals.made, (std::vector<std::string>{drums ? "drum sequencer panel" : "step sequencer panel",
                                                      "module window 256"}));
  }
}

// Each press gives the source, first and last pattern. Presses to 6..6 and 30..32 fill 6, 30 and
// 31, as 32 is no pattern, and 10..8 copies nothing. The step count of 7 travels with the notes.
// Before a factory exists, pattern 6 keeps its fresh note 48.
TEST(SequencerVisuals, ThePatternCopyDialogCopiesOnEachPress) {
  CStepSeq2 seq;
  seq.SetPattern(5);
  seq.StepAt(5, 0).note.Set(70);
  seq.SetStepCount(7);
  seq.ShowPatternCopyDialog();  // without a factory, nothing
  EXPECT_EQ(seq.StepAt(6, 0).note.Get(), 48);

  RecordingVisualFactory visuals;
  visuals.copyPresses = {{5, 6, 6}, {5, 30, 32}, {5, 10, 8}};
  seq.ShowPatternCopyDialog();
  EXPECT_EQ(visuals.made, std::vector<std::string>{"pattern copy dialog from 5"});
  for (const int pattern : {6, 30, 31}) {
    EXPECT_EQ(seq.StepAt(pattern, 0).note.Get(), 70) << pattern;
    EXPECT_EQ(seq.GetStepCount(pattern), 7) << pattern;
  }
  for (const int pattern : {8, 9, 10}) EXPECT_EQ(seq.GetStepCount(pattern), 16) << "a range from 10 to 8 is empty";
}

}  // namespace
