// The SoundFont fixture (soundfont_project_writer's project on the reference bank, the ".dat"
// beside this program) in the effect's headless editor: the player's panel as ovhost's check
// compares it, and "[LOAD]" through the real file chooser: a name inside the type's folder is
// stored bare, one outside as its full path, one with "," is refused in a box with the
// information icon; a module deleted while its chooser is open gets no call.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "document/container.h"
#include "modules/files/ctl_sample_play2.h"
#include "modules/files/ctl_soundfont_base.h"
#include "modules/files/soundfont_channel_map.h"
#include "platform/os/paths.h"
#include "platform/ui/file_chooser.h"
#include "platform/ui/headless.h"
#include "platform/ui/message_box.h"
#include "plugin/effect/demo_editor.h"
#include "plugin/ov_vst_editor.h"
#include "plugin/ov_vst_view.h"
#include "registry/module_registry.h"
#include "support/golden.h"
#include "support/reference_soundfont.h"

namespace effect_test {
namespace {

// "[LOAD]" on the player's panel, below its caption, in editor coordinates (ovhost's check
// clicks there too).
constexpr Point kLoad{10, 62};
// Where the chooser then shows (ovhost's check compares the rest of its shot with the golden).
constexpr Rect kChooserArea{19, 10, 421, 310};

class SoundFontEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(effect.Made()) << "the SoundFont fixture beside the program";
    ASSERT_TRUE(effect.OpenEditor());
    effect.Dispatch(effEditIdle);
    player = dynamic_cast<Ctl_SamplePlay2*>(ModuleOfClass(effect.Editor(), Ctl_SamplePlay2::kClassRecord));
    ASSERT_NE(player, nullptr) << "the main container's player";
    folder = std::filesystem::temp_directory_path() / ("ov-sf-editor-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  platform::ui::Screen& Screen() { return *effect.Editor().GetScreen(); }
  platform::ui::FileChooser* Chooser() { return dynamic_cast<platform::ui::FileChooser*>(Screen().TopModal()); }
  // The name typed into the open chooser and confirmed, and the idle calls that hand it on.
  void Choose(const std::string& name) {
    platform::ui::FileChooser* chooser = Chooser();
    ASSERT_NE(chooser, nullptr);
    chooser->NameBox().SetWindowText(name);
    chooser->NameBox().SetFocus();
    effect.Input().Key(platform::ui::VK_RETURN);
    for (int i = 0; i < 3; ++i) effect.Dispatch(effEditIdle);
  }
  std::string FileName() const { return SplitSoundFontValueText(player->GetValueText()).file_name; }

  DemoEffect effect;
  Ctl_Soundfont_base* player = nullptr;
  std::filesystem::path folder;
};

TEST_F(SoundFontEditorTest, ThePanelShowsTheBanksFirstChannel) {
  EXPECT_TRUE(gfx_test::MatchesGolden(*Screen().Buffer(), "soundfont_editor"));
}

TEST_F(SoundFontEditorTest, LoadOpensTheChooserOnTheCurrentName) {
  effect.Click(kLoad);
  platform::ui::FileChooser* chooser = Chooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->NameBox().GetWindowText(), "TimGM6mb");
  Rect area;
  chooser->GetWindowRect(&area);
  EXPECT_EQ(area.Offset(-platform::ui::kHeadlessOrigin.x, -platform::ui::kHeadlessOrigin.y), kChooserArea)
      << "on the editor, whole";
  ASSERT_GT(chooser->TypeBox().GetCount(), 0);
  EXPECT_NE(chooser->TypeBox().GetLBText(chooser->TypeBox().GetCurSel()).find("sf2"), std::string::npos);
}

// Where the chosen file lies decides what the value text keeps of its path.
TEST_F(SoundFontEditorTest, TheChosenFileIsStoredByTheChoosersRules) {
  const std::string typeFolder = platform::os::ToNativePath(ModuleRegistry::Instance().GetDefaultFolder("sf2"));
  const std::string inside = "ov-sf-editor-" + std::to_string(::getpid()) + ".sf2";
  std::filesystem::copy_file(files_test::kReferenceBank, typeFolder + inside);
  std::filesystem::copy_file(files_test::kReferenceBank, folder / "a.sf2");
  const struct {
    std::string path;
    std::string stored;
  } cases[] = {{typeFolder + inside, inside}, {(folder / "a.sf2").string(), (folder / "a.sf2").string()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    effect.Click(kLoad);
    Choose(c.path);
    EXPECT_EQ(FileName(), c.stored);
    EXPECT_EQ(player->GetLoadedFileName(), c.stored) << "and loaded from there";
    EXPECT_TRUE(platform::ui::MessageBoxesOn(Screen()).empty());
  }
  std::filesystem::remove(typeFolder + inside);
}

TEST_F(SoundFontEditorTest, ANameWithACommaIsRefusedInAnInformationBox) {
  const std::filesystem::path comma = folder / "x,y.sf2";
  std::filesystem::copy_file(files_test::kReferenceBank, comma);
  effect.Click(kLoad);
  Choose(comma.string());
  const auto boxes = platform::ui::MessageBoxesOn(Screen());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->Text(), "Can't load file: " + comma.string());
  EXPECT_EQ(boxes[0]->Type() & platform::ui::MB_ICONINFORMATION, platform::ui::MB_ICONINFORMATION);
  EXPECT_EQ(FileName(), "TimGM6mb") << "the text stays";
  EXPECT_EQ(player->GetLoadedFileName(), "TimGM6mb");
}

TEST_F(SoundFontEditorTest, AModuleDeletedWhileItsChooserIsOpenGetsNoCall) {
  std::filesystem::copy_file(files_test::kReferenceBank, folder / "a.sf2");
  effect.Click(kLoad);
  ASSERT_NE(Chooser(), nullptr);
  player->Delete();
  player = nullptr;
  effect.Dispatch(effEditIdle);
  EXPECT_EQ(Chooser(), nullptr) << "the chooser goes with its module";
  EXPECT_TRUE(platform::ui::MessageBoxesOn(Screen()).empty());
}

}  // namespace
}  // namespace effect_test
