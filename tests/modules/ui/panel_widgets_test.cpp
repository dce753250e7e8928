// The widgets that "Slider", "List Entry", the meters and "Text Entry" put into their module
// boxes, on a headless panel with the built-in skin: each appearance's widgets, what clicks on
// them choose, the meters following a running engine, the browse button beside a file name, and
// the goldens of each.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gui/layout_groups.h"
#include "gui/multi_line.h"
#include "list_inputs.h"
#include "modules/signal/ug_led.h"
#include "modules/signal/ug_volt_meter.h"
#include "modules/ui/ctl_combo.h"
#include "modules/ui/ctl_slider.h"
#include "modules/ui/ctl_text.h"
#include "modules/ui/meter_panels.h"
#include "panel_patch.h"
#include "panel_screens.h"
#include "skins/anim_bitmap.h"
#include "support/golden.h"
#include "widgets/bitmap_control.h"
#include "widgets/buttons.h"
#include "widgets/ctl_wnd.h"
#include "widgets/param_controls.h"
#include "widgets/text_label.h"

namespace panel_test {
namespace {

// Tells a widget built for the panel by its flag. The slider and meter tests ask it of each widget
// they find.
bool IsTemporary(const CVisualOb* visual) { return visual->HasFlag(visual_flags::kTemporary); }

// Collects label texts in the order given, keeping only those of one font category, so a test can
// compare item names without the other labels of the box getting in the way. An empty result means
// no label had that font.
std::vector<std::string> Texts(const std::vector<CMyTextLabel*>& labels, const char* font) {
  std::vector<std::string> texts;
  for (const CMyTextLabel* label : labels) {
    if (label->GetFontCategory() == font) texts.push_back(label->GetText());
  }
  return texts;
}

// Keeps the controls whose image name matches exactly, in their order on the panel, so index i
// still means row i. The pointers are borrowed from the open panel and are valid only as long as
// its widgets are.
std::vector<CMyBmpCtrl*> WithImage(const std::vector<CMyBmpCtrl*>& controls, const std::string& image) {
  std::vector<CMyBmpCtrl*> found;
  for (CMyBmpCtrl* control : controls) {
    if (control->GetImageName() == image) found.push_back(control);
  }
  return found;
}

// ---- Slider

struct SliderCase {
  // Written to the "Appearance" plug as a number. The table also takes -1 and 10, one step outside
  // the range 0 to 9 that has widgets.
  int appearance;
  const char* widget;  // "track", "push", an image, or null for none
  // Compared only for widgets that are bitmaps. For "track", "push" and null the value is never
  // read.
  bool latch;
};

TEST(SliderPanel, EachAppearanceBuildsItsWidgetAndTheReadout) {
  // Appearances 4 and 5 share the image "button", and 8 and 9 share "button_sm". Within each pair
  // only the latch differs, so the image name alone would not tell them apart.
  const SliderCase cases[] = {
      {-1, nullptr, false},           {0, "track", false},          {1, "vslider_med", false},
      {2, "hslider_med", false},      {3, "knob_med", false},       {4, "button", false},
      {5, "button", true},            {6, "push", false},           {7, "knob_sm", false},
      {8, "button_sm", false},        {9, "button_sm", true},       {10, nullptr, false},
  };
  for (const SliderCase& c : cases) {
    SCOPED_TRACE(c.appearance);
    PanelPatch<Ctl_Slider> patch("Slider");
    // The appearance is set before the panel opens, so the widgets looked up below are the ones
    // built for it.
    patch.Set("Appearance", std::to_string(c.appearance));
    BoxedPanel boxed(*patch.panel);
    CVisualOb* widget = nullptr;
    const std::vector<CMyBmpCtrl*> bitmaps = AllBelow<CMyBmpCtrl>(boxed.panel);
    // No widget means none of the three kinds: no bitmap, no track and no push button. Checking
    // bitmaps alone would let a track through at appearance -1 or 10.
    if (c.widget == nullptr) {
      EXPECT_TRUE(bitmaps.empty());
      EXPECT_EQ(FindBelow<CMySliderCtrl>(boxed.panel), nullptr);
      EXPECT_EQ(FindBelow<CMyButton>(boxed.panel), nullptr);
    } else if (std::string(c.widget) == "track") {
      widget = FindBelow<CMySliderCtrl>(boxed.panel);
    } else if (std::string(c.widget) == "push") {
      widget = FindBelow<CMyButton>(boxed.panel);
    } else {
      // The size is asserted rather than expected because the lines after it index element 0. A
      // failure here leaves the whole test, so the later appearances are not tried.
      ASSERT_EQ(bitmaps.size(), 1u);
      EXPECT_EQ(bitmaps[0]->GetImageName(), c.widget);
      EXPECT_EQ(bitmaps[0]->m_latch, c.latch);
      EXPECT_NE(bitmaps[0]->GetImage(), nullptr) << "the built-in skin has the image";
      widget = bitmaps[0];
    }
    if (c.widget != nullptr) {
      ASSERT_NE(widget, nullptr);
      // The widget comes at tab position 1 and the readout at 2, so the control precedes its
      // number whatever the appearance.
      EXPECT_EQ(widget->GetTabOrder(), 1);
      EXPECT_TRUE(IsTemporary(widget));
    }
    CMyEdit* readout = FindBelow<CMyEdit>(boxed.panel);
    ASSERT_NE(readout, nullptr) << "shown by default, whatever the appearance";
    EXPECT_EQ(readout->GetTabOrder(), 2);
    EXPECT_TRUE(IsTemporary(readout));
    // The edit box is bound to the slider module itself, so the readout and the widget work on one
    // value.
    EXPECT_EQ(readout->GetParameter(), patch.panel);
  }
}

TEST(SliderPanel, ShowReadoutOffHidesTheReadoutAndAMissingPlugShowsIt) {
  PanelPatch<Ctl_Slider> off("Slider");
  off.Set("Show Readout", "0");
  BoxedPanel hidden(*off.panel);
  EXPECT_EQ(FindBelow<CMyEdit>(hidden.panel), nullptr);
  EXPECT_EQ(AllBelow<CMyBmpCtrl>(hidden.panel).size(), 1u) << "the knob stays";

  PanelPatch<Ctl_Slider> old("Slider");
  // Takes the plug away altogether, which differs from setting it to "0": with no plug to ask, the
  // panel has to fall back to showing the readout.
  old.panel->RemovePlug(old.panel->GetPlug("Show Readout"));
  ASSERT_EQ(old.panel->GetPlug("Show Readout"), nullptr);
  BoxedPanel shown(*old.panel);
  CMyEdit* readout = FindBelow<CMyEdit>(shown.panel);
  ASSERT_NE(readout, nullptr) << "a document from before the plug";
}

TEST(SliderPanel, GoldenOfTheAppearances) {
  // Appearances 0 to 9, each at its value 1 to 10 of 0..10; the buttons (4 to 6, 8 and 9) show
  // and read out the nearer end, 10.
  const Point places[] = {{8, 8},    {70, 8},   {140, 8},  {280, 8},  {8, 160},
                          {70, 160}, {140, 160}, {210, 160}, {280, 160}, {340, 160}};
  PanelPatch<Ctl_Slider> patch("Slider");
  std::vector<CDocOb*> sliders;
  for (int appearance = 0; appearance <= 9; ++appearance) {
    // The patch already holds one slider, which serves as appearance 0. The other nine are added
    // to the same container, so one panel can show them together.
    Ctl_Slider& slider = appearance == 0 ? *patch.panel : patch.Add("Slider");
    slider.GetPlug("Appearance")->SetValueText(std::to_string(appearance));
    // A different value for each slider makes a wrong frame or readout visible in the picture:
    // appearance 3, a knob, stands at 4 of 10.
    slider.SetPatchFloatValue(-1, appearance + 1.0);
    const Point at = places[appearance];
    // The stored rect is only 10 by 10 and gives the place: appearance 3 gets {280, 8, 290, 18}.
    slider.SetViewRect(view_kind::kPanel, {at.x, at.y, at.x + 10, at.y + 10});
    sliders.push_back(&slider);
  }
  BoxedPanel boxed(sliders, {400, 230});
  EXPECT_TRUE(gfx_test::MatchesGolden(boxed.Shot(), "panel_slider_appearances"));
}

// ---- List entry

struct ListPanel {
  explicit ListPanel(int appearance, const char* input = "Wave") {
    patch.Set("Appearance", std::to_string(appearance));
    if (input != nullptr) {
      // An EXPECT is used because the ASSERT macros return from the function, which a constructor
      // does not allow. A failed connection is reported, but the test runs on.
      EXPECT_NE(patch.panel->GetPlug("Choice")->ConnectTo(AddListInputs(*patch.container).GetPlug(input)), nullptr);
    }
  }
  Ctl_Combo& Entry() { return *patch.panel; }
  // Declared below the constructor, yet initialised before its body runs, so the constructor can
  // already use the container and the module.
  PanelPatch<Ctl_Combo> patch{"List Entry"};
};

TEST(ListEntryPanel, ADropDownListOfTheItemsOrOfNone) {
  // The cast gives both elements the type const char*. With a bare nullptr the loop could not
  // deduce one element type for the list.
  for (const char* input : {"Wave", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(input != nullptr ? input : "unconnected");
    ListPanel list(Ctl_Combo::kComboBox, input);
    BoxedPanel boxed(list.Entry());
    CMyCombobox* combo = FindBelow<CMyCombobox>(boxed.panel);
    ASSERT_NE(combo, nullptr);
    // The qualified call asks the parameter side of the entry whether the combo box listens to it.
    // Without that link, a choice made elsewhere would not reach the box.
    EXPECT_TRUE(list.Entry().generic_parameter::HasListener(combo));
    // The four items of "Wave", or the single placeholder when nothing is connected. It is
    // asserted first because the next line reads item 0.
    ASSERT_EQ(combo->GetCount(), input != nullptr ? 4 : 1);
    EXPECT_EQ(combo->GetLBText(0), input != nullptr ? "Sine" : "<none>");
    EXPECT_TRUE(boxed.box->HasFlag(visual_flags::kThickBorder)) << "at least the stored size";
  }
}

TEST(ListEntryPanel, AnLedStackIsSteppedOnlyByItsButton) {
  for (const int appearance : {Ctl_Combo::kLedStack, Ctl_Combo::kLabeledLedStack}) {
    SCOPED_TRACE(appearance);
    ListPanel list(appearance);
    // Starting at 1 instead of 0 lets the checks below tell a lit second LED from a default, and
    // makes the button presses cross the end of the list.
    list.Entry().SetPatchIntValue(-1, 1);
    BoxedPanel boxed(list.Entry());
    const std::vector<CMyBmpCtrl*> bitmaps = AllBelow<CMyBmpCtrl>(boxed.panel);
    const std::vector<CMyBmpCtrl*> leds = WithImage(bitmaps, "led");
    ASSERT_EQ(leds.size(), 4u);
    for (std::size_t i = 0; i < leds.size(); ++i) {
      EXPECT_TRUE(leds[i]->HasFlag(visual_flags::kReadOnly));
      // The tab order doubles as the row's value: LED 2 stands for item 2. Reordering the rows on
      // the panel would break this match.
      EXPECT_EQ(leds[i]->GetTabOrder(), static_cast<int>(i)) << "the item's value";
    }
    // The draw offset is the distance into the strip of frames, so a larger offset means a later
    // frame of the same LED image.
    EXPECT_GT(leds[1]->GetDrawOffset(), leds[0]->GetDrawOffset()) << "the chosen item lit";
    // Only the labeled stack writes the item names. For the plain one the expected list is empty,
    // which also proves that no stray label of that font is built.
    const std::vector<std::string> names =
        appearance == Ctl_Combo::kLabeledLedStack ? std::vector<std::string>{"Sine", "Saw", "Square", "Noise"}
                                                  : std::vector<std::string>{};
    EXPECT_EQ(Texts(AllBelow<CMyTextLabel>(boxed.panel), "selector_text"), names);
    const std::vector<CMyBmpCtrl*> step = WithImage(bitmaps, "button_sm");
    ASSERT_EQ(step.size(), 1u);
    // The last LED is clicked because taking the click would move the choice from 1 to 3, a change
    // the next line would notice.
    boxed.Click(*leds[3]);
    EXPECT_EQ(list.Entry().GetPatchIntValue(-1), 1) << "an LED does not take clicks";
    std::vector<int> chosen;
    // From item 1 the three presses give 2, then 3, then wrap to 0. The same button pointer is
    // clicked each time, so a step must not rebuild the widgets.
    for (int press = 0; press < 3; ++press) {
      boxed.Click(*step[0]);
      chosen.push_back(list.Entry().GetPatchIntValue(-1));
    }
    EXPECT_EQ(chosen, (std::vector<int>{2, 3, 0}));
  }
  ListPanel none(Ctl_Combo::kLedStack, nullptr);
  BoxedPanel boxed(none.Entry());
  // The unconnected entry still gets a row, because its list holds the one placeholder instead of
  // being empty.
  EXPECT_EQ(WithImage(AllBelow<CMyBmpCtrl>(boxed.panel), "led").size(), 1u) << "one row for \"<none>\"";
}

TEST(ListEntryPanel, AButtonStackChoosesTheClickedRow) {
  ListPanel list(Ctl_Combo::kButtonStack);
  BoxedPanel boxed(list.Entry());
  const std::vector<CMyBmpCtrl*> buttons = AllBelow<CMyBmpCtrl>(boxed.panel);
  // One button for each item, in item order. The clicks below rely on button i choosing value i.
  ASSERT_EQ(buttons.size(), 4u);
  for (const CMyBmpCtrl* button : buttons) {
    EXPECT_EQ(button->GetImageName(), "button_sm");
    EXPECT_TRUE(button->m_latch);
  }
  EXPECT_EQ(Texts(AllBelow<CMyTextLabel>(boxed.panel), "selector_text"),
            (std::vector<std::string>{"Sine", "Saw", "Square", "Noise"}));
  boxed.Click(*buttons[1]);
  EXPECT_EQ(list.Entry().GetPatchIntValue(-1), 1);
  // Uses a pointer found before the first click, so choosing a row has to keep the row's widgets
  // alive. Going from 1 to 3 also shows that the clicked row is chosen directly, not stepped to.
  boxed.Click(*buttons[3]);
  EXPECT_EQ(list.Entry().GetPatchIntValue(-1), 3);
}

TEST(ListEntryPanel, SelectorAndArrowsStepThroughTheItemsAndShowTheChosenName) {
  ListPanel selector(Ctl_Combo::kSelector);
  selector.Entry().SetPatchIntValue(-1, 1);
  BoxedPanel boxedSelector(selector.Entry());
  const std::vector<CMyBmpCtrl*> step = AllBelow<CMyBmpCtrl>(boxedSelector.panel);
  ASSERT_EQ(step.size(), 1u);
  EXPECT_EQ(step[0]->GetImageName(), "button_sm");
  // Only one name is shown at a time, that of item 1, unlike the stacks, which show the whole
  // list.
  EXPECT_EQ(Texts(AllBelow<CMyTextLabel>(boxedSelector.panel), "selector_text"), std::vector<std::string>{"Saw"});
  boxedSelector.Click(*step[0]);
  // The label is looked up again after the click, so this holds whether the text was changed in
  // place or the label was built anew.
  EXPECT_EQ(Texts(AllBelow<CMyTextLabel>(boxedSelector.panel), "selector_text"), std::vector<std::string>{"Square"});

  ListPanel arrows(Ctl_Combo::kUpDownSelect);
  BoxedPanel boxedArrows(arrows.Entry());
  const std::vector<CMyBmpCtrl*> bitmaps = AllBelow<CMyBmpCtrl>(boxedArrows.panel);
  const std::vector<CMyBmpCtrl*> left = WithImage(bitmaps, "arrow_left");
  const std::vector<CMyBmpCtrl*> right = WithImage(bitmaps, "arrow_right");
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(right.size(), 1u);
  // The two arrows are told apart by image name, so their order on the panel needs a check of its
  // own.
  EXPECT_LT(left[0]->GetRect().left, right[0]->GetRect().left);
  boxedArrows.Click(*left[0]);
  EXPECT_EQ(arrows.Entry().GetPatchIntValue(-1), 3) << "left from the first item wraps to the last";
  EXPECT_EQ(Texts(AllBelow<CMyTextLabel>(boxedArrows.panel), "selector_text"), std::vector<std::string>{"Noise"});
  // The right arrow wraps the other way, from item 3 back to 0, which completes the circle begun
  // by the left click.
  boxedArrows.Click(*right[0]);
  EXPECT_EQ(arrows.Entry().GetPatchIntValue(-1), 0);
}

TEST(ListEntryPanel, RotarySwitchesTurnTheirKnobOverTheListWithLabelsAndTicks) {
  const struct {
    int appearance;
    const char* input;
    std::size_t labels;
    // A value of -1 skips the frame check. The list of four names is tested only for its labels
    // and for following the choice.
    int frame;  // of "switch_rotary" at choice 0
  } cases[] = {
      {Ctl_Combo::kRotarySwitch, "Octave", 8, 59},
      {Ctl_Combo::kRotaryNoText, "Octave", 0, 59},
      {Ctl_Combo::kRotarySwitch, "Wave", 4, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.appearance) + " on " + c.input);
    ListPanel list(c.appearance, c.input);
    BoxedPanel boxed(list.Entry());
    const std::vector<CMyBmpCtrl*> knobs = AllBelow<CMyBmpCtrl>(boxed.panel);
    ASSERT_EQ(knobs.size(), 1u);
    EXPECT_EQ(knobs[0]->GetImageName(), "switch_rotary");
    EXPECT_EQ(knobs[0]->GetTabOrder(), 1);
    ASSERT_NE(knobs[0]->GetImage(), nullptr);
    const int frameHeight = knobs[0]->GetImage()->GetFrameSize().y;
    if (c.frame >= 0) {
      // Offsets count pixels down the strip, so frame 59 begins 59 frame heights from its top.
      // Taking the height from the image keeps the check independent of the bitmap's size.
      EXPECT_EQ(knobs[0]->GetDrawOffset(), c.frame * frameHeight);
    }
    EXPECT_EQ(Texts(AllBelow<CMyTextLabel>(boxed.panel), "switch_label").size(), c.labels);
    EXPECT_EQ(AllBelow<MultiLine>(boxed.panel).size(), c.labels) << "a tick per label";
    const int before = knobs[0]->GetDrawOffset();
    // The choice is set on the module and not by turning the knob, so a moved frame proves that
    // the knob listens to its parameter while the panel is open.
    list.Entry().SetPatchIntValue(-1, 2);
    EXPECT_NE(knobs[0]->GetDrawOffset(), before) << "the knob follows the choice";
  }
}

TEST(ListEntryPanel, AppearancesOutsideTheListBuildNothing) {
  // The neighbours of the valid range 0 to 7 on either side.
  for (const int appearance : {-1, 8}) {
    ListPanel list(appearance);
    BoxedPanel boxed(list.Entry());
    EXPECT_TRUE(AllBelow<CMyBmpCtrl>(boxed.panel).empty());
    EXPECT_EQ(FindBelow<CMyCombobox>(boxed.panel), nullptr);
    // Searched from the box and not from the panel, so that groups of the panel itself are not
    // counted.
    EXPECT_EQ(AllBelow<CGroup>(*boxed.box).size(), 1u) << "only the box's own grid";
    EXPECT_EQ(FindBelow<GroupLoose>(*boxed.box), nullptr);
  }
}

TEST(ListEntryPanel, GoldenOfTheAppearances) {
  ListPanel first(Ctl_Combo::kComboBox);
  std::vector<CDocOb*> entries;
  const Rect places[] = {{8, 8, 110, 40},     {120, 8, 220, 110},  {230, 8, 330, 110}, {340, 8, 440, 60},
                         {8, 120, 110, 220},  {120, 120, 290, 250}, {300, 120, 360, 180}, {340, 60, 460, 100}};
  for (int appearance = 0; appearance <= 7; ++appearance) {
    Ctl_Combo& entry = appearance == 0 ? first.Entry() : first.patch.Add("List Entry");
    entry.GetPlug("Appearance")->SetValueText(std::to_string(appearance));
    if (appearance != 0) {
      ASSERT_NE(entry.GetPlug("Choice")->ConnectTo(AddListInputs(*first.patch.container).GetPlug("Wave")), nullptr);
    }
    // Spreads the choices over the four items: appearance 5 shows item 1, "Saw", and appearance 7
    // shows item 3, "Noise".
    entry.SetPatchIntValue(-1, appearance % 4);
    entry.SetViewRect(view_kind::kPanel, places[appearance]);
    entries.push_back(&entry);
  }
  BoxedPanel boxed(entries, {470, 260});
  EXPECT_TRUE(gfx_test::MatchesGolden(boxed.Shot(), "panel_list_entry"));
}

// ---- Meters

// The rows of the column at the middle of the rect whose pixels differ between the two shots.
std::vector<std::int64_t> ChangedRows(const platform::gfx::Bitmap& before, const platform::gfx::Bitmap& after, const Rect& r) {
  // One column is enough for a bar that fills from below. For a rect from 60 to 100 the column is
  // x = 80.
  const auto x = static_cast<std::int32_t>(r.left + r.Width() / 2);
  std::vector<std::int64_t> rows;
  // Runs from the top row to the one before the bottom, so the rows come back in ascending order
  // and the caller may read front and back as the extent of the change.
  for (std::int64_t y = r.top; y < r.bottom; ++y) {
    if (before.Pixel(x, static_cast<std::int32_t>(y)) != after.Pixel(x, static_cast<std::int32_t>(y))) rows.push_back(y);
  }
  return rows;
}

TEST(MeterPanelsOnAPanel, FollowTheirRunningEngineAtEachRefresh) {
  // The patch is typed on the common base, so that three different kinds of meter can stand in one
  // container and share one bench.
  PanelPatch<MeterPanel> patch("LED Indicator");
  patch.bench.FeedConstant(patch.BuildEngine<ug_led>(), "Signal in", 0.5f);
  MeterPanel& peak = patch.Add("Peak Meter");
  peak.GetPlug("Response")->SetValueText("1");  // linear: 7.5 V reads 75
  // The feed is kept by reference because the test changes its input later, when the panel has
  // already drawn the first reading.
  engine_test::ConstantFeed& peakIn = patch.bench.FeedConstant(patch.BuildEngine<ug_peak_meter>(peak), "Signal in", 0.75f);
  MeterPanel& volts = patch.Add("Volt Meter");
  volts.GetPlug("Mode")->SetValueText("1");
  // With "Mode" at 1 the meter shows the root of the mean square: the root of 0.25 is 0.5, which
  // reads as 5.00 volts.
  patch.bench.FeedConstant(patch.BuildEngine<ug_volt_meter>(volts), "Signal in", 0.5f);  // the mean square 0.25
  patch.panel->SetName("Lamp");
  peak.SetName("Peak");
  volts.SetName("Volts");
  patch.panel->SetViewRect(view_kind::kPanel, {8, 8, 40, 40});
  peak.SetViewRect(view_kind::kPanel, {60, 8, 100, 120});
  volts.SetViewRect(view_kind::kPanel, {120, 8, 220, 40});
  BoxedPanel boxed({patch.panel, &peak, &volts}, {230, 130});

  const std::vector<CMyBmpCtrl*> bitmaps = AllBelow<CMyBmpCtrl>(boxed.panel);
  const std::vector<CMyBmpCtrl*> led = WithImage(bitmaps, "led");
  const std::vector<CMyBmpCtrl*> bar = WithImage(bitmaps, "bar_graph1");
  ASSERT_EQ(led.size(), 1u);
  ASSERT_EQ(bar.size(), 1u);
  for (const CMyBmpCtrl* control : bitmaps) {
    EXPECT_TRUE(control->HasFlag(visual_flags::kReadOnly));
    EXPECT_TRUE(IsTemporary(control));
  }
  CMyTextLabel* number = nullptr;
  for (CMyTextLabel* label : AllBelow<CMyTextLabel>(boxed.panel)) {
    // Found by the parameter it is bound to, since other labels may stand on the same panel.
    if (label->GetParameter() == &volts) number = label;
  }
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->GetBackColour(), 0u) << "black";
  EXPECT_EQ(number->GetLabelFlags() & label_flags::kTransparent, 0) << "opaque";
  EXPECT_TRUE(IsTemporary(number));
  EXPECT_EQ(led[0]->GetDrawOffset(), 0) << "dark before the engine reports";
  // Held by value, so that this picture from before the run is still there to be compared with the
  // one taken after it.
  const platform::gfx::Bitmap dark = boxed.Shot();

  patch.bench.Run(44100);
  // Running the bench only moves the engines. The refreshes are what carry their new readings to
  // the panels, so they must come second.
  patch.RunRefreshes();
  const CAnimBitmap& ledImage = *led[0]->GetImage();
  EXPECT_EQ(led[0]->GetDrawOffset(), ledImage.GetLastFrameIndex() * ledImage.GetFrameSize().y) << "the last frame";
  EXPECT_EQ(number->GetText(), "5.00");
  const platform::gfx::Bitmap& lit = boxed.Shot();
  EXPECT_TRUE(gfx_test::MatchesGolden(lit, "panel_meters"));
  // 15 of the 20 segments of four rows, each lit in its lower three: the bottom 60 rows.
  const std::vector<std::int64_t> rows = ChangedRows(dark, lit, bar[0]->GetRectInWindow());
  // A reading of 0.75 lights 0.75 x 20 = 15 segments, and three changed rows in each make 45.
  ASSERT_EQ(rows.size(), 45u);
  // The top row of the highest lit segment stays dark, so the changed rows span 15 x 4 - 1 = 59
  // and not 60.
  EXPECT_EQ(rows.back() - rows.front() + 1, 59);
  EXPECT_EQ(rows.back(), bar[0]->GetRectInWindow().top + bar[0]->GetImage()->GetFrameSize().y - 1) << "from the bottom";

  // A new reading that moves no frame and changes no text paints nothing.
  const int presents = boxed.screen.Presents();
  // A reading of 0.76 gives 0.76 x 20 = 15.2, still 15 whole segments, so the value changes while
  // the frame stays.
  peakIn.SetAt(patch.bench.Now(), 0.76f);
  patch.bench.Run(44100);
  patch.RunRefreshes();
  EXPECT_FLOAT_EQ(peak.GetReading(), 0.76f);
  // Gives a pending repaint its chance to happen. Without it, an unchanged count would prove
  // nothing.
  boxed.screen.Pump();
  EXPECT_EQ(boxed.screen.Presents(), presents);
}

// ---- Text entry

TEST(TextEntryPanel, AFileNameGetsABrowseButtonBesideItsEditBox) {
  for (const bool fileName : {false, true}) {
    SCOPED_TRACE(fileName ? "feeding a file name" : "unconnected");
    PanelPatch<Ctl_Text> patch("Text Entry");
    if (fileName) {
      CUG& player = AddDocumentModule<CUG>(*patch.container, "MIDI Player");
      // Connected before the panel opens, since this connection is what makes the entry a file
      // name and so decides whether the button is built.
      ASSERT_NE(patch.panel->GetPlug("Text Out")->ConnectTo(player.GetPlug("File Name")), nullptr);
      ASSERT_TRUE(patch.panel->IsFileName());
    }
    BoxedPanel boxed(*patch.panel);
    CMyEdit* edit = FindBelow<CMyEdit>(boxed.panel);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetParameter(), patch.panel);
    EXPECT_TRUE(boxed.box->HasFlag(visual_flags::kThickBorder));
    CMyBrowseButton* browse = FindBelow<CMyBrowseButton>(boxed.panel);
    EXPECT_EQ(browse != nullptr, fileName);
    if (browse == nullptr) continue;
    EXPECT_EQ(browse->GetParameter(), patch.panel);
    // The extension comes from the plug at the other end of the connection, as nothing on the text
    // entry itself was set to "mid".
    EXPECT_EQ(browse->GetExtension(), "mid");
    EXPECT_EQ(browse->CVisualOb::GetParent(), edit->CVisualOb::GetParent()) << "side by side in one grid";
    // Comparing the two rects makes sense because both widgets have the same parent, as just
    // checked.
    EXPECT_GE(browse->GetRect().left, edit->GetRect().right);
  }
}

// ---- Deletion

// By an edit the module leaves its container before it goes; by an undo it goes with the
// container that the snapshot replaces. Its box and widgets go with it, a press going on.
TEST(PanelWidgetsDeleted, AModuleDeletedWhileItsPanelIsOpenTakesItsWidgetsWithIt) {
  const struct {
    const char* type;
    const char* appearance;  // null: none to set
  } cases[] = {
      {"Slider", "3"},          {"Slider", "0"},      {"List Entry", "0"}, {"List Entry", "1"},
      {"List Entry", "5"},      {"Peak Meter", nullptr}, {"Volt Meter", nullptr}, {"Text Entry", nullptr},
  };
  // Each module is tried twice, once deleted alone and once going with its container, because the
  // two ways tear the document down in a different order.
  for (const bool withContainer : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.type) + (c.appearance != nullptr ? std::string(" ") + c.appearance : "") +
                   (withContainer ? ", the container goes" : ", deleted"));
      PanelPatch<CControl> patch(c.type);
      if (c.appearance != nullptr) patch.Set("Appearance", c.appearance);
      // List and text entries are connected first, so that the widgets which depend on a
      // connection, the item rows and the browse button, are there to be removed.
      if (std::string(c.type) == "List Entry") {
        ASSERT_NE(patch.panel->GetPlug("Choice")->ConnectTo(AddListInputs(*patch.container).GetPlug("Wave")), nullptr);
      } else if (std::string(c.type) == "Text Entry") {
        CUG& player = AddDocumentModule<CUG>(*patch.container, "MIDI Player");
        ASSERT_NE(patch.panel->GetPlug("Text Out")->ConnectTo(player.GetPlug("File Name")), nullptr);
      }
      BoxedPanel boxed(*patch.panel);
      // Copied now, because the box is gone by the time the rect is needed for the second move.
      const Rect r = boxed.box->GetRectInWindow();
      // Aims at the middle of the box, 8 pixels above its bottom edge, to press inside the widget
      // area.
      boxed.screen.Move(static_cast<std::int32_t>(r.left + r.Width() / 2), static_cast<std::int32_t>(r.bottom - 8));
      boxed.screen.Press();
      boxed.screen.Pump();
      if (withContainer) {
        // Destroys the container and the module in it, so patch.panel must not be used after this
        // point.
        patch.container.reset();
      } else {
        patch.panel->Delete();
      }
      EXPECT_EQ(FindBelow<Ctl_Wnd>(boxed.panel), nullptr);
      EXPECT_EQ(FindBelow<CMyTextLabel>(boxed.panel), nullptr);
      // Moves 20 pixels below where the box was and lets go. The press began on a widget that no
      // longer exists, so the screen must not pass the move or the release on to it.
      boxed.screen.Move(static_cast<std::int32_t>(r.left + r.Width() / 2), static_cast<std::int32_t>(r.bottom + 20));
      boxed.screen.Release();
      // The picture is not compared. Drawing the panel once more shows that nothing left in it
      // still refers to the deleted module.
      boxed.Shot();
    }
  }
}

}  // namespace
}  // namespace panel_test
