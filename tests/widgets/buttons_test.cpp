// The push button and the browse button: their windows, sizes and presses (however a press
// ends), the push button's feature and focus keys, and the browse button's file choice.

#include "widgets/buttons.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/document_fakes.h"
#include "document/variable.h"
#include "platform/ui/messages.h"
#include "skins/skin_info.h"
#include "support/golden.h"
#include "support/test_parameter.h"
#include "widgets/text_fixture.h"

namespace widgets_test {
namespace {

using platform::ui::VK_SPACE;
using test_support::TestParameter;

// Simulated mouse and key presses on a headless window are turned into checks on what the push and
// browse buttons write to their parameter, mapper and Position feature. Push buttons share one
// flag parameter, so a press shows up as "1" there and its end as "0". Controls are placed first
// and the window is opened next, since a press is aimed at a button's window. The browse tests add
// a document that only records a file request, and the test answers it later, so objects can be
// deleted between question and answer.
class ButtonsTest : public TextFixture {
 protected:
  // The rect goes in twice, once for the window that adds the child and once for the button's own
  // constructor. A mapper passed here is not deleted by the tests, which read it only while the
  // button exists.
  CMyButton& PushButton(Rect rect, std::string text, control_mapper_bmc* mapper = nullptr) {
    auto& button = Place<CMyButton>(rect, std::move(text), rect, mapper);
    button.SetParameter(&flag);
    return button;
  }
  // Leaves the mouse button down, so the caller decides how the press ends.
  void PressAt(platform::ui::Window& window) {
    Rect r;
    window.GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates that include the headless origin, while Move
    // takes them without it. The 4 pixels put the point inside the button's edge.
    screen.Move(r.left - platform::ui::kHeadlessOrigin.x + 4, r.top - platform::ui::kHeadlessOrigin.y + 4);
    screen.Press();
  }

  TestParameter flag{PT_BOOL, "", "0"};
};

TEST_F(ButtonsTest, Sizes) {
  const platform::gfx::Size text = SkinManager::BuiltInSkin().GetFont("control_edit")->TextExtent("Load");
  // The text gets 8 pixels more in width and 4 in height, so a 30 by 12 text would ask for 38 by
  // 16. An empty text does not follow this sum but takes a fixed 20 by 15.
  EXPECT_EQ(PushButton({}, "Load").GetPreferredSize(), (Point{text.cx + 8, text.cy + 4}));
  EXPECT_EQ(PushButton({}, "").GetPreferredSize(), (Point{20, 15}));
  EXPECT_EQ(Place<CMyBrowseButton>({}).GetPreferredSize(), (Point{20, 20}));
}

TEST_F(ButtonsTest, OpenMakesTheWindows) {
  CMyButton& push = PushButton({10, 10, 60, 30}, "Load");
  TestParameter file{PT_TEXT, "", "old.wav"};
  auto& browse = Place<CMyBrowseButton>({70, 10, 90, 30});
  browse.SetParameter(&file);
  Open();
  constexpr std::uint32_t kStyle =
      platform::ui::WS_CHILD | platform::ui::WS_VISIBLE | platform::ui::WS_CLIPSIBLINGS | platform::ui::WS_TABSTOP;
  EXPECT_EQ(push.GetFlags(), 0x96004u | visual_flags::kOpen);
  // Masked, so that further style bits may be set without failing the test.
  EXPECT_EQ(push.GetStyle() & kStyle, kStyle);
  EXPECT_EQ(push.GetDlgCtrlID(), 1);
  EXPECT_EQ(push.GetWindowText(), "Load");
  EXPECT_EQ(push.GetFont(), SkinManager::BuiltInSkin().GetFont("control_edit"));
  EXPECT_EQ(push.GetRectInParent(), (Rect{10, 10, 60, 30}));
  // The low four bits of a button style hold one type number, not separate flags, so they are
  // compared as a whole.
  EXPECT_EQ(browse.GetStyle() & (kStyle | 0xF), kStyle | platform::ui::BS_OWNERDRAW);
  EXPECT_EQ(browse.GetDlgCtrlID(), 1);
  EXPECT_EQ(browse.GetWindowText(), "");
  EXPECT_EQ(browse.GetFileName(), "old.wav");
  EXPECT_EQ(browse.GetExtension(), "") << "the parameter's extension";
  // No reopening is needed: the button gives the parameter's new text at once.
  file.SetValueText("new.wav");
  EXPECT_EQ(browse.GetFileName(), "new.wav");
}

TEST_F(ButtonsTest, APressSetsTheParameterTheMapperAndPositionUntilItEnds) {
  // How the press starts and how it ends; each ending sets all three back to 0.
  const std::vector<std::pair<const char*, std::function<void(CMyButton&, CMyButton&)>>> endings = {
      {"mouse release", [&](CMyButton&, CMyButton&) { screen.Release(); }},
      {"Space release", [&](CMyButton&, CMyButton&) { screen.KeyUp(VK_SPACE); }},
      {"capture taken", [&](CMyButton&, CMyButton& other) { other.SetCapture(); }},
      {"focus taken", [&](CMyButton&, CMyButton& other) { other.SetFocus(); }},
      {"closed", [&](CMyButton&, CMyButton&) { window.Close(); }},
  };
  for (const auto& [how, end] : endings) {
    // The first word of each label selects how the press starts, so renaming an entry can change
    // what it tests. Only "Space release" and "focus taken" start with the key.
    const bool bySpace = std::string(how).starts_with("Space") || std::string(how).starts_with("focus");
    auto* mapper = new EchoMapper;
    CMyButton& button = PushButton({10, 10, 60, 30}, "Go", mapper);
    CMyButton& other = PushButton({70, 10, 120, 30}, "Other");
    variable<float, ExtraData_none> position;
    // The variable lives for one round and the button is deleted at the end of that round, before
    // the variable goes out of scope.
    ASSERT_TRUE(button.FindControl("Position")->Attach(&position));
    Open();
    if (bySpace) {
      button.SetFocus();
      screen.KeyDown(VK_SPACE);
      screen.KeyDown(VK_SPACE);  // the repeat of a held key presses nothing more
    } else {
      PressAt(button);
    }
    EXPECT_EQ(flag.value, "1") << how;
    EXPECT_EQ(mapper->value, 1.0f) << how;
    // One write in all shows that the repeated key-down did not count as a second press.
    EXPECT_EQ(mapper->sets, 1) << how;
    EXPECT_EQ(position.GetValue(), 1.0f) << how;
    // Even closing the window leaves the button and its mapper alive, so both can be read below.
    end(button, other);
    EXPECT_EQ(flag.value, "0") << how;
    EXPECT_EQ(mapper->value, 0.0f) << how;
    EXPECT_EQ(position.GetValue(), 0.0f) << how;
    // Endings other than the mouse release leave the simulated mouse button down, which would
    // carry over into the next round.
    if (!bySpace) screen.Release();
    window.DeleteChildren();
    // The pointer is cleared along with the children, so that no stale one stays in the fixture.
    background = nullptr;
    screen.Step(1000);
  }
}

TEST_F(ButtonsTest, PositionIsItsOneFeature) {
  CMyButton& button = PushButton({}, "Go");
  FeatureInfo info;
  ASSERT_TRUE(button.GetFeature(0, info));
  EXPECT_EQ(info.name, "Position");
  EXPECT_EQ(info.dataType, feature_type::kFloat);
  EXPECT_EQ(info.text, "");
  EXPECT_EQ(info.flags, 0);
  EXPECT_FALSE(info.relay);
  // False marks the first index past the end of the features.
  EXPECT_FALSE(button.GetFeature(1, info));
}

TEST_F(ButtonsTest, FocusAndTab) {
  CMyButton& first = PushButton({10, 10, 60, 30}, "One");
  CMyButton& second = PushButton({70, 10, 120, 30}, "Two");
  first.SetTabOrder(1);
  second.SetTabOrder(2);
  Open();
  first.SetFocus();
  EXPECT_EQ(CVisualOb::FocusObject, &first) << "a focus gained is told to the tree";
  screen.Key(platform::ui::VK_TAB);
  // The platform's focus and the tree's own FocusObject are separate records and must move
  // together.
  EXPECT_EQ(platform::ui::GetFocus(), &second);
  EXPECT_EQ(CVisualOb::FocusObject, &second);
}

// A control module of a file name with its own extension.
class FileControl : public document_test::TestControl {
 public:
  FileControl() : TestControl("File", 1) {}
  // Appears in the recorded request as "open aif".
  std::string GetFileExtension() const override { return "aif"; }
  bool IsFileName() const override { return true; }
};

// Adds a module-like file control in a container with a document, so that a click has somewhere to
// send its request.
class BrowseButtonTest : public ButtonsTest {
 protected:
  BrowseButtonTest() {
    container.SetDocument(&document);
    control = static_cast<FileControl*>(&container.Adopt(new FileControl));
    control->SetValueText("old.aif");
  }
  // Each call adds another button at the same place and clicks it, leaving earlier ones in the
  // window.
  CMyBrowseButton& Browse(generic_parameter* parameter) {
    auto& browse = Place<CMyBrowseButton>({10, 10, 30, 30});
    browse.SetParameter(parameter);
    Open();
    PressAt(browse);
    screen.Release();
    return browse;
  }
  std::vector<document_test::FakeApplication::Choice>& Choices() { return document.application.choices; }

  // Declared before the container, so it is destroyed after the container that points to it.
  document_test::FakeDocument document;
  document_test::FakeContainer container;
  FileControl* control = nullptr;
};

TEST_F(BrowseButtonTest, AChosenFileGoesToTheParameterEvenAfterTheButtonWent) {
  CMyBrowseButton& browse = Browse(control);
  ASSERT_EQ(Choices().size(), 1u);
  EXPECT_EQ(Choices()[0].requester, control);
  EXPECT_EQ(Choices()[0].what, "open aif");
  EXPECT_EQ(Choices()[0].startName, "old.aif");
  // The button goes while its request is still open, so the answer has to find the parameter
  // without it.
  window.DeleteChild(&browse);
  document.application.Choose("new.aif");
  EXPECT_EQ(control->GetValueText(), "new.aif");
}

TEST_F(BrowseButtonTest, AParameterThatWentIsNotWrittenAndAPlugAsksForItsModule) {
  Browse(control);
  container.RemoveObject(control);
  // Once removed from the container, the control is the test's to delete.
  delete control;
  document.application.Choose("late.aif");  // nothing to write, nothing to crash
  CUG& module = container.AddModule(document_test::kThreePlugType);
  Browse(module.GetPlug("Signal In"));
  ASSERT_EQ(Choices().size(), 2u);
  // The plug is no module itself, so the request names the module it belongs to.
  EXPECT_EQ(Choices()[1].requester, &module);
  document.application.Choose("plug.wav");
  EXPECT_EQ(module.GetPlug("Signal In")->GetValueText(), "plug.wav");
  TestParameter orphan{PT_TEXT, "", ""};
  Browse(&orphan);
  EXPECT_EQ(Choices().size(), 2u) << "a parameter of no module asks no document";
}

TEST_F(ButtonsTest, ButtonsInTheDefaultSkin) {
  PushButton({10, 10, 70, 30}, "Load");
  PushButton({80, 10, 100, 25}, "");
  Place<CMyBrowseButton>({110, 10, 130, 30});
  CMyButton& pressed = PushButton({10, 40, 70, 60}, "Held");
  Open();
  // Held down during the snapshot, so that the golden image includes a pressed button.
  PressAt(pressed);
  Paint();
  EXPECT_TRUE(gfx_test::MatchesGolden(screen.Snapshot(), "widgets_buttons"));
  screen.Release();
}

}  // namespace
}  // namespace widgets_test
