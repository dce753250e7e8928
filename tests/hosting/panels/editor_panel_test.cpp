// The panel of a plug-in with its own editor: a native child of the panel's window handed to
// effEditOpen, open whatever that answers, sized as the editor rect says (held) and as the
// plug-in asks while it shows, closed before its window goes or its module does, opened again
// after a reload of the library, moved and cut with the decorator's scrolling and popups.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "gui/scroll_decorator.h"
#include "hosted_panel_fixture.h"
#include "hosting/panels/control_client_vst2.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "support/captured_texts.h"

namespace hosted_panels_test {
namespace {

using platform::gfx::Region;
using platform::ui::NativeChildRecord;

// The fake plug-in declares an editor of its own, 800 wide and 107 high. Its script sets how it
// answers the host's calls, so a test changes the script before the step that should meet the new
// answer.
class EditorPanelTest : public HostedPanelFixture {
 protected:
  EditorPanelTest() {
    fake.Script().flags = 16 | effFlagsHasEditor;
    SetEditorRect(0, 0, 107, 800);
  }
  // The arguments come in the order of the plug-in interface's rectangle, top and left before
  // bottom and right, whereas a Point has the width first: (0, 0, 107, 800) becomes the size {800,
  // 107}.
  void SetEditorRect(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right) {
    fake.Script().scriptedRect = true;
    const std::int16_t rect[4] = {top, left, bottom, right};
    std::copy(rect, rect + 4, fake.Script().editorRect);
  }
  // Pumps the screen before it looks for the panel, so that pending window work is done when the
  // test goes on. Answers null when no window was built or none of the panel's class lies in it.
  CControlClient_vst2* OpenEditorPanel(Ctl_VST_Plugin& module) {
    CVisualOb* built = OpenPanel(module);
    screen.Pump();
    return built != nullptr ? gui_test::FindBelow<CControlClient_vst2>(*built) : nullptr;
  }
  // The native child made last. Its record stays in the list after the child is destroyed, which
  // lets a test still ask for "destroyed"; there must have been at least one child.
  const NativeChildRecord& Native() { return screen.NativeChildren().children.back(); }
};

TEST_F(EditorPanelTest, TheEditorOpensInTheNativeChildAtItsSizeAndClosesBeforeTheWindowGoes) {
  Ctl_VST_Plugin& module = AddVstModule();
  CControlClient_vst2* panel = OpenEditorPanel(module);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->HasFlag(visual_flags::kTemporary));
  EXPECT_EQ(panel->GetPreferredSize(), (Point{800, 107}));
  ASSERT_EQ(screen.NativeChildren().children.size(), 1u);
  EXPECT_EQ(fake.Log().editOpenWindow, static_cast<std::intptr_t>(Native().handle));
  EXPECT_EQ(panel->GetDlgCtrlID(), 88);
  EXPECT_EQ(Native().rect.Width(), 800);
  EXPECT_EQ(Native().rect.Height(), 107);

  // 99 is a count that can't come up here, so a hook that never ran is told apart from one that
  // found no close.
  std::size_t closesBeforeDestroy = 99;
  // Runs while the native child is being destroyed and notes how often the editor has been closed
  // by then. 1 means that the plug-in let go of the window first; 0 would mean that the window
  // went from under it.
  screen.NativeChildren().onDestroy = [&](platform::ui::NativeHandle) {
    closesBeforeDestroy = fake.CallsOf(effEditClose).size();
  };
  panel_root.Close();
  panel_root.DeleteChildren();
  EXPECT_EQ(closesBeforeDestroy, 1u);
  // Still one after everything is gone: the end of the window doesn't close the editor a second
  // time.
  EXPECT_EQ(fake.CallsOf(effEditClose).size(), 1u);
  EXPECT_TRUE(Native().destroyed);
  EXPECT_FALSE(module.GetWrapper().IsEditorOpen());
}

TEST_F(EditorPanelTest, ItsSizeIsTheEditorRectHeld) {
  struct Case {
    const char* name;
    bool noRect;
    std::int16_t rect[4];  // top, left, bottom, right
    Point size;
  };
  // The size is right minus left by bottom minus top: the offset case gives 130 - 30 = 100 by 60 -
  // 10 = 50. A side that is zero or negative becomes 20, as it does without a rect, while a small
  // positive one is kept, as the height of 10 shows. A width of 32000 is held to 8192.
  const Case cases[] = {
      {"no rect", true, {}, {20, 20}},
      {"right 0, bottom -5", false, {0, 0, -5, 0}, {20, 20}},
      {"offset", false, {10, 30, 60, 130}, {100, 50}},
      {"too wide", false, {0, 0, 10, 32000}, {8192, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.Script().noEditorRect = c.noRect;
    SetEditorRect(c.rect[0], c.rect[1], c.rect[2], c.rect[3]);
    Ctl_VST_Plugin& module = AddVstModule();
    CControlClient_vst2* panel = OpenEditorPanel(module);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetPreferredSize(), c.size);
    // The panel root is shared by all cases, so each one takes its panel down before the next
    // opens.
    panel_root.Close();
    panel_root.DeleteChildren();
  }
}

TEST_F(EditorPanelTest, ASecondPanelOnTheModuleIsRefusedWhileTheEditorIsOpen) {
  Ctl_VST_Plugin& module = AddVstModule();
  ASSERT_NE(OpenEditorPanel(module), nullptr);
  module.BuildWindow(&panel_root);
  EXPECT_EQ(os_test::CapturedTexts(), std::vector<std::string>{"Can't open VST Panel twice"});
}

TEST_F(EditorPanelTest, ASubPanelsEditorIsIdledRefusesASecondPanelAndClosesOnceWhateverEffEditOpenAnswers) {
  for (const bool answersZero : {false, true}) {
    SCOPED_TRACE(answersZero ? "effEditOpen answers 0" : "effEditOpen answers 1");
    fake.Script().editOpenAnswersZero = answersZero;
    platform::os::ClearCapturedMessages();
    Ctl_VST_Plugin& module = AddVstModule();
    module.SetName(answersZero ? "Answers 0" : "Answers 1");
    // Tells whether the application has this module on its idle list, which is what gets an open
    // editor its idle calls.
    const auto idling = [&] { return std::count(document.application.idle.begin(), document.application.idle.end(), &module) > 0; };
    CPortal& portal = ShowInSubPanel(module);
    ASSERT_NE(gui_test::FindBelow<CControlClient_vst2>(SubPanelWindow(portal)), nullptr);
    ASSERT_EQ(fake.CallsOf(effEditOpen).size(), 1u);
    EXPECT_EQ(fake.Log().editOpenWindow, static_cast<std::intptr_t>(Native().handle));
    // The wrapper takes the editor as open in both rounds; the plug-in's answer to effEditOpen
    // doesn't decide it. Otherwise an editor that answered 0 would be neither idled nor closed.
    EXPECT_TRUE(module.GetWrapper().IsEditorOpen());
    EXPECT_TRUE(idling());
    module.OnIdle();
    EXPECT_EQ(fake.CallsOf(effEditIdle).size(), 1u);

    module.BuildWindow(&panel_root);
    // The refused second panel leaves no half-built window behind in the root.
    EXPECT_EQ(gui_test::FirstChildOf<CVisualOb>(panel_root), nullptr);
    EXPECT_EQ(os_test::CapturedTexts(), std::vector<std::string>{"Can't open VST Panel twice"});

    portal.Delete();
    EXPECT_EQ(fake.CallsOf(effEditClose).size(), 1u);
    EXPECT_FALSE(module.GetWrapper().IsEditorOpen());
    EXPECT_FALSE(idling());
    module.OnIdle();
    EXPECT_EQ(fake.CallsOf(effEditIdle).size(), 1u) << "not idled once closed";
    // Taking down the view that held the sub panel must neither open the editor again nor close it
    // twice, so both counts stay at one.
    view.reset();
    EXPECT_EQ(fake.CallsOf(effEditOpen).size(), 1u);
    EXPECT_EQ(fake.CallsOf(effEditClose).size(), 1u);
    // The counts in the next round start from zero again; the fake outlives the round.
    fake.ClearLog();
  }
}

// Under the address sanitizer a call that reaches the wrapper once its module went fails here.
TEST_F(EditorPanelTest, AModuleThatGoesWhileItsEditorShowsHasItClosedFirstAndItsPanelKeepsNoWrapper) {
  enum Shown { kInSubPanel, kInOwnRoot };
  enum End { kRemovedThenDeleted, kItsContainerDeleted };
  const struct Case {
    const char* name;
    Shown shown;
    End end;
  } cases[] = {
      {"sub panel, removed then deleted", kInSubPanel, kRemovedThenDeleted},
      {"sub panel, deleted with its container before the sub panel", kInSubPanel, kItsContainerDeleted},
      {"own root, removed then deleted", kInOwnRoot, kRemovedThenDeleted},
      {"own root, deleted with its container", kInOwnRoot, kItsContainerDeleted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.ClearLog();
    // Each case builds a container of its own, because half of the cases delete it while the
    // editor is showing.
    std::unique_ptr<CContainer> patch(dynamic_cast<CContainer*>(CDocOb::CreateByName("Container").release()));
    patch->SetDocument(&document);
    CPortal& portal = AddSubPanel(*patch);
    Ctl_VST_Plugin& module = AddVstModule(*patch);
    std::unique_ptr<gui_test::ViewWindow> patchView;
    if (c.shown == kInSubPanel) {
      Target(portal, module);
      patchView = std::make_unique<gui_test::ViewWindow>(application, screen.Root(), Rect{0, 0, 400, 300}, view_kind::kPanel);
      patchView->Show(*patch);
    } else {
      OpenPanel(module);
    }
    screen.Pump();
    // The two roots are of different classes, so the cast gives both branches of the conditional
    // the common base to search below.
    CControlClient_vst2* panel = gui_test::FindBelow<CControlClient_vst2>(
        c.shown == kInSubPanel ? static_cast<CVisualOb&>(*patchView->GetContent()) : panel_root);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(fake.CallsOf(effEditOpen).size(), 1u);

    if (c.end == kRemovedThenDeleted) {
      // Taken out of the container first, so that the container doesn't delete the module a second
      // time when it goes itself.
      patch->RemoveObject(&module);
      delete &module;
    } else {
      patch.reset();
    }
    // The calls made up to the module's end. The check that closes the round compares the whole
    // log with this, so even one later call to the plug-in fails it.
    const std::vector<int> atEnd = fake.Opcodes();
    const auto closed = std::find(atEnd.begin(), atEnd.end(), effEditClose);
    EXPECT_EQ(std::count(atEnd.begin(), atEnd.end(), effEditClose), 1);
    EXPECT_LT(closed, std::find(atEnd.begin(), atEnd.end(), effClose)) << "the editor closes before the plug-in";
    // The panel root isn't part of the container, so its panel is still there when the module has
    // gone. It has to answer with the size it kept, 800 by 107, and go through a close and an open
    // without its wrapper.
    if (c.shown == kInOwnRoot) {
      // What the panel would ask of its wrapper.
      EXPECT_EQ(panel->GetPreferredSize(), (Point{800, 107}));
      panel_root.Close();
      panel_root.Open();
    }
    patchView.reset();
    panel_root.Close();
    panel_root.DeleteChildren();
    screen.Pump();
    EXPECT_EQ(fake.Opcodes(), atEnd) << "nothing reaches the plug-in after its module's end";
  }
}

TEST_F(EditorPanelTest, AReloadOfTheLibraryShowsTheNewEditorInTheSameWindowOfTheSubPanel) {
  const struct Case {
    const char* name;
    std::int16_t bottom, right;  // of the editor rect after the reload
    bool answersZero;            // effEditOpen after the reload
    Point size;
  } cases[] = {
      {"the same editor", 107, 800, false, {800, 107}},
      {"a smaller editor", 250, 300, false, {300, 250}},
      {"an editor that answers 0", 107, 800, true, {800, 107}},
  };
  // A link of its own: the other tests' processes use "fake.dll" meanwhile.
  fake_dll = vst_test::PlaceInModuleFolder(fake.Path(), "reloaded.dll");
  // Starts an hour back and moves on by 60 seconds a round, so the times set by the three rounds
  // differ and all lie in the past.
  std::time_t changed = std::time(nullptr) - 3600;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetEditorRect(0, 0, 107, 800);
    fake.Script().editOpenAnswersZero = false;
    // The first entry is the access time, the second the modification time. AT_SYMLINK_NOFOLLOW
    // sets them on the link itself and leaves alone the file behind it, which other tests use too.
    const struct timespec loaded[2] = {{changed, 0}, {changed, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, fake_dll.c_str(), loaded, AT_SYMLINK_NOFOLLOW), 0);
    Ctl_VST_Plugin& module = AddVstModule("\\reloaded.dll");
    module.SetName(c.name);
    CPortal& portal = ShowInSubPanel(module);
    CControlClient_vst2* panel = gui_test::FindBelow<CControlClient_vst2>(SubPanelWindow(portal));
    ASSERT_NE(panel, nullptr);
    // Kept to prove below that the reloaded editor is opened in this very window and not in a new
    // one.
    const platform::ui::NativeHandle window = Native().handle;

    SetEditorRect(0, 0, c.bottom, c.right);
    fake.Script().editOpenAnswersZero = c.answersZero;
    // The file now carries a later time than the one it was loaded with, which is how the module
    // can tell that its library changed.
    changed += 60;
    const struct timespec touched[2] = {{changed, 0}, {changed, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, fake_dll.c_str(), touched, AT_SYMLINK_NOFOLLOW), 0);
    // From here on the log holds only what the reload does, so a single effEditOpen is the new
    // editor's.
    fake.ClearLog();
    module.OnFileUpdate();
    screen.Pump();
    const std::vector<int> opcodes = fake.Opcodes();
    ASSERT_EQ(std::count(opcodes.begin(), opcodes.end(), effEditOpen), 1);
    // The editor has to be opened after effOpen, on the new instance; before it, the call would
    // have gone to the one being replaced.
    EXPECT_LT(std::find(opcodes.begin(), opcodes.end(), effOpen), std::find(opcodes.begin(), opcodes.end(), effEditOpen))
        << "the reloaded plug-in's editor";
    EXPECT_EQ(fake.Log().editOpenWindow, static_cast<std::intptr_t>(window));
    EXPECT_TRUE(module.GetWrapper().IsEditorOpen());
    EXPECT_EQ(panel->GetPreferredSize(), c.size);
    // The child made last still has the old handle, so no other child was made; it was only given
    // the new size, for example 300 by 250 for a bottom of 250 and a right of 300.
    EXPECT_EQ(Native().handle, window);
    EXPECT_EQ(Native().rect.Width(), c.size.x);
    EXPECT_EQ(Native().rect.Height(), c.size.y);
    module.OnIdle();
    EXPECT_EQ(fake.CallsOf(effEditIdle).size(), 1u);

    // Cleared again so that the exact comparison allows one effEditClose and nothing else when the
    // sub panel goes.
    fake.ClearLog();
    portal.Delete();
    EXPECT_EQ(fake.Opcodes(), std::vector<int>{effEditClose}) << "closed once when the sub panel goes";
  }
}

TEST_F(EditorPanelTest, ASizeAskedFromTheEditorsIdleResizesTheNativeChildOnlyWhileItShowsHere) {
  // Makes the plug-in ask the host for a new size from within its idle call, so the request
  // arrives while the host is still inside effEditIdle.
  fake.Script().sizeWindowFromIdle = true;
  Ctl_VST_Plugin& module = AddVstModule();
  CControlClient_vst2* panel = OpenEditorPanel(module);
  ASSERT_NE(panel, nullptr);
  module.OnIdle();
  screen.Pump();
  // 1 tells the plug-in that the size was taken. The panel's preferred size, the native child and
  // the layout in the decorator must then all follow to 600 by 200.
  EXPECT_EQ(fake.Log().sizeWindowAnswer, 1);
  EXPECT_EQ(panel->GetPreferredSize(), (Point{600, 200}));
  EXPECT_EQ(Native().rect.Width(), 600);
  EXPECT_EQ(Native().rect.Height(), 200);
  // The qualified call asks for the parent in the window tree, which is the scroll decorator.
  auto* decorator = dynamic_cast<ScrollDecorator*>(panel->CWndOb::GetParent());
  ASSERT_NE(decorator, nullptr);
  EXPECT_EQ(panel->GetRect(), (Rect{0, 0, 600, 200})) << "the decorator laid it out again";
  panel_root.Close();
  panel_root.DeleteChildren();

  // Another instance asks while an editor that no panel of ours shows is open.
  Ctl_VST_Plugin& other = AddVstModule();
  // Opened on the wrapper itself, so an editor is open and gets idled but no panel shows it. There
  // is nothing to resize, and the request has to be answered with 0.
  const VST_Wrapper::EditorId bare = other.GetWrapper().OpenEditor(nullptr);
  other.OnIdle();
  // One request from each module. The count shows that the second one was made and refused, not
  // left out.
  EXPECT_EQ(fake.Log().sizeWindowAsks, 2);
  EXPECT_EQ(fake.Log().sizeWindowAnswer, 0);
  other.GetWrapper().CloseEditor(bare);
}

TEST_F(EditorPanelTest, APanelWhoseEditorWasUnloadedUnderItTakesNoSizeOnceGone) {
  Ctl_VST_Plugin& module = AddVstModule();
  ASSERT_NE(OpenEditorPanel(module), nullptr);
  VST_Wrapper& wrapper = module.GetWrapper();
  // A copy taken before Unload, since the path is needed again to load the same library below.
  const std::string path = wrapper.GetPath();
  // The library goes while the panel is still open, so when the panel closes afterwards its editor
  // is already gone. The panel must take itself off the wrapper all the same.
  wrapper.Unload();
  panel_root.Close();
  panel_root.DeleteChildren();
  ASSERT_EQ(wrapper.Load(path), 0);
  // Set only after the library is back, so the one request counted comes from the idle call below.
  fake.Script().sizeWindowFromIdle = true;
  const VST_Wrapper::EditorId bare = wrapper.OpenEditor(nullptr);
  module.OnIdle();
  EXPECT_EQ(fake.Log().sizeWindowAsks, 1);
  // Refused because the new editor belongs to no panel. An answer of 1 would mean that the wrapper
  // still handed the size to the panel deleted above.
  EXPECT_EQ(fake.Log().sizeWindowAnswer, 0);
  wrapper.CloseEditor(bare);
}

TEST_F(EditorPanelTest, ScrollingMovesTheNativeChildAndPopupsOverItLeaveItsShownPart) {
  Ctl_VST_Plugin& module = AddVstModule();
  CControlClient_vst2* panel = OpenEditorPanel(module);
  ASSERT_NE(panel, nullptr);
  auto* decorator = dynamic_cast<ScrollDecorator*>(panel->CWndOb::GetParent());
  ASSERT_NE(decorator, nullptr);
  CVisualOb* built = gui_test::FirstChildOf<CVisualOb>(panel_root);
  // The height the built window takes up besides the decorator. Adding it to 100 leaves the
  // decorator 300 by 100, smaller than the 800 by 107 editor, so there is something to scroll and
  // to cut.
  const auto bar = static_cast<std::int32_t>(built->GetRect().Height() - decorator->GetRect().Height());
  built->SetRect({0, 0, 300, 100 + bar});
  screen.Pump();
  const Rect before = Native().rect;
  decorator->ScrollTo(100, 0);
  screen.Pump();
  // Scrolling 100 to the right moves the whole child 100 to the left; it keeps its size and isn't
  // clipped by changing its rect.
  EXPECT_EQ(Native().rect, before.Offset(-100, 0));
  Rect client;
  decorator->GetClientRect(&client);
  decorator->ClientToScreen(&client);
  // ClientToScreen gives screen coordinates, while the native child's rect counts from the
  // headless screen's origin. Without taking that origin off, the two could not be compared.
  const Rect clientInBuffer = client.Offset(-platform::ui::kHeadlessOrigin.x, -platform::ui::kHeadlessOrigin.y);
  // The shown region counts from the child's own corner, so it is moved by the child's position to
  // share coordinates with the client area and the popups.
  const Region shown = Native().shown.Offset(Native().rect.left, Native().rect.top);
  // An empty region lies within any other, so this has to hold for the next check to mean
  // anything.
  EXPECT_FALSE(shown.IsEmpty());
  EXPECT_TRUE(shown.Subtract(Region(clientInBuffer)).IsEmpty());

  platform::ui::Menu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(platform::ui::MF_STRING, 1, "Over the editor");
  // Placed 20 and 10 inside the visible client area, so the menu is sure to cover part of the
  // editor.
  menu.TrackPopupMenu(platform::ui::TPM_LEFTALIGN, client.left + 20, client.top + 10, decorator);
  platform::ui::MessageBox(decorator, "Over the editor too", "Note", platform::ui::MB_OK);
  screen.Pump();
  int over = 0;
  for (const auto& popup : screen.Get().Popups()) {
    if (popup->Closed() || popup->Area().IsEmpty()) continue;
    ++over;
    // Measured against the region taken before the popups opened; the current one has already been
    // cut and would not overlap.
    EXPECT_FALSE(Region(popup->Area()).Intersect(shown).IsEmpty()) << "the popup lies over the editor";
    // The region is read afresh here: what is left of the child must not touch the popup, so the
    // popup stays visible over the native window.
    EXPECT_TRUE(Native().shown.Offset(Native().rect.left, Native().rect.top).Intersect(Region(popup->Area())).IsEmpty());
  }
  // The loop skips closed and empty popups and would pass with none, so both have to have been
  // counted.
  EXPECT_EQ(over, 2) << "the menu and the message box";
}

}  // namespace
}  // namespace hosted_panels_test
