// The pattern-copy dialog over a real step sequencer and the About box, on the headless screen
// with the fixed font set: their places in dialog units, the fields, copies, checks, keys and
// focus, the ends (by the user, by the sequencer going, with the screen), one per screen, and how
// they look.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/cug.h"
#include "document/document_fakes.h"
#include "modules/midi/step_seq2.h"
#include "platform/ui/edit.h"
#include "platform/ui/headless.h"
#include "platform/ui/up_down.h"
#include "support/golden.h"
#include "widgets/dlg_pattern_copy.h"
#include "widgets/dlg_program_copy.h"
#include "widgets/dlg_vst_about.h"
#include "widgets/pattern_sequencer.h"
#include "widgets/widget_visual_factory.h"

namespace {

using namespace platform::ui;

// A sequencer that writes down the copies it is asked for.
struct CopyRecorder : CUG, PatternSequencer {
  // One object plays both the module and its sequencer, so it answers with itself.
  CUG& GetModule() override { return *this; }
  // Fixed at 5, which becomes the source number of a dialog opened on it.
  int GetCurrentPattern() const override { return 5; }
  // Keeps the three numbers exactly as received, without ordering or checking them, so a test sees
  // what the dialog passed.
  void CopyPattern(int from, int first, int last) override { copies.push_back({from, first, last}); }
  void OnPatternMenuCommand(int, int) override {}
  void ClearPattern(bool) override {}
  void ShowPatternCopyDialog() override {}
  std::vector<std::vector<int>> copies;
};

// Opens the dialog on a real sequencer whose pattern 5 carries a marked note, so that a copy can
// be recognised by its destination.
struct PatternCopyDialogTest : ::testing::Test {
  PatternCopyDialogTest() {
    steps.SetPattern(5);
    // An untouched step holds note 48, so 70 in another pattern proves a copy from pattern 5.
    steps.StepAt(5, 0).note.Set(70);
    // The request to open takes no screen and uses the one pumped last, so this one has to be
    // pumped before any test opens a dialog.
    screen.Pump();  // the screen whose handlers ran last
  }
  dlg_pattern_copy& Open(PatternSequencer& sequencer) {
    OpenPatternCopyDialog(sequencer);
    screen.Pump();
    auto* dialog = dynamic_cast<dlg_pattern_copy*>(screen.Get().TopModal());
    // A throw is used because gtest's ASSERT macros need a function returning void. It fails the
    // test before a null pointer is dereferenced.
    if (dialog == nullptr) throw std::logic_error("no pattern-copy dialog");
    return *dialog;
  }
  // The id must exist in the dialog, since the pointer is dereferenced unchecked.
  static Window& Item(dlg_pattern_copy& dialog, int id) { return *dialog.GetDlgItem(id); }
  // Gives the texts of the boxes now showing; a dismissed one is no longer among them.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const MessageBoxPopup* box : screen.MessageBoxes()) texts.push_back(box->Text());
    return texts;
  }
  // While a message box is up it takes the keys, so it must go before a test can type into the
  // dialog again.
  void DismissMessage() {
    screen.Key(VK_RETURN);
    screen.Pump();
  }
  // Pattern 6 is the destination the dialog proposes when opened on pattern 5: 70 means copied, 48
  // means untouched.
  int CopiedNote() { return steps.StepAt(6, 0).note.Get(); }

  HeadlessScreen screen{300, 180};
  // Declared after the screen and so destroyed before it. A dialog still open at the end of a test
  // therefore loses its sequencer first.
  CStepSeq2 steps;
};

TEST_F(PatternCopyDialogTest, OpensOnTheCurrentPatternAtTheTemplatesPlaces) {
  dlg_pattern_copy& dialog = Open(steps);
  Rect client;
  dialog.GetClientRect(&client);
  EXPECT_EQ(client, (Rect{0, 0, 279, 129}));
  EXPECT_EQ(dialog.GetWindowText(), "Pattern Copy");
  EXPECT_FALSE(dialog.CloseBoxRect().IsEmpty());
  // 1037 is the source and 1034 and 1035 are the first and last destination. They start at the
  // current pattern 5 and, for both ends, the one after it.
  EXPECT_EQ(Item(dialog, 1037).GetWindowText(), "5");
  EXPECT_EQ(Item(dialog, 1034).GetWindowText(), "6");
  EXPECT_EQ(Item(dialog, 1035).GetWindowText(), "6");
  const struct {
    int id;
    Rect rect;
  } places[] = {
      {IDOK, {194, 11, 269, 32}}, {1037, {24, 66, 81, 84}}, {1036, {117, 63, 180, 87}}, {1035, {195, 81, 252, 99}},
  };
  for (const auto& place : places) EXPECT_EQ(Item(dialog, place.id).GetRectInParent(), place.rect) << place.id;
  EXPECT_EQ(Item(dialog, IDOK).GetWindowText(), "Close");
  EXPECT_EQ(Item(dialog, 1036).GetWindowText(), "Copy ->");
  for (const auto& [spin, field] : {std::pair{1031, 1037}, {1029, 1034}, {1030, 1035}}) {
    auto& upDown = dynamic_cast<UpDown&>(Item(dialog, spin));
    EXPECT_EQ(upDown.GetBuddy(), &Item(dialog, field)) << spin;
    // Starting from impossible values makes the test fail if GetRange fills in nothing.
    int min = -1;
    int max = -1;
    upDown.GetRange(&min, &max);
    EXPECT_EQ(std::pair(min, max), std::pair(0, 31)) << spin;
  }
  // A request while a dialog is open only raises that one, so it has to end before another can
  // start from pattern 31.
  screen.Key(VK_ESCAPE);
  screen.Pump();
  steps.SetPattern(31);
  dlg_pattern_copy& last = Open(steps);
  for (const int field : {1037, 1034, 1035}) EXPECT_EQ(Item(last, field).GetWindowText(), "31") << "no pattern after 31";
}

TEST_F(PatternCopyDialogTest, CopyCopiesAndStaysOpenForTheNext) {
  dlg_pattern_copy& dialog = Open(steps);
  // Copies with the fields as they opened: pattern 5 into 6 to 6.
  screen.Click(Item(dialog, 1036));
  screen.Pump();
  EXPECT_EQ(CopiedNote(), 70);
  EXPECT_EQ(screen.Get().TopModal(), &dialog);
  Item(dialog, 1034).SetWindowText("20");
  // Blanks around a number are accepted, as the copy into 21 and the absence of a message show.
  Item(dialog, 1035).SetWindowText(" 21 ");
  screen.Click(Item(dialog, 1036));
  EXPECT_EQ(steps.StepAt(20, 0).note.Get(), 70);
  EXPECT_EQ(steps.StepAt(21, 0).note.Get(), 70);
  // Both ends of the range are included and the pattern after the last stays untouched.
  EXPECT_EQ(steps.StepAt(22, 0).note.Get(), 48);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PatternCopyDialogTest, ARangeIsPassedAsTyped) {
  CopyRecorder recorder;
  dlg_pattern_copy& dialog = Open(recorder);
  Item(dialog, 1034).SetWindowText("9");
  Item(dialog, 1035).SetWindowText("7");
  // The dialog neither swaps nor refuses a range that runs backwards, so 9 to 7 reaches the
  // sequencer as it stands.
  dialog.OnCopy();
  Item(dialog, 1037).SetWindowText("31");
  Item(dialog, 1034).SetWindowText("0");
  // The destination may also take in the source: 0 to 31 includes pattern 31 itself.
  Item(dialog, 1035).SetWindowText("31");
  dialog.OnCopy();
  EXPECT_EQ(recorder.copies, (std::vector<std::vector<int>>{{5, 9, 7}, {31, 0, 31}}));
  // Ends the dialog while the recorder, a local of this test, still exists.
  screen.Key(VK_ESCAPE);
  screen.Pump();
}

TEST_F(PatternCopyDialogTest, AFieldOutOfRangeStopsCopyAndCloseWithTheFocusOnIt) {
  // The three rounds share one sequencer, so a copy made by mistake in one would still show in the
  // next.
  for (const int field : {1037, 1034, 1035}) {
    SCOPED_TRACE(field);
    dlg_pattern_copy& dialog = Open(steps);
    // One past the last pattern, as the 32 patterns are numbered from 0 to 31.
    Item(dialog, field).SetWindowText("32");  // no pattern
    screen.Click(Item(dialog, 1036));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Please enter an integer between 0 and 31."});
    EXPECT_EQ(screen.MessageBoxes()[0]->Type(), MB_ICONEXCLAMATION);
    // The field at fault has the focus already while the message is still up.
    EXPECT_EQ(screen.Get().Focus(), &Item(dialog, field));
    EXPECT_EQ(CopiedNote(), 48) << "nothing copied";
    DismissMessage();
    // The button with the id IDOK is the one labelled "Close", and it ends the dialog only when
    // the fields are valid.
    Item(dialog, IDOK).SetFocus();
    screen.Key(VK_RETURN);
    screen.Pump();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Please enter an integer between 0 and 31."}) << "Close checks too";
    EXPECT_EQ(screen.Get().TopModal(), &dialog);
    DismissMessage();
    // Its value would be 0 and in range, but the text itself is refused, hence the other message
    // without the range.
    Item(dialog, field).SetWindowText("-0");
    dialog.OnCopy();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Please enter an integer."});
    DismissMessage();
    screen.Key(VK_ESCAPE);  // closes silently, whatever the fields hold
    screen.Pump();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(screen.Get().TopModal(), nullptr);
    EXPECT_EQ(CopiedNote(), 48);
  }
}

TEST_F(PatternCopyDialogTest, TabGoesThroughTheFieldsAndButtonsAndReturnOnCloseEnds) {
  dlg_pattern_copy& dialog = Open(steps);
  EXPECT_EQ(screen.Get().Focus(), &Item(dialog, IDOK)) << "the first tab stop";
  // The spin buttons are no tab stops, and after the last field the focus comes round to Close
  // again.
  for (const int id : {1037, 1036, 1034, 1035, IDOK}) {
    screen.Key(VK_TAB);
    EXPECT_EQ(screen.Get().Focus(), &Item(dialog, id));
  }
  // The arrow keys step a field through its spin button, held to 0 .. 31.
  Item(dialog, 1034).SetFocus();
  // The field opened at 6, the pattern after the current one, so one step up gives 7.
  screen.Key(VK_UP);
  EXPECT_EQ(Item(dialog, 1034).GetWindowText(), "7");
  // At the top of the range a step up neither wraps to 0 nor goes on to 32.
  Item(dialog, 1034).SetWindowText("31");
  screen.Key(VK_UP);
  EXPECT_EQ(Item(dialog, 1034).GetWindowText(), "31");

  Item(dialog, IDOK).SetFocus();
  screen.Key(VK_RETURN);
  screen.Pump();
  EXPECT_EQ(screen.Get().TopModal(), nullptr);
  EXPECT_TRUE(screen.Get().Kept().empty()) << "the dialog is deleted at its end";
  EXPECT_EQ(CopiedNote(), 48) << "Close copies nothing";
}

TEST_F(PatternCopyDialogTest, OneDialogPerScreenWhichEndsWhenTheSequencerGoes) {
  // Held by a pointer so that the sequencer can be destroyed in the middle of the test.
  auto going = std::make_unique<CStepSeq2>();
  going->SetPattern(9);
  dlg_pattern_copy& dialog = Open(*going);
  EXPECT_EQ(&Open(steps), &dialog) << "a second request raises the dialog open";
  // The second request does not move the dialog to the other sequencer: it still shows pattern 9,
  // not 5.
  EXPECT_EQ(dialog.GetSource(), 9);
  EXPECT_EQ(screen.Get().Kept().size(), 1u);
  // The dialog outlives its sequencer until the next pump, so a copy asked for in between must
  // find that there is none. After the pump the reference to the dialog is dead.
  going.reset();
  dialog.OnCopy();  // no sequencer any more: nothing
  screen.Pump();
  EXPECT_EQ(screen.Get().TopModal(), nullptr);
  EXPECT_TRUE(screen.Get().Kept().empty());
}

TEST_F(PatternCopyDialogTest, ADialogGoesWithItsScreen) {
  auto other = std::make_unique<HeadlessScreen>(300, 180);
  // Pumping this screen last makes it the one where the next dialog opens.
  other->Pump();
  OpenPatternCopyDialog(steps);
  // After the screen is gone this address is only looked up among the listeners and must not be
  // dereferenced.
  const auto* shown = dynamic_cast<const Notifiable*>(other->Get().TopModal());
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(steps.GetModule().HasListener(shown));
  other.reset();
  // A dialog left in the list would be notified after its deletion when the sequencer goes.
  EXPECT_FALSE(steps.GetModule().HasListener(shown)) << "it stopped listening";
  // The screen pumped last no longer exists, so this one has to take its place before another
  // request.
  screen.Pump();
  OpenPatternCopyDialog(steps);
  EXPECT_NE(screen.Get().TopModal(), nullptr) << "the next request opens on the screen pumped last";
}

TEST_F(PatternCopyDialogTest, LooksAsItsGolden) {
  Open(steps);
  EXPECT_TRUE(gfx_test::MatchesGolden(screen.Snapshot(), "dialog_pattern_copy"));
}

// The program bar's " COPY" on a container: the command opens the dialog on the current program,
// and "Copy" copies it into the range typed, naming the copies.
struct ProgramCopyDialogTest : ::testing::Test {
  // The factory is global, so the one in place is kept in order to be restored.
  ProgramCopyDialogTest() : replaced(GetDocumentVisualFactory()) {
    SetDocumentVisualFactory(&factory);
    container.SetCurrentProgram(3);
    container.SetProgramName("Lead");
    screen.Pump();
  }
  // Runs before the members are destroyed, so the global pointer never refers to a dead factory.
  ~ProgramCopyDialogTest() override { SetDocumentVisualFactory(replaced); }
  // Null both when nothing is open and when something else, such as a message box, is on top.
  dlg_program_copy* Shown() { return dynamic_cast<dlg_program_copy*>(screen.Get().TopModal()); }
  dlg_program_copy& Pressed() {
    container.OnMenuCommand(view_kind::kPanel, menu_command::kCopyPrograms);
    screen.Pump();
    if (Shown() == nullptr) throw std::logic_error("no program-copy dialog");
    return *Shown();
  }
  // Takes text and not numbers, so that a test can also enter what is no number.
  void Range(dlg_program_copy& dialog, const char* first, const char* last) {
    dialog.GetDlgItem(dlg_program_copy::kFirstField)->SetWindowText(first);
    dialog.GetDlgItem(dlg_program_copy::kLastField)->SetWindowText(last);
  }
  // Both ends are included and count from 0, while the default names count from 1: program 4 is
  // "Patch 5".
  std::vector<std::string> Names(int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) names.push_back(container.GetPatchName(i));
    return names;
  }

  DocumentVisualFactory* replaced;
  WidgetVisualFactory factory;
  HeadlessScreen screen{320, 200};
  document_test::FakeContainer container;
};

TEST_F(ProgramCopyDialogTest, CopyCopiesTheCurrentProgramIntoTheRangeChosen) {
  dlg_program_copy& dialog = Pressed();
  EXPECT_EQ(dialog.GetWindowText(), "Copy Programs");
  EXPECT_EQ(dialog.GetDlgItem(dlg_program_copy::kFirstField)->GetWindowText(), "3") << "the current program";
  EXPECT_EQ(dialog.GetDlgItem(dlg_program_copy::kLastField)->GetWindowText(), "3");
  Range(dialog, "5", "7");
  screen.Click(*dialog.GetDlgItem(IDOK));
  screen.Pump();
  EXPECT_EQ(Shown(), nullptr);
  // Programs 5 to 7 get copies numbered from 1, and the neighbours 4 and 8 keep their default
  // names, which proves both ends of the range.
  EXPECT_EQ(Names(4, 8), (std::vector<std::string>{"Patch 5", "(Copy 1) Lead", "(Copy 2) Lead", "(Copy 3) Lead", "Patch 9"}));
  EXPECT_EQ(container.GetCurrentProgram(), 3);
}

TEST_F(ProgramCopyDialogTest, ARangeOutsideTheProgramsOrBackwardsOrACancelCopiesNothing) {
  // One case for each reason to refuse: backwards, below 0, one past the last program 127, and not
  // a number. A backwards range is refused here, though the pattern dialog passes it on.
  const struct {
    const char* first;
    const char* last;
  } refused[] = {{"5", "2"}, {"-1", "2"}, {"5", "128"}, {"x", "7"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(std::string(r.first) + " to " + r.last);
    dlg_program_copy& dialog = Pressed();
    Range(dialog, r.first, r.last);
    screen.Key(VK_RETURN);
    screen.Pump();
    EXPECT_EQ(screen.MessageBoxes().size(), 1u) << "the field's message";
    // This Return goes to the message box and not to the dialog beneath, which must survive it.
    screen.Key(VK_RETURN);
    screen.Pump();
    ASSERT_EQ(Shown(), &dialog) << "still open";
    screen.Key(VK_ESCAPE);
    screen.Pump();
    EXPECT_EQ(Shown(), nullptr);
  }
  dlg_program_copy& dialog = Pressed();
  Range(dialog, "5", "7");
  // The range is valid this time, so only Cancel can be what prevents the copy.
  screen.Click(*dialog.GetDlgItem(IDCANCEL));
  screen.Pump();
  EXPECT_EQ(Shown(), nullptr);
  // Checks all 128 programs after every round, so a copy made by one of the refused ranges would
  // show here too.
  for (int i = 0; i < 128; ++i) {
    EXPECT_EQ(container.GetPatchName(i), i == 3 ? "Lead" : "Patch " + std::to_string(i + 1)) << "nothing copied";
  }
}

TEST_F(ProgramCopyDialogTest, LooksAsItsGoldenAndEndsWhenTheModuleGoes) {
  auto going = std::make_unique<document_test::FakeContainer>();
  going->OnMenuCommand(view_kind::kPanel, menu_command::kCopyPrograms);
  screen.Pump();
  ASSERT_NE(Shown(), nullptr);
  EXPECT_TRUE(gfx_test::MatchesGolden(screen.Snapshot(), "dialog_program_copy"));
  // The dialog must not outlast the module whose programs it would copy.
  going.reset();
  screen.Pump();
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_TRUE(screen.Get().Kept().empty());
}

struct AboutBoxTest : ::testing::Test {
  dlg_vst_about* Shown() { return dynamic_cast<dlg_vst_about*>(screen.Get().TopModal()); }
  HeadlessScreen screen{300, 270};
};

TEST_F(AboutBoxTest, ShowsTheTextInTheTemplatesPopupAndOneAtATime) {
  ShowAboutBox(&screen.Root(), "");
  EXPECT_EQ(Shown(), nullptr) << "nothing for an empty text";
  ShowAboutBox(&screen.Root(), "Line one\r\nLine two");
  screen.Pump();
  dlg_vst_about* about = Shown();
  ASSERT_NE(about, nullptr);
  Rect client;
  about->GetClientRect(&client);
  EXPECT_EQ(client, (Rect{0, 0, 279, 251}));
  EXPECT_EQ(about->CaptionHeight(), 0) << "a bordered popup";
  EXPECT_EQ(about->GetDlgItem(IDOK)->GetRectInParent(), (Rect{240, 227, 275, 248}));
  EXPECT_EQ(about->GetDlgItem(dlg_vst_about::kTextField)->GetWindowText(), "Line one\r\nLine two");
  EXPECT_EQ(about->Children().back()->GetWindowText(), "VST PlugIn Technology by Steinberg");
  ShowAboutBox(nullptr, "Another");
  // Counts the dialogs the screen holds, so a second box hidden behind the first would be noticed.
  EXPECT_EQ(screen.Get().Kept().size(), 1u) << "the one open is raised";
}

TEST_F(AboutBoxTest, OkReturnAndEscapeCloseIt) {
  const struct {
    const char* what;
    std::function<void(AboutBoxTest&)> act;
  } cases[] = {
      {"OK", [](AboutBoxTest& t) { t.screen.Click(*t.Shown()->GetDlgItem(IDOK)); }},
      {"Return", [](AboutBoxTest& t) { t.screen.Key(VK_RETURN); }},
      {"Escape", [](AboutBoxTest& t) { t.screen.Key(VK_ESCAPE); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ShowAboutBox(&screen.Root(), "Hi");
    screen.Pump();
    ASSERT_NE(Shown(), nullptr);
    c.act(*this);
    screen.Pump();
    EXPECT_EQ(Shown(), nullptr);
    // The next round needs this, since a box still open would be raised in place of a new one.
    EXPECT_TRUE(screen.Get().Kept().empty());
  }
}

TEST_F(AboutBoxTest, AnyBytesOfAnyLengthDrawOnlyWhatFits) {
  std::string text;
  // Runs through all 256 byte values, zero included, 15625 times to reach exactly 4,000,000 bytes.
  for (int i = 0; text.size() < 4'000'000; ++i) text += static_cast<char>(i % 256);
  // A million letters without a break make one line far wider than the box.
  text += std::string(1'000'000, 'W');
  ShowAboutBox(&screen.Root(), text);
  screen.Pump();
  ASSERT_NE(Shown(), nullptr);
  // The field keeps all 5,000,000 bytes, so neither a zero byte nor the length cuts the text
  // short.
  EXPECT_EQ(Shown()->GetDlgItem(dlg_vst_about::kTextField)->GetWindowText().size(), text.size());
}

TEST_F(AboutBoxTest, LooksAsItsGolden) {
  // Mixes both kinds of line end, \r\n and a lone \n, with an empty line between paragraphs.
  ShowAboutBox(&screen.Root(),
               "Fixture Patch\r\nVersion 1.2\r\n\r\nA polyphonic synthesizer with two sequencers, made for the "
               "tests.\nwww.example.org");
  screen.Pump();
  EXPECT_TRUE(gfx_test::MatchesGolden(screen.Snapshot(), "dialog_about"));
}

}  // namespace
