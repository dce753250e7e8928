/*
 * Exercises the links between features and the controls attached to them. A variable keeps a list
 * of its controls, tells them in order of attachment when its value changes and detaches them when
 * it dies, while a control that dies first takes itself off that list. Addin variables report to
 * an owner object instead, and event features run an owner's method when a trigger control fires.
 * Lookup by name goes through the owner's GetFeature. Inner scopes in the tests decide which side
 * is destroyed first.
 */
#include "document/features.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/variable.h"

namespace {

// A control of a value feature, as the widgets make them: it detaches itself when destroyed.
class ValueControl : public generic_control {
 public:
  ValueControl(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
  // Runs while this class is still whole; without it the feature would keep a pointer to a
  // destroyed control.
  ~ValueControl() override { DetachFromFeature(); }
  bool Attach(generic_feature* feature) override {
    m_feature = feature;
    return generic_control::Attach(feature);
  }
  // Reached when the feature itself goes away, so it only forgets the pointer and logs the fact.
  void Detach() override {
    m_log.push_back(m_name + " detached");
    m_feature = nullptr;
  }
  void OnValueChanged() override {
    m_log.push_back(m_name + " told");
    if (onChange) onChange();
  }
  generic_feature* GetFeature() const override { return m_feature; }
  bool IsAttached() const override { return m_feature != nullptr; }
  // Leaving by the control's own choice does not pass through Detach: the log below shows no
  // "third detached". So m_feature has to be cleared by hand here.
  void Leave() {
    DetachFromFeature();
    m_feature = nullptr;
  }

  std::function<void()> onChange;

 private:
  std::string m_name;
  std::vector<std::string>& m_log;
  generic_feature* m_feature = nullptr;
};

// The controls live outside the inner scope, so the variable dies first and must detach those
// still attached. The third left during the notification, which the variable has to survive while
// walking its list.
TEST(FeaturesTest, VariableTellsItsControlsInOrderAndDetachesThemWhenDestroyed) {
  std::vector<std::string> log;
  ValueControl first("first", log);
  ValueControl second("second", log);
  ValueControl third("third", log);
  {
    variable<int, ExtraData_none> value(1);
    first.Attach(&value);
    second.Attach(&value);
    third.Attach(&value);
    // The first one detaches the third while it is told: the third is not told.
    first.onChange = [&] { third.Leave(); };
    value.SetValue(2);
    value.SetValue(2);  // the same value tells nobody
    EXPECT_EQ(log, (std::vector<std::string>{"first told", "second told"}));
    log.clear();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"first detached", "second detached"}));
  EXPECT_FALSE(first.IsAttached());
}

TEST(FeaturesTest, AControlDestroyedFirstLeavesTheFeature) {
  std::vector<std::string> log;
  variable<int, ExtraData_none> value;
  {
    ValueControl control("control", log);
    control.Attach(&value);
  }
  EXPECT_TRUE(value.GetControls().empty());
}

struct Owner : has_features {
  void OnFeatureChanged(generic_variable* feature) override { changed.push_back(feature); }
  void Command() { ++commands; }
  std::vector<generic_variable*> changed;
  int commands = 0;
};

// Three steps, one report: "a" equals the starting value, "b" is set silently, and only "c" both
// differs and notifies.
TEST(FeaturesTest, AddinVariableTellsItsOwnerOnlyWhenTheValueChanges) {
  Owner owner;
  variable_addin<std::string, ExtraData_filename> title(&owner, "a");
  title.SetValue("a");
  title.SetValueNoNotify("b");
  title.SetValue("c");
  EXPECT_EQ(owner.changed, (std::vector<generic_variable*>{&title}));
  EXPECT_EQ(title.GetValue(), "c");
}

TEST(FeaturesTest, TriggerControlAttachesToEventsOnly) {
  Owner owner;
  feature_event_cug command(&owner, &Owner::Command);
  variable<bool, ExtraData_none> value;
  {
    event_trigger_control trigger;
    // A refused attachment must leave no trace on either side: the trigger stays free, and the
    // variable's list stays empty.
    EXPECT_FALSE(trigger.Attach(&value));
    EXPECT_FALSE(trigger.IsAttached());
    EXPECT_TRUE(value.GetControls().empty());
    trigger.Fire();  // nothing attached: nothing happens
    EXPECT_TRUE(trigger.Attach(&command));
    trigger.Fire();
    trigger.Fire();
    EXPECT_EQ(owner.commands, 2);
    EXPECT_EQ(command.GetControls().size(), 1u);
  }
  EXPECT_TRUE(command.GetControls().empty()) << "the control leaves the event when destroyed";
}

// Features "Volume" (a variable) and "Go" (a control).
struct Panel : has_features {
  // Each index fills in either the feature or the control, so "Volume" is found by FindFeature
  // only and "Go" by FindControl only.
  bool GetFeature(int index, FeatureInfo& info) override {
    if (index == 0) {
      info.name = "Volume";
      info.feature = &volume;
      return true;
    }
    if (index == 1) {
      info.name = "Go";
      info.control = &go;
      return true;
    }
    return false;
  }
  variable<float, ExtraData_none> volume;
  event_trigger_control go;
};

TEST(FeaturesTest, FindByName) {
  Panel panel;
  EXPECT_EQ(panel.FindFeature("Volume"), &panel.volume);
  EXPECT_EQ(panel.FindControl("Volume"), nullptr);
  EXPECT_EQ(panel.FindControl("Go"), &panel.go);
  EXPECT_EQ(panel.FindFeature("go"), nullptr) << "names compare exactly";
  EXPECT_EQ(has_features().FindFeature("Volume"), nullptr);
}

}  // namespace
