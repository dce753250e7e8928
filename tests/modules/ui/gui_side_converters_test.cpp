// "Scaler", "Float To Bool", "Int to List", "List To Bools" and "Image to Frame" linked to panel
// widgets: each conversion both ways, and what hostile values and loops of links do to them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "gui_patch.h"
#include "modules/ui/gui_side_module.h"

namespace gui_side_test {
namespace {

// Every value a float variable takes, as a control attached to it sees them.
struct Positions : has_features {
  // Whatever is recorded while attaching is dropped, so the list holds later changes alone.
  explicit Positions(FloatValue& watched) {
    control.Attach(&watched);
    seen.clear();
  }
  // Reads the value at each event, so values that are overwritten within the same round of updates
  // are kept too.
  void OnFeatureEvent(generic_control*) override { seen.push_back(control.GetValue()); }
  control_addin<control_std<float, ExtraData_none>> control{this};
  std::vector<float> seen;
};

// The text names the case in a failure; the function gets a patch of its own, built just for it.
struct EdgeCase {
  const char* what;
  std::function<void(GuiPatch&)> run;
};

// A scaler whose "Scaled Value" drives the widgets' "Level", bounds as given.
CUG& LinkedScaler(GuiPatch& patch, Widgets& widgets, const char* lo, const char* hi) {
  // The bounds are typed before the link is made, so that any conversion the link sets off already
  // uses them.
  CUG& scaler = patch.Add("Scaler");
  GuiPatch::Set(scaler, "Lo Value", lo);
  GuiPatch::Set(scaler, "Hi Value", hi);
  GuiPatch::Link(scaler, "Scaled Value", widgets, "Level");
  return scaler;
}

// An "Int to List" whose "Out" drives the widgets' "Choice", with the items given.
CUG& LinkedIntToList(GuiPatch& patch, Widgets& widgets, const char* items) {
  // The items must be there before the link, because the module looks values up in the list it is
  // linked to.
  widgets.choice.SetExtraData(items);
  CUG& toList = patch.Add("Int to List");
  GuiPatch::Link(toList, "Out", widgets, "Choice");
  return toList;
}

// Reads the variable itself, not the plug's text, so the tests can tell a NaN or compare exact
// floats.
float Unscaled(CUG& scaler) { return GuiPatch::Feature<FloatValue>(scaler, "Unscaled Value").GetValue(); }

const EdgeCase kConverterCases[] = {
    {"a scaler maps 0..1 to its bounds and back",
     [](GuiPatch& patch) {
       Widgets& widgets = patch.AddWidgets();
       CUG& scaler = LinkedScaler(patch, widgets, "2", "4");
       GuiPatch::Set(scaler, "Unscaled Value", "0.5");
       // 2 + 0.5 * (4 - 2) = 3.
       EXPECT_EQ(widgets.level.GetValue(), 3.0f);
       widgets.level.SetValue(5.0f);
       // The way back is (5 - 2) / (4 - 2) = 1.5: a level outside the bounds is not clamped to
       // 0..1.
       EXPECT_EQ(Unscaled(scaler), 1.5f);
     }},
    {"a new scaler gives 0 for any input",
     [](GuiPatch& patch) {
       Widgets& widgets = patch.AddWidgets();
       // Starts the level away from 0, so that the 0 expected below must have been written by the
       // scaler.
       widgets.level.SetValueNoNotify(9.0f);
       CUG& scaler = LinkedScaler(patch, widgets, "0", "0");
       GuiPatch::Set(scaler, "Unscaled Value", "0.7");
       EXPECT_EQ(widgets.level.GetValue(), 0.0f);
     }},
    {"float to bool: above 0 is true",
     [](GuiPatch& patch) {
       Widgets& widgets = patch.AddWidgets();
       CUG& toBool = patch.Add("Float To Bool");
       GuiPatch::Link(toBool, "Out", widgets, "Switch");
       // The expected results alternate, so each input has to flip the switch; a conversion that
       // did nothing would fail at the next row.
       for (const auto& [in, out] : {std::pair{"0.5", true}, {"0", false}, {"1e-30", true}, {"-3", false}}) {
         GuiPatch::Set(toBool, "In", in);
         EXPECT_EQ(widgets.on.GetValue(), out) << in;
       }
     }},
    {"float to bool linked to a true bool sets In to 10 at once",
     [](GuiPatch& patch) {
       Widgets& widgets = patch.AddWidgets();
       widgets.on.SetValue(true);
       CUG& toBool = patch.Add("Float To Bool");
       GuiPatch::Link(toBool, "Out", widgets, "Switch");
       // On the way back a bool becomes one of two floats: true gives 10 and false gives 0.
       EXPECT_EQ(GuiPatch::Feature<FloatValue>(toBool, "In").GetValue(), 10.0f);
       widgets.on.SetValue(false);
       EXPECT_EQ(GuiPatch::Feature<FloatValue>(toBool, "In").GetValue(), 0.0f);
     }},
    {"int to list: values on the int side, positions on the list side",
     [](GuiPatch& patch) {
       Widgets& widgets = patch.AddWidgets();
       CUG& toList = LinkedIntToList(patch, widgets, "All=-1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16");
       GuiPatch::Set(toList, "In", "2");
       // An item without "=" takes the value before it plus one. "All" is -1, so the item "1"
       // holds 0, "2" holds 1 and "3" holds 2, which puts the value 2 at position 3.
       EXPECT_EQ(widgets.choice.GetValue(), 3);
       GuiPatch::Set(toList, "In", "99");
       EXPECT_EQ(widgets.choice.GetValue(), 3) << "no item has the value";
       widgets.choice.SetValue(0);
       EXPECT_EQ(GuiPatch::Feature<IntValue>(toList, "In").GetValue(), -1);
       widgets.choice.SetValue(40);
       // The list has 17 items, positions 0 to 16. Position 40 has no value to send back, so "In"
       // keeps the -1 from position 0.
       EXPECT_EQ(GuiPatch::Feature<IntValue>(toList, "In").GetValue(), -1) << "past the end";
     }},
    {"an unlinked int to list offers no items",
     [](GuiPatch& patch) {
       CUG& toList = patch.Add("Int to List");
       // With no list linked there is nothing to search, and "In" must simply keep what is typed.
       GuiPatch::Set(toList, "In", "0");
       GuiPatch::Set(toList, "In", "5");
       EXPECT_EQ(GuiPatch::Feature<IntValue>(toList, "In").GetValue(), 5);
     }},
    {"list to bools with three outputs switches one on and the last one off",
     [](GuiPatch& patch) {
       CUG& bools = patch.Add("List To Bools");
       Widgets* rows[3] = {};
       for (Widgets*& row : rows) {
         row = &patch.AddWidgets();
         // Each link uses up the free output and a new one named "Spare" takes its place, so the
         // same name serves for all three rows.
         GuiPatch::Link(bools, "Spare", *row, "Switch");
       }
       // The list input, three linked outputs and the free one.
       EXPECT_EQ(bools.GetPlugCount(), 5) << "a free output is always left";
       // Going through 1 first makes the 0 that follows a change, whatever the list started at.
       GuiPatch::Set(bools, "List", "1");
       GuiPatch::Set(bools, "List", "0");
       EXPECT_TRUE(rows[0]->on.GetValue());
       EXPECT_FALSE(rows[1]->on.GetValue());
       GuiPatch::Set(bools, "List", "2");
       EXPECT_FALSE(rows[0]->on.GetValue());
       EXPECT_TRUE(rows[2]->on.GetValue());
       // Switching a row on from its own side selects its position in the list, which in turn
       // switches off the row that was on.
       rows[1]->on.SetValue(true);
       EXPECT_EQ(GuiPatch::Feature<ListValue>(bools, "List").GetValue(), 1);
       EXPECT_FALSE(rows[2]->on.GetValue());
     }},
    {"list to bools without an output at the list value forgets the last one",
     [](GuiPatch& patch) {
       CUG& bools = patch.Add("List To Bools");
       Widgets& row = patch.AddWidgets();
       GuiPatch::Link(bools, "Spare", row, "Switch");
       // Positions 0 and 1 are the only outputs here: the linked one and the free one. Neither 5
       // nor the later 7 has an output to switch.
       GuiPatch::Set(bools, "List", "5");
       GuiPatch::Set(bools, "List", "0");
       ASSERT_TRUE(row.on.GetValue());
       GuiPatch::Set(bools, "List", "7");
       EXPECT_TRUE(row.on.GetValue()) << "no output at 7: nothing switches";
       GuiPatch::Set(bools, "List", "1");
       EXPECT_TRUE(row.on.GetValue()) << "the free output goes on, and the one before was forgotten";
     }},
    {"image to frame with 10 frames",
     [](GuiPatch& patch) {
       Widgets& widgets = patch.AddWidgets();
       CUG& frames = patch.Add("Image to Frame");
       GuiPatch::Link(frames, "Frame Number", widgets, "Number");
       GuiPatch::Set(frames, "Frame Count", "10");
       GuiPatch::Set(frames, "Animation Position", "0.56");
       // 0.56 * 10 = 5.6 gives frame 6, and frame 6 is sent back as 6 / 10 = 0.6.
       EXPECT_EQ(widgets.number.GetValue(), 6);
       EXPECT_FLOAT_EQ(GuiPatch::Feature<FloatValue>(frames, "Animation Position").GetValue(), 0.6f)
           << "the round trip settles on the frame's position";
       widgets.number.SetValue(4);
       EXPECT_FLOAT_EQ(GuiPatch::Feature<FloatValue>(frames, "Animation Position").GetValue(), 0.4f);
       GuiPatch::Set(frames, "Frame Count", "0");
       EXPECT_EQ(widgets.number.GetValue(), 4) << "a new count alone recomputes nothing";
       // Attached only now, so the earlier moves are not in the list. Reading the variable
       // afterwards would show just the final 0 and miss the 5 in between.
       Positions positions(GuiPatch::Feature<FloatValue>(frames, "Animation Position"));
       widgets.number.SetValue(5);
       // Then position 5 of no frames is frame 0, whose position is 0.
       EXPECT_EQ(positions.seen, (std::vector<float>{5.0f, 0.0f}));
     }},
};

TEST(GuiSideConverters, EdgeCases) {
  for (const EdgeCase& c : kConverterCases) {
    SCOPED_TRACE(c.what);
    GuiPatch patch;
    // A failed ASSERT inside a case returns from that case's function only, so the cases after it
    // still run.
    c.run(patch);
  }
}

// With both bounds at 3 the way back would be (7 - 3) / (3 - 3), a division by zero, so the scaler
// must write nothing and "Unscaled Value" stays at 0.25.
TEST(GuiSideConverters, ScalerWithEqualBoundsLeavesTheUnscaledValueAlone) {
  GuiPatch patch;
  Widgets& widgets = patch.AddWidgets();
  CUG& scaler = LinkedScaler(patch, widgets, "3", "3");
  GuiPatch::Set(scaler, "Unscaled Value", "0.25");
  widgets.level.SetValue(7.0f);
  EXPECT_EQ(Unscaled(scaler), 0.25f);
}

TEST(GuiSideConverters, NoNonFiniteValueIsWrittenOn) {
  GuiPatch patch;
  Widgets& widgets = patch.AddWidgets();
  CUG& scaler = LinkedScaler(patch, widgets, "0", "2");
  GuiPatch::Set(scaler, "Unscaled Value", "0.5");
  ASSERT_EQ(widgets.level.GetValue(), 1.0f);
  GuiPatch::Set(scaler, "Hi Value", "1e999");
  EXPECT_EQ(widgets.level.GetValue(), 1.0f) << "an infinite bound";
  // Puts the finite bound back, so that the NaN below is the only thing that could stop the scaler
  // from writing.
  GuiPatch::Set(scaler, "Hi Value", "2");
  Widgets& knob = patch.AddWidgets();
  GuiPatch::Link(knob, "Knob", scaler, "Unscaled Value");
  knob.knob.SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(widgets.level.GetValue(), 1.0f) << "a NaN, which counts as a change at every write";
  widgets.level.SetValue(std::numeric_limits<float>::infinity());
  // The NaN from the knob is still there. Had the infinity been carried back, this would be
  // infinite and not NaN.
  EXPECT_TRUE(std::isnan(Unscaled(scaler))) << "an infinite value is not carried back";
}

TEST(GuiSideConverters, TwoScalersFeedingEachOtherStopAtTheNestingLimit) {
  // a: u -> -u, b: u -> 1 - u. Around the loop a's input grows by 1 and never settles (until
  // float precision runs out, far beyond any stack).
  GuiPatch patch;
  CUG& a = patch.Add("Scaler");
  CUG& b = patch.Add("Scaler");
  // Only one bound of each scaler is set and the other stays at 0: a gives 0 + u * (-1 - 0) = -u,
  // b gives 1 + u * (0 - 1) = 1 - u.
  GuiPatch::Set(a, "Hi Value", "-1");
  GuiPatch::Set(b, "Lo Value", "1");
  Widgets& widgets = patch.AddWidgets();
  GuiPatch::Link(widgets, "Knob", a, "Unscaled Value");
  GuiPatch::Link(a, "Scaled Value", b, "Unscaled Value");
  GuiPatch::Link(b, "Scaled Value", a, "Unscaled Value");
  // The input of a runs 0.5, 1.5, 2.5 and so on, as a sends -0.5, -1.5, -2.5 to b.
  widgets.knob.SetValue(0.5f);  // returns: the loop is cut, not the stack
  // The value counts the laps, one for each 1 above 0.5: more than kMaxNesting of them must have
  // run, and fewer than 1000.
  EXPECT_GT(Unscaled(a), 0.5f + GuiSideModule::kMaxNesting);
  EXPECT_LT(Unscaled(a), 1000.0f);
}

TEST(GuiSideConverters, ImageToFrameHoldsTheFrameToTheIntRange) {
  struct Case {
    const char* position;
    int frame;
  };
  // Times 10 frames these are far outside the range of int, where a plain conversion from float is
  // undefined in C++. The frame stops at the nearest end of the range.
  const Case cases[] = {{"1e30", std::numeric_limits<int>::max()}, {"-1e30", std::numeric_limits<int>::min()}};
  for (const Case& c : cases) {
    GuiPatch patch;
    Widgets& widgets = patch.AddWidgets();
    CUG& frames = patch.Add("Image to Frame");
    GuiPatch::Link(frames, "Frame Number", widgets, "Number");
    GuiPatch::Set(frames, "Frame Count", "10");
    GuiPatch::Set(frames, "Animation Position", c.position);
    EXPECT_EQ(widgets.number.GetValue(), c.frame) << c.position;
  }
  GuiPatch patch;
  Widgets& widgets = patch.AddWidgets();
  CUG& frames = patch.Add("Image to Frame");
  GuiPatch::Link(frames, "Frame Number", widgets, "Number");
  GuiPatch::Set(frames, "Frame Count", "10");
  GuiPatch::Set(frames, "Animation Position", "0.3");
  // The position before was 0.3, frame 3 of 10. A NaN has no frame, and converting it to int is
  // undefined as well, so the number must stay.
  GuiPatch::Feature<FloatValue>(frames, "Animation Position").SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(widgets.number.GetValue(), 3) << "NaN: no change";
}

TEST(GuiSideConverters, IntToListFindsPositionsInTheWidestRangeByArithmetic) {
  GuiPatch patch;
  Widgets& widgets = patch.AddWidgets();
  CUG& toList = LinkedIntToList(patch, widgets, "range -2147483648,2147483647");
  GuiPatch::Set(toList, "In", "-2147483641");
  // The position is the distance from the low end: -2147483641 + 2147483648 = 7. The range has
  // 2^32 items, too many to walk through one by one.
  EXPECT_EQ(widgets.choice.GetValue(), 7);
  GuiPatch::Set(toList, "In", "5");
  // The value 5 sits at position 2147483653, while a list value is a short and ends at 32767.
  EXPECT_EQ(widgets.choice.GetValue(), 7) << "a position beyond what a list value holds";
  widgets.choice.SetValue(32767);
  // The sum is -2147450881. The literal 2147483648 does not fit a 32-bit int, so the addition is
  // done in a wider type.
  EXPECT_EQ(GuiPatch::Feature<IntValue>(toList, "In").GetValue(), -2147483648 + 32767);
}

TEST(GuiSideConverters, ListToBoolsKeepsOnTheOutputItSwitchedOnAtLoad) {
  // Its second output is linked to a true bool, its list stored at 0: linking at load selects
  // the second output before the load's own update selects it again.
  // The targets are read first, so they hold their stored values when the links come.
  ReadBack project;
  CUG& targets = project.Add("Increment2");  // whose step inputs are two bool variables
  CUG& bools = project.Add("List To Bools");
  GuiPatch::Set(targets, "Decrement", "1");
  GuiPatch::Link(bools, "Spare", targets, "Increment");
  GuiPatch::Link(bools, "Spare", targets, "Decrement");
  // Sets the list to 0 without telling the module, so "Decrement" stays true. The stored project
  // then holds the disagreement that the load has to settle.
  GuiPatch::Feature<ListValue>(bools, "List").SetValueNoNotify(0);
  CUG& loaded = ReadBack::Find(project.Read(), "Increment2");
  // The link to the true bool wins over the stored 0, and the load's second selection of the same
  // output must not switch it off again.
  EXPECT_TRUE(GuiPatch::Feature<BoolValue>(loaded, "Decrement").GetValue());
  EXPECT_FALSE(GuiPatch::Feature<BoolValue>(loaded, "Increment").GetValue());
}

TEST(GuiSideConverters, ListToBoolsForgetsAnOutputThatWent) {
  GuiPatch patch;
  CUG& bools = patch.Add("List To Bools");
  Widgets& first = patch.AddWidgets();
  Widgets& second = patch.AddWidgets();
  GuiPatch::Link(bools, "Spare", first, "Switch");
  GuiPatch::Link(bools, "Spare", second, "Switch");
  GuiPatch::Set(bools, "List", "1");
  // Leaves the first output as the one last switched on, which is the one removed below.
  GuiPatch::Set(bools, "List", "0");
  ASSERT_TRUE(first.on.GetValue());
  const int plugs = bools.GetPlugCount();
  // Plug 0 is the list input, so plug 1 is the first output. Once it goes, the output linked to
  // the second widgets moves from position 1 to position 0.
  bools.GetPlugAt(1)->GetLines().front()->Delete();
  ASSERT_EQ(bools.GetPlugCount(), plugs - 1) << "a spare without lines goes";
  // Position 1 is now the free output. Selecting it would normally switch off the output before
  // it, which no longer exists and must not be touched.
  GuiPatch::Set(bools, "List", "1");  // the output it switched on last is gone
  GuiPatch::Set(bools, "List", "0");
  EXPECT_TRUE(second.on.GetValue());
}

}  // namespace
}  // namespace gui_side_test
