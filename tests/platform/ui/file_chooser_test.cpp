// The file chooser over a real folder: what it lists, how it moves between folders, what a
// click, a double click, Return and Escape take, the question before saving over a file, and
// its look.

#include "platform/ui/file_chooser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/files.h"
#include "platform/os/temp_folder.h"
#include "platform/ui/headless.h"
#include "recording_window.h"
#include "support/file_chooser_driver.h"
#include "support/golden.h"

namespace {

using namespace platform::ui;
using namespace ui_test;
using Rows = std::vector<std::string>;

// Extensions are written without the dot, and an empty list takes every file. The first filter is
// the one a chooser starts with.
const std::vector<FileFilter> kSoundFontFilters = {{"SoundFont Files (*.sf2)", {"sf2"}}, {"All Files (*.*)", {}}};

class FileChooserTest : public ::testing::Test {
 public:
  // The names mix cases and include one the first filter leaves out. For a name without a folder,
  // the parent is the temporary folder itself, where create_directories has nothing to do;
  // "sub/inner.sf2" is what makes the subfolder.
  FileChooserTest() {
    for (const char* name : {"a.sf2", "B.SF2", "c.txt", "sub/inner.sf2"}) {
      std::filesystem::create_directories(std::filesystem::path(folder.Path() + "/" + name).parent_path());
      folder.Write(name, "x");
    }
  }

  // Makes a new chooser in the temporary folder, for opening or, with false, for saving. The ends
  // of earlier choosers stay in the list, so a test that opens several clears it first. A failed
  // ASSERT leaves Open but not the test.
  void Open(bool open = true, std::string name = {}) {
    chooser = std::make_unique<FileChooser>();
    ASSERT_TRUE(chooser->Create(screen.Get(), {open, kSoundFontFilters, folder.Path(), std::move(name), "sf2"}));
    chooser->Show([this](int code) { ends.push_back(code); });
    screen.Pump();
  }
  Rows Shown() { return ChooserRows(*chooser); }
  // Rows count from 0 and include the folders: at the start, 0 is "[..]", 1 is "[sub]", 2 is
  // "a.sf2" and 3 is "B.SF2".
  void Click(int row) { ClickRow(screen, *chooser, row); }
  void DoubleClick(int row) { DoubleClickRow(screen, *chooser, row); }
  // The qualified name is needed, because inside the class this method hides the helper of the
  // same name.
  void TypeName(const std::string& text) { ui_test::TypeName(screen, *chooser, text); }
  // Folder() ends in a slash, so the expected paths are built on one that does too.
  std::string Base() const { return std::filesystem::path(folder.Path()).string() + "/"; }

  // Declared first and so destroyed last: the folder outlives the screen and the chooser that read
  // it.
  TempFolder folder;
  HeadlessScreen screen{420, 320};
  std::unique_ptr<FileChooser> chooser;
  std::vector<int> ends;
};

TEST_F(FileChooserTest, ListsTheFoldersFirstThenTheFilesTheFilterTakes) {
  Open();
  EXPECT_EQ(chooser->GetWindowText(), "Open");
  EXPECT_EQ(chooser->Folder(), Base());
  EXPECT_EQ(Shown(), (Rows{"[..]", "[sub]", "a.sf2", "B.SF2"})) << "the extension ignoring case";
  chooser->TypeBox().SetFocus();
  // Down changes the choice of the box without opening it, and the list is filled again at once,
  // with no pump.
  screen.Key(VK_DOWN);
  EXPECT_EQ(chooser->TypeBox().GetLBText(chooser->TypeBox().GetCurSel()), "All Files (*.*)");
  EXPECT_EQ(Shown(), (Rows{"[..]", "[sub]", "a.sf2", "B.SF2", "c.txt"}));

  // Names that differ in case alone settle the order between equals: 'A' is 0x41 and 'a' is 0x61,
  // so "A.sf2" comes before "a.sf2". This needs a file system that tells the two apart.
  folder.Write("b.sf2", "");
  folder.Write("A.sf2", "");
  // "." falls away and "sub/.." cancels out, which leaves the folder shown already. Entering it
  // reads it again, and that is how the two new files get into the list.
  chooser->EnterFolder(folder.Path() + "/./sub/..");
  EXPECT_EQ(chooser->Folder(), Base()) << "worked out by the letters";
  EXPECT_EQ(Shown(), (Rows{"[..]", "[sub]", "A.sf2", "a.sf2", "B.SF2", "b.sf2", "c.txt"}))
      << "case-insensitive order, equal names by their bytes";
  chooser->EnterFolder("/");
  EXPECT_NE(Shown().front(), "[..]") << "nothing above the top";
}

TEST_F(FileChooserTest, MovesBetweenFoldersByDoubleClicksAndTypedNames) {
  Open();
  // Two single clicks must select the row and do no more.
  Click(1);
  Click(1);
  EXPECT_EQ(chooser->Folder(), Base()) << "two clicks apart are no double click";
  EXPECT_EQ(chooser->List().GetCurSel(), 1);
  DoubleClick(1);
  EXPECT_EQ(chooser->Folder(), Base() + "sub/");
  EXPECT_EQ(Shown(), (Rows{"[..]", "inner.sf2"}));
  // Row 0 is "[..]", the way back up.
  DoubleClick(0);
  EXPECT_EQ(chooser->Folder(), Base());

  TypeName("sub");
  EXPECT_EQ(chooser->Folder(), Base() + "sub/");
  EXPECT_EQ(chooser->NameBox().GetWindowText(), "") << "a folder's name is used up";
  TypeName("..");
  EXPECT_EQ(chooser->Folder(), Base());
  TypeName(Base() + "sub/");
  EXPECT_EQ(chooser->Folder(), Base() + "sub/") << "an absolute folder";

  // Starts again from the top folder, given here without its last slash, so that row 1 is "[sub]"
  // once more.
  chooser->EnterFolder(folder.Path());
  Click(1);
  // With the focus in the list, Return acts on the selected row. A folder is entered and the
  // chooser stays open.
  chooser->List().SetFocus();
  screen.Key(VK_RETURN);
  EXPECT_EQ(chooser->Folder(), Base() + "sub/") << "Return in the list enters the selected folder";
  EXPECT_TRUE(ends.empty());
}

TEST_F(FileChooserTest, TakesAClickedDoubleClickedOrTypedFile) {
  // The chosen path is given relative to the folder. "new" and "notes.txt" are not there, yet they
  // are taken: for opening, the chooser does not ask that a file exists.
  struct Case {
    const char* what;
    std::function<void(FileChooserTest&)> act;
    std::string chosen;  // after the folder
  };
  const Case cases[] = {
      {"a click fills the name, Return takes it",
       [](FileChooserTest& t) {
         // Row 3 keeps its own spelling, and since "B.SF2" has an extension, Return adds none.
         t.Click(3);
         EXPECT_EQ(t.chooser->NameBox().GetWindowText(), "B.SF2");
         t.screen.Key(VK_RETURN);
       },
       "B.SF2"},
      {"a double click", [](FileChooserTest& t) { t.DoubleClick(2); }, "a.sf2"},
      {"a typed name gets the default extension", [](FileChooserTest& t) { t.TypeName("new"); }, "new.sf2"},
      {"one with an extension keeps it", [](FileChooserTest& t) { t.TypeName("notes.txt"); }, "notes.txt"},
      {"a typed path into a folder", [](FileChooserTest& t) { t.TypeName("sub\\inner"); }, "sub/inner.sf2"},
      {"the Open button", [](FileChooserTest& t) {
         // The filter hides "c.txt" from the list, but a name in the box is taken all the same.
         // OnCommand is called directly, with what a click on the button would send.
         t.chooser->NameBox().SetWindowText("c.txt");
         t.chooser->OnCommand(IDOK, BN_CLICKED, nullptr);
       }, "c.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ends.clear();
    Open();
    c.act(*this);
    screen.Pump();
    EXPECT_EQ(ends, std::vector<int>{IDOK});
    EXPECT_EQ(chooser->ChosenPath(), Base() + c.chosen);
  }
}

TEST_F(FileChooserTest, CancelAndEscapeTakeNothing) {
  // The 0 is no key: it stands for the round that uses the Cancel button.
  for (const unsigned key : {VK_ESCAPE, 0u}) {
    ends.clear();
    Open(true, "a.sf2");
    if (key != 0) {
      screen.Key(key);
    } else {
      chooser->OnCommand(IDCANCEL, BN_CLICKED, nullptr);
    }
    screen.Pump();
    EXPECT_EQ(ends, std::vector<int>{IDCANCEL});
    // The name box was filled with "a.sf2" from the start, and even so nothing may count as
    // chosen.
    EXPECT_EQ(chooser->ChosenPath(), "");
  }
}

TEST_F(FileChooserTest, SavingOverAFileAsksFirst) {
  // The box shows the name as given; the extension is added when the name is taken. That turns "a"
  // into "a.sf2", which exists, and so the question comes.
  Open(false, "a");
  EXPECT_EQ(chooser->GetWindowText(), "Save As");
  EXPECT_EQ(chooser->NameBox().GetWindowText(), "a");
  screen.Key(VK_RETURN);
  // The question opens within the key call, without a pump. The cast proves that the topmost modal
  // window is now a question and no longer the chooser.
  auto* question = dynamic_cast<QuestionDialog*>(screen.Get().TopModal());
  ASSERT_NE(question, nullptr);
  // The text is the first child, so this depends on the question creating it before its buttons.
  const auto* text = dynamic_cast<const StaticText*>(question->Children().front());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetWindowText(), "a.sf2 already exists.\nDo you want to replace it?");
  EXPECT_EQ(question->GetWindowText(), "Save As");

  screen.Key(VK_TAB);  // to "No"
  screen.Key(VK_RETURN);
  // One pump delivers the answer, and a chooser that had ended would report it at the next. Two
  // pumps are needed before an empty list proves that No ended nothing.
  screen.Pump();
  screen.Pump();
  EXPECT_TRUE(ends.empty()) << "No: back to choosing";
  EXPECT_EQ(screen.Get().TopModal(), chooser.get());
  EXPECT_EQ(screen.Get().Focus(), &chooser->NameBox());

  // The first Return takes the name again and brings up a new question, the second presses its
  // default button.
  screen.Key(VK_RETURN);
  screen.Key(VK_RETURN);  // "Yes"
  screen.Pump();
  EXPECT_TRUE(ends.empty()) << "the answer comes at a pump, the chooser's end at the next";
  screen.Pump();
  EXPECT_EQ(ends, std::vector<int>{IDOK});
  EXPECT_EQ(chooser->ChosenPath(), Base() + "a.sf2");

  ends.clear();
  Open(false, "fresh");
  screen.Key(VK_RETURN);
  screen.Pump();
  EXPECT_EQ(ends, std::vector<int>{IDOK}) << "a new file: no question";
}

// A typed name without an extension is the file of that name when there is one; only a name of
// no file gets the default extension, and the question before saving names the file taken.
TEST_F(FileChooserTest, ATypedNameWithoutAnExtensionTakesTheFileOfThatName) {
  // A file without any extension, to set against "a", of which only "a.sf2" exists.
  folder.Write("noext", "x");
  const struct {
    bool open;
    const char* typed;
    const char* question;  // empty: none
    const char* chosen;
  } cases[] = {
      {true, "noext", "", "noext"},
      {true, "a", "", "a.sf2"},
      {false, "noext", "noext already exists.\nDo you want to replace it?", "noext"},
      {false, "a", "a.sf2 already exists.\nDo you want to replace it?", "a.sf2"},
      {false, "fresh", "", "fresh.sf2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.open ? "open " : "save ") + c.typed);
    ends.clear();
    Open(c.open);
    TypeName(c.typed);
    // A save over a file takes two pumps: the one in here delivers Yes, the one below the
    // chooser's end. The other cases end with the one below.
    if (c.question[0] != '\0') {
      auto* question = dynamic_cast<QuestionDialog*>(screen.Get().TopModal());
      ASSERT_NE(question, nullptr);
      const auto* text = dynamic_cast<const StaticText*>(question->Children().front());
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->GetWindowText(), c.question);
      screen.Key(VK_RETURN);  // "Yes"
      screen.Pump();
    }
    screen.Pump();
    EXPECT_EQ(ends, std::vector<int>{IDOK});
    EXPECT_EQ(chooser->ChosenPath(), Base() + c.chosen);
  }
}

TEST_F(FileChooserTest, AnUnreadableFolderListsNothingAndAFullOneStopsAtTheBound) {
  Open();
  // Unlike a start folder that is missing, a folder entered later is kept even when it cannot be
  // read. The row "[..]" remains as the way out.
  chooser->EnterFolder(folder.Path() + "/missing");
  EXPECT_EQ(Shown(), Rows{"[..]"});
  EXPECT_FALSE(chooser->List().ScrollBarShown(SB_VERT));

  const std::string full = folder.MakeFolder("full");
  // The loop runs up to and including the bound, which writes one file too many. The list then
  // holds "[..]", as many files as the bound allows and the closing "...", hence the bound plus 2.
  for (std::size_t i = 0; i <= kMaxFolderEntries; ++i) folder.Write("full/" + std::to_string(i) + ".sf2", "");
  chooser->EnterFolder(full);
  const Rows rows = Shown();
  ASSERT_EQ(rows.size(), kMaxFolderEntries + 2);
  EXPECT_EQ(rows.back(), "...");

  ListBox& list = chooser->List();
  EXPECT_TRUE(list.ScrollBarShown(SB_VERT));
  // Takes a point 5 pixels inside the list to screen points, then takes off the origin, as Move
  // counts from the corner of the headless screen.
  const Point over = [&] {
    Point p{5, 5};
    list.ClientToScreen(&p);
    return Point{p.x - kHeadlessOrigin.x, p.y - kHeadlessOrigin.y};
  }();
  // The wheel has no place of its own: it turns over the window under the mouse, so the move comes
  // first.
  screen.Move(over.x, over.y);
  screen.Wheel(-2);
  // Two notches towards the user at three rows each: 2 * 3 = 6.
  EXPECT_EQ(list.GetTopIndex(), 6) << "three rows a notch";
  list.SetFocus();
  screen.Key(VK_END);
  EXPECT_EQ(list.GetCurSel(), static_cast<int>(rows.size()) - 1);
  // The last row sits at the bottom of the list, with no empty space scrolled in below it.
  EXPECT_EQ(list.GetTopIndex(), list.GetCount() - list.VisibleRows());
  // End left the "..." row in view, so it can be clicked. It stands for no file and no folder, so
  // nothing is entered or taken.
  DoubleClick(list.GetCount() - 1);
  EXPECT_EQ(chooser->Folder(), full + "/") << "the last row does nothing";
  EXPECT_TRUE(ends.empty());
}

TEST_F(FileChooserTest, NamesKeepTheirBytes) {
  // The length is given in full: four bytes and the four of ".sf2" make 8.
  const std::string odd("\xE9t\xE9\x01.sf2", 8);
  folder.Write(odd, "");
  Open();
  const Rows rows = Shown();
  // The two folders, "a.sf2", "B.SF2" and the new file make five, with the new one in row 4.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows.back(), odd);
  DoubleClick(4);
  screen.Pump();
  EXPECT_EQ(chooser->ChosenPath(), Base() + odd);
}

// Names as other programs write them (UTF-8) are listed and typed in the code page of texts, and
// the chosen path opens them; a save by such a name is the same path, which the file layer makes
// a UTF-8 name.
TEST_F(FileChooserTest, NamesBeyondAsciiAreListedAndTypedInTheCodePage) {
  // On disk the letter takes two bytes, C3 BC; in the list and in the chosen path it is the single
  // byte FC.
  folder.Write("Gr\xC3\xBCn.sf2", "x");
  folder.MakeFolder("S\xC3\xA4tze");
  Open();
  // "[sub]" comes before the other folder because 'u' is 0x75 and the byte after the 'S' is E4:
  // letters beyond ASCII sort after the plain ones.
  EXPECT_EQ(Shown(), (Rows{"[..]", "[sub]", "[S\xE4tze]", "a.sf2", "B.SF2", "Gr\xFCn.sf2"}));
  // No file has this bare name, so it gets ".sf2" and meets the file written above.
  TypeName("Gr\xFCn");
  screen.Pump();
  EXPECT_EQ(ends, std::vector<int>{IDOK});
  EXPECT_EQ(chooser->ChosenPath(), Base() + "Gr\xFCn.sf2");
  // The path is in the code page while the name on disk is UTF-8, so opening it shows that the
  // file layer finds the one by the other.
  EXPECT_TRUE(platform::os::CanOpenForReading(chooser->ChosenPath()));
  ends.clear();
  Open(false);
  DoubleClick(2);
  EXPECT_EQ(chooser->Folder(), Base() + "S\xE4tze/");
  // A name of no file, so there is no question and a single pump brings the end.
  TypeName("B\xE4sse");
  screen.Pump();
  EXPECT_EQ(chooser->ChosenPath(), Base() + "S\xE4tze/B\xE4sse.sf2");
}

// A save into a folder that is not there fails; the next chooser, which starts in the folder
// chosen last, opens in the nearest one that is there, where a plain name works.
TEST_F(FileChooserTest, AStartInAFolderThatIsNotThereOpensInTheNearestOneThatIs) {
  // Open() would start in the temporary folder, so the chooser is made by hand. Neither "deeper"
  // nor "missing" exists, and the start climbs past both.
  chooser = std::make_unique<FileChooser>();
  ASSERT_TRUE(chooser->Create(screen.Get(), {false, kSoundFontFilters, folder.Path() + "/missing/deeper/", "", "sf2"}));
  EXPECT_EQ(chooser->Folder(), Base());
  EXPECT_EQ(Shown(), (Rows{"[..]", "[sub]", "a.sf2", "B.SF2"}));
}

TEST_F(FileChooserTest, DrawsAsTheGolden) {
  // A folder name long enough that "Look in:" shows the same end of it wherever the test runs.
  const std::string deep = folder.MakeFolder("Sound Library of the Year with a Long Name") + "/Banks and Programs";
  // Makes just the last level; MakeFolder made the one above it.
  std::filesystem::create_directory(deep);
  // Write takes names relative to the temporary folder, so its path and the slash after it are cut
  // off the front. With a folder "/tmp/x" of 6 characters, the rest starts at 7.
  for (const char* name : {"Organ.fxb", "Strings.fxb", "notes.txt"}) folder.Write(deep.substr(folder.Path().size() + 1) + "/" + name, "");
  std::filesystem::create_directory(deep + "/Drafts");
  // A screen of its own with a plain background, declared before the chooser so that it outlives
  // it.
  HeadlessScreen look{420, 320, Solid(platform::gfx::Rgb(40, 90, 60))};
  FileChooser save;
  ASSERT_TRUE(save.Create(look.Get(), {false, {{"VST Bank (*.fxb)", {"fxb"}}, {"All Files (*.*)", {}}}, deep, "Pads", "fxb"}));
  save.Show({});
  look.Pump();
  // The rows are "[..]", "[Drafts]", "Organ.fxb" and "Strings.fxb", as the filter leaves out
  // "notes.txt"; row 2 is the first file. The pump after it draws the selection before the picture
  // is taken.
  save.List().SetCurSel(2);
  look.Pump();
  EXPECT_TRUE(gfx_test::MatchesGolden(look.Snapshot(), "ui_file_chooser"));
}

}  // namespace
