// Labels and text buttons: size, colours, fill, alignment and clipping as they reach the screen,
// the notices and values they follow, and how a text button's presses end.

#include "widgets/text_label.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/cug.h"
#include "document/document_services.h"
#include "gui/gui_fixtures.h"
#include "platform/gfx/colour.h"
#include "platform/ui/messages.h"
#include "skins/skin_info.h"
#include "support/golden.h"
#include "support/test_parameter.h"
#include "widgets/control_mapper.h"
#include "widgets/text_fixture.h"

namespace widgets_test {
namespace {

using platform::gfx::ColourRef;
using platform::gfx::PixelOf;
using platform::gfx::Rgb;
using test_support::TestParameter;

// What the bare window reads as. PixelAt masks off the top byte, so a plain RGB value compares
// equal.
constexpr std::uint32_t kWindowPixel = 0xFFFFFF;
constexpr ColourRef kOn = Rgb(255, 255, 0);
constexpr ColourRef kOff = Rgb(0, 160, 0);

class TextLabelTest : public TextFixture {
 protected:
  // The rect goes both to Place and to the constructor. The label stays in the window after the
  // call, so a loop that reuses a rect deletes its label before the next round.
  CMyTextLabel& Label(Rect rect, std::string text, bool transparent = false) {
    return Place<CMyTextLabel>(rect, std::move(text), rect, transparent);
  }
  // A null parameter leaves the button unbound: it then shows the category colour instead of kOn
  // or kOff, and a press can only act through the mapper.
  CMyTextButton& Button(Rect rect, generic_parameter* parameter, control_mapper_bmc_menu* mapper = nullptr) {
    auto& button = Place<CMyTextButton>(rect, "Go", rect, kOn, kOff, mapper);
    button.SetParameter(parameter);
    return button;
  }
  static ColourRef CategoryColour() {
    return static_cast<ColourRef>(SkinManager::BuiltInSkin().FindFont(CMyTextLabel::kDefaultCategory).GetColour());
  }
  // Measured with the font of the labels' default category, so the expected sizes and positions
  // follow the skin instead of being fixed numbers.
  static platform::gfx::Size Extent(const std::string& text) {
    return SkinManager::BuiltInSkin().GetFont(CMyTextLabel::kDefaultCategory)->TextExtent(text);
  }
  // Presses three pixels inside the top left corner, (13, 13) for a control at {10, 10, 60, 30},
  // and leaves the button down. The caller decides how the press ends, by a release or otherwise.
  void PressAt(CVisualOb& control) {
    const Rect r = control.GetRectInWindow();
    screen.Move(r.left + 3, r.top + 3);
    screen.Press();
  }

  // Destroyed before the base's window, so controls may still be bound to it at that moment. This
  // relies on a label dropping a parameter that goes, as FollowsNameNoticesAndTheParameterText
  // checks.
  TestParameter flag{PT_BOOL, "", "0"};
};

TEST_F(TextLabelTest, AnEmptyLabelIsASpaceWide) {
  const platform::gfx::Size space = Extent(" ");
  // Without this, a font that measures a space as nothing would let a label of no width pass the
  // next check.
  ASSERT_GT(space.cx, 0);
  EXPECT_EQ(Label({}, "").GetPreferredSize(), (Point{space.cx, space.cy}));
  const platform::gfx::Size text = Extent("Cutoff");
  EXPECT_EQ(Label({}, "Cutoff").GetPreferredSize(), (Point{text.cx, text.cy}));
}

TEST_F(TextLabelTest, ColoursAndFill) {
  const struct {
    bool transparent;
    ColourRef text;
    ColourRef back;  // kCategoryColour: not set
    ColourRef drawnText;
    std::uint32_t corner;
  } cases[] = {
      {false, CMyTextLabel::kCategoryColour, CMyTextLabel::kCategoryColour, CategoryColour(), 0x0000FF},
      {false, Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(255, 0, 0), 0x00FF00},
      {true, Rgb(0, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 0), kWindowPixel},
  };
  // The first row sets no colour and gets the category's text on a blue fill. The second sets
  // both. The third sets a green back colour too, but being transparent it must leave the corner
  // in the window's white.
  for (const auto& c : cases) {
    const Rect r{10, 10, 110, 30};
    CMyTextLabel& label = Label(r, "HIH", c.transparent);
    if (c.text != CMyTextLabel::kCategoryColour) label.SetTextColour(c.text);
    if (c.back != CMyTextLabel::kCategoryColour) label.SetBackColour(c.back);
    Paint();
    EXPECT_EQ(label.GetTextColour(), c.drawnText);
    EXPECT_GT(Count(r, PixelOf(c.drawnText)), 0) << "glyphs in the text colour";
    // Rects exclude their right and bottom edges, so the last pixel of this label is (109, 29).
    EXPECT_EQ(PixelAt(r.right - 1, r.bottom - 1), c.corner);
    if (c.transparent) {
      // A fill would make the ink 100 wide, the full width of the label.
      EXPECT_LE(Ink(r).Width(), Extent("HIH").cx) << "only the glyphs are drawn";
    } else {
      // The searched area is larger than the label, so a fill that spills over an edge fails as
      // well as one that falls short.
      EXPECT_EQ(Ink({0, 0, 240, 160}), r) << "the whole label is filled";
    }
    window.DeleteChild(&label);
  }
}

TEST_F(TextLabelTest, AlignmentAndClipping) {
  const int textWidth = Extent("Mid").cx;
  const struct {
    bool centred;
    bool right;
    // For a text 24 wide in the label from 10 to 130 these are 10, 70 - 12 = 58 and 130 - 24 =
    // 106. The three pixels of tolerance leave room for the blank columns a glyph may have before
    // its first stroke.
    int inkFrom;  // the ink's left edge lies within 3 pixels after this
  } cases[] = {{false, false, 10}, {true, false, 70 - textWidth / 2}, {false, true, 130 - textWidth}};
  for (const auto& c : cases) {
    const Rect r{10, 40, 130, 60};
    // Transparent, so that Ink measures the glyphs alone; an opaque label would report its whole
    // rect whatever the alignment.
    CMyTextLabel& label = Label(r, "Mid", true);
    label.SetTextColour(0);
    label.SetCentred(c.centred);
    if (c.right) label.SetLabelFlag(label_flags::kRightAligned, true);
    Paint();
    const Rect ink = Ink(r);
    EXPECT_GE(ink.left, c.inkFrom) << (c.centred ? "centred" : c.right ? "right" : "left");
    EXPECT_LE(ink.left, c.inkFrom + 3);
    EXPECT_LE(ink.right, c.inkFrom + textWidth);
    window.DeleteChild(&label);
  }
  // Far more text than room, drawn from either end: nothing leaves the label.
  for (bool centred : {false, true}) {
    const Rect r{40, 70, 70, 85};
    // Opaque this time: the fill accounts for the whole label, so any ink beyond {40, 70, 70, 85}
    // can only be text that was not clipped.
    CMyTextLabel& label = Label(r, std::string(400, 'W'), false);
    label.SetCentred(centred);
    Paint();
    EXPECT_EQ(Ink({0, 0, 240, 160}), r);
    window.DeleteChild(&label);
  }
}

TEST_F(TextLabelTest, FollowsNameNoticesAndTheParameterText) {
  CMyTextLabel& label = Label({10, 10, 90, 30}, "before");
  std::string name = "Filter";
  label.OnNotify(nullptr, notify_code::kNameChanged, &name);
  EXPECT_EQ(label.GetText(), "Filter");
  // On the heap so that it can be destroyed while the label is still bound to it. Its value is an
  // index into the list: "1" shows as "On", "0" as "Off".
  auto list = std::make_unique<TestParameter>(PT_ENUM, "Off,On", "1");
  label.SetParameter(list.get());
  EXPECT_EQ(label.GetText(), "On");
  list->SetValueText("0");
  EXPECT_EQ(label.GetText(), "Off");
  // The label must let go of the pointer when the parameter is destroyed, yet keep the last text
  // it showed.
  list.reset();
  EXPECT_EQ(label.GetParameter(), nullptr);
  EXPECT_EQ(label.GetText(), "Off");
}

TEST_F(TextLabelTest, SettersRepaintButTheCategoryWaitsForTheNextDrawing) {
  auto& group = Place<gui_test::Group>({0, 0, 200, 100});
  auto& label = group.Add<CMyTextLabel>({5, 5, 50, 20}, "x", Rect{5, 5, 50, 20}, false);
  Open();
  const std::vector<std::pair<const char*, std::function<void()>>> repainting = {
      {"text", [&] { label.SetText("y"); }},
      {"text colour", [&] { label.SetTextColour(0x123456); }},
      {"back colour", [&] { label.SetBackColour(0x654321); }},
      {"transparent", [&] { label.SetTransparent(true); }},
      {"centred", [&] { label.SetCentred(true); }},
  };
  for (const auto& [what, set] : repainting) {
    // Cleared before each setter, so that one which does not repaint cannot pass on the rect left
    // by the setter before it. The comparison also fails on a second or a larger rect.
    group.invalidated.clear();
    set();
    EXPECT_EQ(group.invalidated, (std::vector<Rect>{{5, 5, 50, 20}})) << what;
  }
  group.invalidated.clear();
  // Changing the category asks for no repaint, so code that needs the new font on the screen at
  // once has to invalidate the label itself.
  label.SetFontCategory("module_title");
  EXPECT_TRUE(group.invalidated.empty());
}

TEST_F(TextLabelTest, ATextButtonShowsItsValueInItsColours) {
  CMyTextButton& button = Button({10, 10, 60, 30}, &flag);
  CMyTextButton& unbound = Button({70, 10, 120, 30}, nullptr);
  EXPECT_EQ(button.GetTextColour(), kOff);
  flag.SetValueText("1");
  EXPECT_EQ(button.GetTextColour(), kOn);
  Paint();
  EXPECT_EQ(unbound.GetTextColour(), CategoryColour()) << "without a parameter the label's colour";
  // Two pixels inside the button's bottom right corner, where the default fill shows.
  EXPECT_EQ(PixelAt(58, 28), 0x0000FFu) << "opaque";
}

TEST_F(TextLabelTest, TextButtonPresses) {
  // (latched, read-only) -> the value during and after each of two clicks.
  const struct {
    bool latched;
    bool readOnly;
    std::vector<std::string> seen;
  } cases[] = {
      {false, false, {"1", "0", "1", "0"}},
      {true, false, {"1", "1", "0", "0"}},
      {false, true, {"0", "0", "0", "0"}},
  };
  // A momentary button holds "1" only while pressed. A latched one changes at the press and
  // ignores the release, so it takes the second click to bring it back to "0". A read-only one
  // leaves the value alone.
  for (const auto& c : cases) {
    // The rows share one flag, so each has to start from "0" whatever the previous row left.
    flag.SetValueText("0");
    CMyTextButton& button = Button({10, 10, 60, 30}, &flag);
    button.m_latch = c.latched;
    button.SetFlag(visual_flags::kReadOnly, c.readOnly);
    Open();
    std::vector<std::string> seen;
    for (int click = 0; click < 2; ++click) {
      PressAt(button);
      seen.push_back(flag.value);
      screen.Release();
      seen.push_back(flag.value);
      screen.Step(1000);
    }
    EXPECT_EQ(seen, c.seen) << (c.latched ? "latched" : "") << (c.readOnly ? "read-only" : "");
    window.DeleteChild(&button);
  }
}

TEST_F(TextLabelTest, SpacePressesOnceWhileHeld) {
  CMyTextButton& momentary = Button({10, 10, 60, 30}, &flag);
  TestParameter latchedFlag{PT_BOOL, "", "0"};
  CMyTextButton& latched = Button({70, 10, 120, 30}, &latchedFlag);
  latched.m_latch = true;
  Open();
  // Keys go to the control with the focus, so each button takes it before its own key.
  momentary.TakeFocus();
  screen.KeyDown(platform::ui::VK_SPACE);
  EXPECT_EQ(flag.value, "1");
  screen.KeyUp(platform::ui::VK_SPACE);
  EXPECT_EQ(flag.value, "0");
  latched.TakeFocus();
  screen.Key(platform::ui::VK_SPACE, 3);
  EXPECT_EQ(latchedFlag.value, "1") << "the repeats do not toggle it back";
  // An odd number of toggles would also end at "1", so the count of sets is what proves that
  // holding the key changed the value once.
  EXPECT_EQ(latchedFlag.sets, 1);
}

TEST_F(TextLabelTest, APressWithoutItsReleaseEndsAsOne) {
  // Three ways for a pressed button to miss its own release. In each the value must still fall
  // back to "0", or a momentary parameter would stay on with nobody holding it.
  const std::vector<std::pair<const char*, std::function<void(CMyTextButton&, CMyTextButton&)>>> endings = {
      {"the control closes", [&](CMyTextButton&, CMyTextButton&) { window.Close(); }},
      {"the control goes", [&](CMyTextButton& pressed, CMyTextButton&) { window.DeleteChild(&pressed); }},
      {"another control is pressed after the capture was taken",
       [&](CMyTextButton&, CMyTextButton& other) {
         // With the capture moved, the release goes to the other button and the pressed one is not
         // told. The following press on the other button is what has to end the first.
         other.CaptureMouse();
         screen.Release();  // to the capture's new holder
         screen.Step(1000);
         PressAt(other);
         screen.Release();
       }},
  };
  for (const auto& [how, end] : endings) {
    TestParameter otherFlag{PT_BOOL, "", "0"};
    CMyTextButton& pressed = Button({10, 10, 60, 30}, &flag);
    CMyTextButton& other = Button({70, 10, 120, 30}, &otherFlag);
    Open();
    PressAt(pressed);
    // A press that did nothing would leave "0" and pass the check after the ending, so the "1" is
    // required first.
    ASSERT_EQ(flag.value, "1");
    end(pressed, other);
    // The second ending has deleted the pressed button, so only the flag is read from here on, not
    // the reference.
    EXPECT_EQ(flag.value, "0") << how;
    // Done before otherFlag goes out of scope. This clears every child of the window, so the
    // fixture's background pointer is reset along with it.
    window.DeleteChildren();
    background = nullptr;
    screen.Step(1000);
  }
}

// A pattern sequencer that writes down what its buttons ask of it.
struct RecordingSequencer : PatternCommandTarget {
  // Writes both numbers, so the log shows that the view kind arrived with the command, as in "menu
  // 128 34909".
  void OnPatternMenuCommand(int viewKind, int commandId) override {
    log.push_back("menu " + std::to_string(viewKind) + " " + std::to_string(commandId));
  }
  void ClearPattern(bool) override { log.push_back("clear"); }
  void ShowPatternCopyDialog() override { log.push_back("copy"); }
  std::vector<std::string> log;
};

// Neither button has a parameter, so whatever happens comes from its mapper: one clears the
// pattern on release, the other opens a menu. A command handed to the first button must reach the
// sequencer together with the window's view kind.
TEST_F(TextLabelTest, ATextButtonDrivesItsActionAndPassesItsMenuCommands) {
  CUG module;
  RecordingSequencer sequencer;
  CMyTextButton& clear =
      Button({10, 10, 60, 30}, nullptr, new control_mapper_bmc_menu(control_mapper_bmc_menu::kClearPattern, &module, 0, &sequencer));
  CMyTextButton& file =
      Button({70, 10, 120, 30}, nullptr, new control_mapper_bmc_menu(control_mapper_bmc_menu::kFileMenu, &module, 0, nullptr));
  // This is the 128 expected in the log.
  window.viewType = view_kind::kPanel;
  Open();
  PressAt(clear);
  EXPECT_TRUE(sequencer.log.empty()) << "the action waits for the release";
  screen.Release();
  clear.OnMenuCommand(34909, 0, 0);
  EXPECT_EQ(sequencer.log, (std::vector<std::string>{"clear", "menu 128 34909"}));
  screen.Step(1000);
  PressAt(file);
  screen.Release();
  EXPECT_EQ(screen.MenuItems().size(), 4u) << "the file menu opens at the button";
  EXPECT_EQ(CVisualOb::MenuTarget, &file);
  // Closes the menu before the button it targets is destroyed with the window.
  screen.DismissMenu();
}

TEST_F(TextLabelTest, LabelsAndTextButtonsInTheDefaultSkin) {
  Label({10, 10, 110, 26}, "Opaque label");
  Label({10, 30, 110, 46}, "Transparent", true);
  Label({10, 50, 110, 66}, "Centred").SetCentred(true);
  Label({10, 70, 110, 86}, "Right").SetLabelFlag(label_flags::kRightAligned, true);
  CMyTextLabel& coloured = Label({10, 90, 110, 106}, "Coloured");
  coloured.SetTextColour(Rgb(250, 250, 250));
  coloured.SetBackColour(Rgb(128, 0, 0));
  Label({10, 110, 110, 126}, "");
  // One button is bound to a value of "0" and one to "1", so the picture holds both the off and
  // the on colour.
  TestParameter on{PT_BOOL, "", "1"};
  Button({130, 10, 200, 26}, &flag);
  Button({130, 30, 200, 46}, &on);
  Paint();
  EXPECT_TRUE(gfx_test::MatchesGolden(screen.Snapshot(), "widgets_labels"));
}

}  // namespace
}  // namespace widgets_test
