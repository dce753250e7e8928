// Typed variables, controls, placeholders and relays: who is told, and what nothing may change.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "document/variable.h"

namespace {

using FloatVar = variable<float, ExtraData_none>;
using ListVar = variable<short, ExtraData_enum>;
using FloatControl = control_std<float, ExtraData_none>;
using ListControl = control_std<short, ExtraData_enum>;
using FloatRelay = control_relay<float, ExtraData_none>;
using ListRelay = control_relay<short, ExtraData_enum>;

// Counts what each add-in tells it, by the add-in's address.
struct Owner : has_features {
  // Keeps repeats, since the tests count them. The stored pointers are compared and not followed,
  // so an entry may outlast its control.
  void OnFeatureEvent(generic_control* control) override { events.push_back(control); }
  void OnFeatureChanged(generic_variable* feature) override { changes.push_back(feature); }
  // Several controls can share one owner, so the count is taken for a single address.
  int EventsOf(const generic_control* control) const {
    return static_cast<int>(std::count(events.begin(), events.end(), control));
  }
  std::vector<generic_control*> events;
  std::vector<generic_variable*> changes;
};

TEST(TypedValueTest, SettingTellsOnlyOnAChangeAndNaNAlwaysCounts) {
  Owner owner;
  FloatVar level;
  control_addin<FloatControl> knob(&owner);
  ASSERT_TRUE(knob.Attach(&level));
  EXPECT_EQ(owner.EventsOf(&knob), 1) << "told once at attach";
  // A new variable starts at 0.0f, so this sets what is already there.
  level.SetValue(0.0f);
  EXPECT_EQ(owner.EventsOf(&knob), 1) << "equal value";
  level.SetValue(std::nanf(""));
  // NaN compares unequal even to itself, so the second set counts as a change too: 1 at attach + 2
  // = 3.
  level.SetValue(std::nanf(""));
  EXPECT_EQ(owner.EventsOf(&knob), 3);
}

TEST(TypedValueTest, AddinVariableTellsItsOwnerOnlyThroughSetValue) {
  Owner owner;
  variable_addin<short, ExtraData_enum> list(&owner);
  list.SetValueNoNotify(3);
  list.SetExtraData("a,b");
  EXPECT_TRUE(owner.changes.empty()) << "neither a silent set nor a new list tells the owner";
  // Differs from the 3 stored silently above, so this is a change.
  list.SetValue(4);
  EXPECT_EQ(owner.changes.size(), 1u);
}

TEST(TypedValueTest, AttachChecksTheTypeAndARefusalChangesNothing) {
  Owner owner;
  ListVar list;
  FloatVar first;
  control_addin<FloatControl> knob(&owner);
  EXPECT_FALSE(knob.Attach(&list));
  EXPECT_FALSE(knob.IsAttached());
  EXPECT_EQ(knob.GetValue(), 0.0f);
  ASSERT_TRUE(knob.Attach(&first));
  EXPECT_FALSE(knob.Attach(&list));
  EXPECT_EQ(knob.GetFeature(), &first) << "a refused attach keeps the old variable";
  // A null pointer is refused like a wrong type; it does not detach the knob.
  EXPECT_FALSE(knob.Attach(nullptr));
  // One entry shows that the refusals neither removed the knob from the list nor added it twice.
  EXPECT_EQ(first.GetControls().size(), 1u);
}

TEST(TypedValueTest, AttachingElsewhereLeavesTheOldListFirst) {
  Owner owner;
  FloatVar first;
  FloatVar second;
  {
    // The inner block ends the knob's life while both variables live on, so its destructor has to
    // take it out of the second list.
    control_addin<FloatControl> knob(&owner);
    ASSERT_TRUE(knob.Attach(&first));
    // Attaches without detaching first: the knob must leave the first list by itself.
    ASSERT_TRUE(knob.Attach(&second));
    EXPECT_TRUE(first.GetControls().empty());
    EXPECT_EQ(second.GetControls().size(), 1u);
  }
  first.SetValue(1.0f);  // would follow a gone control
  EXPECT_TRUE(second.GetControls().empty());
}

TEST(TypedValueTest, PlaceholdersStayUntouched) {
  FloatControl a;
  FloatControl b;
  // One shared object stands behind the unattached controls of a type, so a value stored in it
  // would show up in controls that have nothing to do with each other.
  auto& placeholder = variable_dummy<float, ExtraData_none>::Instance();
  EXPECT_EQ(a.GetFeature(), &placeholder);
  a.SetValue(5.0f);
  // Writes to the placeholder directly, since a control might drop the value before it gets there.
  placeholder.SetValueNoNotify(7.0f);
  EXPECT_EQ(b.GetValue(), 0.0f) << "shared by every control: nothing stored";
  // Were this allowed, the two controls would be joined through an object that unrelated controls
  // share.
  EXPECT_FALSE(b.Attach(a.GetFeature())) << "another unattached control's feature is the placeholder";
  EXPECT_TRUE(placeholder.GetControls().empty());
  ListRelay unattached;
  unattached.SetExtraData("x,y");
  EXPECT_EQ(unattached.GetExtraData().list, "") << "an unattached relay's list goes nowhere";
  EXPECT_EQ((variable_dummy<short, ExtraData_enum>::Instance().GetExtraData().list), "");
}

TEST(TypedValueTest, ANewListTellsTheControlsInAttachOrderThroughRelays) {
  ListVar list;
  ListRelay relay;
  Owner owner;
  control_addin<ListControl> direct(&owner);
  control_addin<ListControl> behindRelay(&owner);
  ASSERT_TRUE(direct.Attach(&list));
  ASSERT_TRUE(relay.Attach(&list));
  ASSERT_TRUE(behindRelay.Attach(&relay));
  // Attaching has already told the owner, so those events are dropped before the step that is
  // measured.
  owner.events.clear();
  // The list goes up through the relay to the variable, which then tells its controls in attach
  // order: direct first, then the relay, which passes it on to the control behind it.
  relay.SetExtraData("a=0,b=1");
  EXPECT_EQ(list.GetExtraData().list, "a=0,b=1") << "a relay writes through";
  ASSERT_EQ(owner.events.size(), 2u);
  EXPECT_EQ(owner.events[0], &direct);
  EXPECT_EQ(owner.events[1], &behindRelay) << "a combo box behind the relay reloads";
  EXPECT_EQ(behindRelay.Attached().GetExtraData().list, "a=0,b=1");
}

TEST(TypedValueTest, AValueSetAtEitherEndOfARelayChainReachesEachControlOnce) {
  FloatVar end;
  FloatRelay r1, r2, r3;
  // Builds the chain atStart, r3, r2, r1, end, with atEnd attached straight to the variable.
  ASSERT_TRUE(r1.Attach(&end));
  ASSERT_TRUE(r2.Attach(&r1));
  ASSERT_TRUE(r3.Attach(&r2));
  Owner owner;
  control_addin<FloatControl> atEnd(&owner);
  control_addin<FloatControl> atStart(&owner);
  ASSERT_TRUE(atEnd.Attach(&end));
  ASSERT_TRUE(atStart.Attach(&r3));
  for (auto* writer : {&atStart, &atEnd}) {
    owner.events.clear();
    // The two values differ, so the second write is a change as well, and both are exact in a
    // float, so plain equality works.
    const float value = writer == &atStart ? 0.25f : 0.75f;
    writer->SetValue(value);
    EXPECT_EQ(end.GetValue(), value);
    // The writing control is told once too, not a second time when its own change comes back from
    // the variable.
    EXPECT_EQ(owner.EventsOf(&atEnd), 1);
    EXPECT_EQ(owner.EventsOf(&atStart), 1);
    EXPECT_EQ(r3.GetValue(), value);
  }
}

TEST(TypedValueTest, RelaysRefuseAChainThatLeadsBack) {
  FloatRelay a, b, c;
  EXPECT_FALSE(a.Attach(&a));
  ASSERT_TRUE(b.Attach(&a));
  ASSERT_TRUE(c.Attach(&b));
  // c already leads through b to a, so this link would close a ring in which a read finds no
  // variable to end at.
  EXPECT_FALSE(a.Attach(&c)) << "two or more relays joined both ways";
  EXPECT_FALSE(a.IsAttached());
  EXPECT_EQ(c.GetValue(), 0.0f) << "reads end";
  FloatVar end;
  // The refusal leaves a free to attach to a variable, which gives the whole chain an end.
  EXPECT_TRUE(a.Attach(&end));
}

TEST(TypedValueTest, AnUnattachedRelayIgnoresWrites) {
  FloatRelay relay;
  // With no variable behind the relay the write has no target, and it must not land in the shared
  // placeholder.
  relay.SetValue(3.0f);
  EXPECT_EQ(relay.GetValue(), 0.0f);
}

}  // namespace
