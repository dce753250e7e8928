// "Increment", "Increment2" and "Spring" linked to panel widgets: they act when a linked bool
// falls back to false, as a button does when it is released.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "gui_patch.h"

namespace gui_side_test {
namespace {

// An incrementer whose "Value" drives the widgets' "Choice" (items as given, starting at the
// value), with a button for each direction.
struct Stepper {
  // The members are initialised in the order of their declaration below, so the module is added
  // first and then the three widget sets. A start value that no item has is allowed, and some
  // cases rely on it.
  Stepper(GuiPatch& patch, const char* type, const char* items, short start)
      : module(patch.Add(type)), value(patch.AddWidgets()), up(patch.AddWidgets()), down(patch.AddWidgets()) {
    value.choice.SetExtraData(items);
    value.choice.SetValue(start);
    GuiPatch::Link(module, "Value", value, "Choice");
    // The two types take their buttons from opposite sides. "Increment" has "Increment" and
    // "Decrement" as outputs, so the module is the link's source; "Increment2" has them as inputs,
    // so the button is.
    controls = std::string(type) == "Increment";
    // Held down while linked: a link to a released button steps at once.
    up.on.SetValue(true);
    down.on.SetValue(true);
    if (controls) {
      GuiPatch::Link(module, "Increment", up, "Switch");
      GuiPatch::Link(module, "Decrement", down, "Switch");
    } else {
      GuiPatch::Link(up, "Button", module, "Increment");
      GuiPatch::Link(down, "Button", module, "Decrement");
    }
    // Leaves both buttons pressed for either type, so the first Set to false is already a fall.
    // For "Increment2" this is the first press, as its links use the other control.
    Set(up, true);
    Set(down, true);
  }

  // The button's state: the variable "Increment" reads, or the control that drives
  // "Increment2".
  void Set(Widgets& button, bool pressed) const {
    if (controls) {
      button.on.SetValue(pressed);
    } else {
      button.button.SetValue(pressed);
    }
  }
  // Makes exactly one fall to false, whatever the state before: pressing a button that is already
  // down changes nothing. Returns the value after the step.
  short Release(Widgets& button) const {
    Set(button, true);
    Set(button, false);
    return value.choice.GetValue();
  }
  short Increment() const { return Release(up); }
  short Decrement() const { return Release(down); }
  void Wrap(bool wrap) const { GuiPatch::Set(module, "Wrap", wrap ? "1" : "0"); }

  // These refer to what the patch handed out, so a Stepper must not outlive its patch.
  CUG& module;
  Widgets& value;
  Widgets& up;
  Widgets& down;
  bool controls = false;
};

// One scenario, written once and run for either type; it builds its own Stepper in the patch it is
// given.
struct StepEdgeCase {
  const char* what;
  std::function<void(GuiPatch&, const char* type)> run;
};

const StepEdgeCase kStepCases[] = {
    {"three items: the ends hold without wrap and jump with it",
     [](GuiPatch& patch, const char* type) {
       const Stepper step(patch, type, "a,b,c", 2);
       // Wrap is off at first, so 2 holds. With wrap the steps go 2 to 0, 0 to 2 and 2 to 1;
       // without it again, 1 goes to 0 and stays there.
       EXPECT_EQ(step.Increment(), 2);
       step.Wrap(true);
       EXPECT_EQ(step.Increment(), 0);
       EXPECT_EQ(step.Decrement(), 2);
       EXPECT_EQ(step.Decrement(), 1);
       step.Wrap(false);
       EXPECT_EQ(step.Decrement(), 0);
       EXPECT_EQ(step.Decrement(), 0);
     }},
    {"a value that no item has steps to the first going up and to the last going down",
     [](GuiPatch& patch, const char* type) {
       const Stepper step(patch, type, "a,b,c", 7);
       EXPECT_EQ(step.Increment(), 0);
       // The first step replaced the 7, so it is set again before trying the other direction.
       step.value.choice.SetValue(7);
       EXPECT_EQ(step.Decrement(), 2);
     }},
    {"only the fall to false acts",
     [](GuiPatch& patch, const char* type) {
       const Stepper step(patch, type, "a,b,c", 1);
       // The button is down since the constructor, so this alone is a release and steps 1 to 2.
       step.Set(step.up, false);
       ASSERT_EQ(step.value.choice.GetValue(), 2);
       step.Set(step.up, true);
       EXPECT_EQ(step.value.choice.GetValue(), 2);
     }},
    {"item values are compared, not positions",
     [](GuiPatch& patch, const char* type) {
       // The items hold 5, 9 and 2 in that order. From 9, up gives 2, then down gives 9 and 5;
       // stepping by number would give 10 at once.
       const Stepper step(patch, type, "x=5,y=9,z=2", 9);
       EXPECT_EQ(step.Increment(), 2);
       EXPECT_EQ(step.Decrement(), 9);
       EXPECT_EQ(step.Decrement(), 5);
     }},
    {"the widest range steps by arithmetic and a list value stops at its own end",
     [](GuiPatch& patch, const char* type) {
       // The range has 2^32 values, more than a 32-bit count can hold, so it cannot be stepped by
       // listing its items.
       const Stepper step(patch, type, "range -2147483648,2147483647", 0);
       EXPECT_EQ(step.Increment(), 1);
       step.value.choice.SetValue(std::numeric_limits<short>::max());
       // The range goes on past 32767 but the value is a short, so the step must stay there and
       // not overflow to a negative number.
       EXPECT_EQ(step.Increment(), std::numeric_limits<short>::max());
       step.Wrap(true);
       // Wrap matters only at an end, so a step down from 32767 is the plain 32766.
       EXPECT_EQ(step.Decrement(), std::numeric_limits<short>::max() - 1);
     }},
    {"an empty list changes nothing",
     [](GuiPatch& patch, const char* type) {
       const Stepper step(patch, type, "", 4);
       EXPECT_EQ(step.Increment(), 4);
       EXPECT_EQ(step.Decrement(), 4);
     }},
};

TEST(GuiSideSteps, EdgeCasesOfBothIncrementers) {
  for (const char* type : {"Increment", "Increment2"}) {
    for (const StepEdgeCase& c : kStepCases) {
      SCOPED_TRACE(std::string(type) + ": " + c.what);
      // A new patch for each case, so that no value, wrap setting or link carries over to the
      // next.
      GuiPatch patch;
      c.run(patch, type);
    }
  }
}

TEST(GuiSideSteps, IncrementLinkedToAReleasedButtonStepsAtOnce) {
  GuiPatch patch;
  CUG& increment = patch.Add("Increment");
  Widgets& value = patch.AddWidgets();
  Widgets& button = patch.AddWidgets();
  GuiPatch::Link(increment, "Value", value, "Choice");
  // The button is up, so making the link delivers a false, which counts as a release. "Value" is
  // linked before it so that the step has a widget to reach.
  GuiPatch::Link(increment, "Increment", button, "Switch");
  EXPECT_EQ(value.choice.GetValue(), 1);
}

TEST(GuiSideSteps, SpringReturnsTheLinkedValueToItsRestWhenReleased) {
  GuiPatch patch;
  CUG& spring = patch.Add("Spring");
  Widgets& knob = patch.AddWidgets();
  Widgets& mouse = patch.AddWidgets();
  // Down before the link is made, so that linking does not count as a release.
  mouse.on.SetValue(true);
  GuiPatch::Set(spring, "Reset Value", "0.5");
  GuiPatch::Link(spring, "Normalised Value", knob, "Level");
  GuiPatch::Link(spring, "Mouse Down", mouse, "Switch");
  knob.level.SetValue(0.9f);
  EXPECT_EQ(knob.level.GetValue(), 0.9f) << "held";
  mouse.on.SetValue(false);
  EXPECT_EQ(knob.level.GetValue(), 0.5f);

  knob.level.SetValue(0.9f);
  GuiPatch::Feature<FloatValue>(spring, "Reset Value").SetValue(std::numeric_limits<float>::quiet_NaN());
  // The mouse is already up from the first half, so it must go down again before there is a fall
  // to act on.
  mouse.on.SetValue(true);
  mouse.on.SetValue(false);
  EXPECT_EQ(knob.level.GetValue(), 0.9f) << "a rest that is not a number is not written";
}

}  // namespace
}  // namespace gui_side_test
