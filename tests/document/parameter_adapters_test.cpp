// The parameters that stand for values of other objects: getter and setter adapters, the
// container's pseudo-parameters, MIDI-map rows and the watchers of editors.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/document_fakes.h"
#include "document/list_text.h"
#include "document/param_msg_map.h"
#include "document/param_watcher.h"
#include "document/parameter_cug_xtra.h"
#include "document/parameter_cug_xtra2.h"
#include "document/skin_catalogue.h"
#include "platform/os/paths.h"

namespace document_test {
namespace {

// A parameter with a name, a value and MIDI assignments of its own.
class Target : public generic_parameter {
 public:
  std::string GetUnitsLabel() const override { return {}; }
  bool IsPerProgram() const override { return false; }
  bool IsNameEditable() const override { return true; }
  bool IsValueEditable() const override { return true; }
  std::string GetValueText() const override { return value; }
  void SetValueText(const std::string& text) override {
    // The value is stored before the notice goes out, so a listener that reads it back gets the
    // new text.
    value = text;
    NotifyValueChanged();
  }
  std::string GetName() const override { return name; }
  // Neither this setter nor the two MIDI setters below send a notice; a test that needs one sends
  // it itself.
  void SetName(const std::string& text) override { name = text; }
  int GetDataType() const override { return PT_ENUM; }
  std::string GetEnumList() const override { return "Off,On"; }
  std::string GetHint() const override { return "Switches"; }
  std::string GetFileExtension() const override { return {}; }
  bool IsFileName() const override { return false; }
  int GetMidiController() const override { return controller; }
  int GetMidiNrpn() const override { return nrpn; }
  void SetMidiController(int value) override { controller = value; }
  void SetMidiNrpn(int value) override { nrpn = value; }

  std::string name = "Gate";
  std::string value = "1";
  int controller = 7;
  int nrpn = 300;
};

TEST(ParameterCugXtra2Test, FloatForm) {
  double level = 0.0;
  RecordingListener listener;  // outlives the parameter, which tells it code 8
  // Both lambdas refer to the local level, so it must outlive the parameter.
  auto parameter = parameter_cug_xtra2::Float("Level", [&](double v) { level = v; }, [&] { return level; });
  parameter->AddListener(&listener);
  parameter->SetValueText("2.50");
  EXPECT_EQ(level, 2.5);
  // The text is made anew from the double, so the trailing zero of "2.50" is gone.
  EXPECT_EQ(parameter->GetValueText(), "2.5");
  EXPECT_EQ(parameter->GetDataType(), PT_TEXT) << "a float form edits as text";
  // One change sends exactly one notice: code 31 with a value of 0, and the parameter itself as
  // the source.
  EXPECT_EQ(listener.notices, (std::vector<Notice>{{parameter.get(), 31, NotifyValue(0)}}));
}

TEST(ParameterCugXtra2Test, ListForms) {
  int mode = 0;
  auto fixed = parameter_cug_xtra2::List("Mode", [&](int v) { mode = v; }, [&] { return mode; }, "Auto,None,Enable");
  // Reading stops at the first character that is no digit, so "2x" sets 2.
  fixed->SetValueText("2x");
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(fixed->GetValueText(), "2");
  EXPECT_EQ(fixed->GetDataType(), PT_ENUM);
  EXPECT_EQ(fixed->GetEnumList(), "Auto,None,Enable");

  std::string targets = "A,B";
  // The last lambda supplies the list. It has to be asked on each call, because targets changes
  // after the parameter is made and the new text must show.
  auto fromOwner = parameter_cug_xtra2::ListFromOwner("Sub Panel", [&](int v) { mode = v; }, [&] { return mode; },
                                                      [&] { return targets; });
  targets = "A,B,C";
  EXPECT_EQ(fromOwner->GetEnumList(), "A,B,C");
  EXPECT_EQ(fromOwner->GetDataType(), PT_ENUM);
  // The maximum stays 0 although the list has three items, so it can't be used to count them.
  EXPECT_EQ(fromOwner->GetMaximum(), 0);
}

TEST(ParameterCugXtra2Test, TextForm) {
  std::string file;
  // The last two arguments come back below as IsFileName and GetFileExtension.
  auto parameter = parameter_cug_xtra2::Text("File", [&](const std::string& v) { file = v; }, [&] { return file; },
                                             true, "wav");
  parameter->SetValueText("drums.wav");
  EXPECT_EQ(file, "drums.wav");
  EXPECT_EQ(parameter->GetValueText(), "drums.wav");
  EXPECT_EQ(parameter->GetDataType(), PT_TEXT);
  EXPECT_TRUE(parameter->IsFileName());
  EXPECT_EQ(parameter->GetFileExtension(), "wav");
  EXPECT_EQ(parameter->GetName(), "File");
  EXPECT_FALSE(parameter->IsPerProgram());
  EXPECT_TRUE(parameter->IsValueEditable());
}

class ThreeSkins : public SkinCatalogue {
 public:
  // The count is fixed at three and names are read without a bounds check, so a caller must pass
  // at least three names.
  explicit ThreeSkins(std::vector<std::string> skinNames = {"default", "Metal", "Wood"}) : names(std::move(skinNames)) {
    // The object registers itself as the current catalogue and its destructor sets that to null,
    // so two of them should not live at the same time.
    SetSkinCatalogue(this);
  }
  ~ThreeSkins() { SetSkinCatalogue(nullptr); }
  int GetSkinCount() const override { return 3; }
  std::string GetSkinName(int index) const override { return names[static_cast<std::size_t>(index)]; }
  int GetSkinIndex(const SkinInfo* skin) const override {
    for (int i = 0; i < 3; ++i) {
      if (Skin(i) == skin) return i;
    }
    return -1;
  }
  // An index out of range gives skin 0. The case that sets "9" below relies on this.
  SkinInfo* GetSkinByIndex(int index) override { return Skin(index >= 0 && index < 3 ? index : 0); }
  SkinInfo* GetSkin(const std::string& name) override {
    for (int i = 0; i < 3; ++i) {
      if (platform::os::EqualsIgnoringCase(names[static_cast<std::size_t>(i)], name)) return Skin(i);
    }
    return Skin(0);
  }
  // Skins are only compared here.
  static SkinInfo* Skin(int index) { return reinterpret_cast<SkinInfo*>(static_cast<std::intptr_t>(0x1000 + index)); }

 private:
  std::vector<std::string> names;
};

TEST(ParameterCugXtraTest, ContainerValues) {
  // Declared before the container and the parameters, so the catalogue is destroyed after them.
  ThreeSkins skins;
  FakeContainer container;
  container.SetSkin(ThreeSkins::Skin(0));
  parameter_cug_xtra skin(&container, parameter_cug_xtra::kSkin);
  parameter_cug_xtra program(&container, parameter_cug_xtra::kProgram);
  parameter_cug_xtra programName(&container, parameter_cug_xtra::kProgramName);
  // 3 is none of the three kinds used above, so this parameter must answer "error" for its name
  // and its value.
  parameter_cug_xtra other(&container, 3);

  EXPECT_EQ(skin.GetName(), "Skin");
  EXPECT_EQ(skin.GetEnumList(), "default,Metal,Wood");
  // The largest index of three skins, not their count.
  EXPECT_EQ(skin.GetMaximum(), 2);
  skin.SetValueText("2");
  EXPECT_EQ(container.GetSkin(), ThreeSkins::Skin(2));
  EXPECT_EQ(skin.GetValueText(), "2");
  skin.SetValueText("9");
  EXPECT_EQ(container.GetSkin(), ThreeSkins::Skin(0)) << "past the end: the default skin";

  program.SetValueText("5");
  EXPECT_EQ(container.GetCurrentProgram(), 5);
  EXPECT_EQ(program.GetValueText(), "5");
  EXPECT_EQ(program.GetDataType(), PT_TEXT);
  // The 128 programs count from 0.
  EXPECT_EQ(program.GetMaximum(), 127);

  programName.SetValueText("Lead");
  EXPECT_EQ(container.GetProgramName(), "Lead");
  EXPECT_EQ(programName.GetValueText(), "Lead");
  const std::string names = programName.GetEnumList();
  // The first entry carries =0 and the others count on from it, so each name's value is its
  // program number.
  EXPECT_TRUE(names.starts_with("Patch 1=0,Patch 2,Patch 3,")) << names;
  EXPECT_TRUE(names.ends_with(",Patch 128")) << names;
  // The current program is still 5 here, so the new name takes the place of "Patch 6" in the list.
  EXPECT_EQ(EnumValueToText(names, 5), "Lead") << "the name of the current program";

  EXPECT_EQ(other.GetName(), "error");
  EXPECT_EQ(other.GetValueText(), "error");
  for (const parameter_cug_xtra* p : {&skin, &program, &programName}) {
    EXPECT_FALSE(p->IsPerProgram());
    EXPECT_TRUE(p->IsValueEditable());
    EXPECT_EQ(p->GetValueNormalised(), 0.0f);
  }
}

// Names are joined into the lists that menus and combos read by position: a ',' or '=' in a
// name must not split it or give it a value, and the names themselves stay as they are.
TEST(ParameterCugXtraTest, NamesWithCommasOrEqualsKeepTheirPlaceInTheLists) {
  ThreeSkins skins({"default", "Dark, big", "x=1"});
  FakeContainer container;
  const std::vector<std::string> odd = {"Pad, slow", "A=B", "=lead", "a,b=c,"};
  for (std::size_t i = 0; i < odd.size(); ++i) {
    // SetProgramName has no index and names the current program, so the program must be chosen
    // first. The odd names land in programs 5 to 8.
    container.SetCurrentProgram(static_cast<int>(i) + 5);
    container.SetProgramName(odd[i]);
  }
  const std::string programs = parameter_cug_xtra(&container, parameter_cug_xtra::kProgramName).GetEnumList();
  const std::string skinList = parameter_cug_xtra(&container, parameter_cug_xtra::kSkin).GetEnumList();
  struct Case {
    // Only a reference is kept, so the two list strings have to outlive the loop.
    const std::string& list;
    int count;
  };
  for (const Case& c : {Case{programs, 128}, Case{skinList, 3}}) {
    SCOPED_TRACE(c.list);
    // Position and value must agree all the way. An unescaped comma in program 5's name would add
    // an item and move each later program by one, and an '=' could give an item a wrong value.
    for (int position = 0; position < c.count; ++position) EXPECT_EQ(EnumValueAt(c.list, position), position);
    // Positions start at 0, so the count itself is the first one past the end.
    EXPECT_EQ(EnumValueAt(c.list, c.count), std::nullopt) << "no stray item";
  }
  for (std::size_t i = 0; i < odd.size(); ++i) {
    const int program = static_cast<int>(i) + 5;
    // The list holds the name as ListItemName spells it, while the container keeps the original.
    EXPECT_EQ(EnumValueToText(programs, program), ListItemName(odd[i]));
    EXPECT_EQ(container.GetPatchName(program), odd[i]) << "stored as given";
  }
  // The comma is replaced by the single byte 0x82. The space after it ends the hex escape.
  EXPECT_EQ(EnumValueToText(skinList, 1), "Dark\x82 big");
  // The '=' becomes the byte 0xF7. The literal is split because the 1 would otherwise be read as a
  // further hex digit of the escape.
  EXPECT_EQ(EnumValueToText(skinList, 2), "x\xF7" "1");
}

TEST(ParamMsgMapTest, RowsByKind) {
  Target target;
  ParamMsgMap name(&target, ParamMsgMap::kName);
  ParamMsgMap value(&target, ParamMsgMap::kValue);
  ParamMsgMap controller(&target, ParamMsgMap::kController);
  ParamMsgMap nrpn(&target, ParamMsgMap::kNrpn);

  EXPECT_EQ(name.GetValueText(), "Gate");
  EXPECT_EQ(name.GetHint(), "Parameter Name");
  EXPECT_TRUE(name.IsValueEditable());
  name.SetValueText("Gate 2");
  EXPECT_EQ(target.name, "Gate 2");

  // The target holds "1", and the row shows the text of that value from the list "Off,On".
  EXPECT_EQ(value.GetValueText(), "On");
  EXPECT_EQ(value.GetHint(), "Switches");
  EXPECT_FALSE(value.IsValueEditable());
  value.SetValueText("0");
  EXPECT_EQ(target.value, "1") << "the value row is read-only";

  EXPECT_EQ(controller.GetValueText(), "7");
  EXPECT_EQ(controller.GetDataType(), PT_ENUM);
  EXPECT_EQ(EnumValueToText(controller.GetEnumList(), 7), "7 - Volume");
  // The row takes the bare number, not the label of the list entry such as "7 - Volume".
  controller.SetValueText("11");
  EXPECT_EQ(target.controller, 11);

  EXPECT_EQ(nrpn.GetValueText(), "300");
  // An NRPN is sent as two 7-bit halves, which gives 128 * 128 = 16384 numbers, from 0 to 16383.
  EXPECT_EQ(nrpn.GetEnumList(), "range 0,16383");
  EXPECT_EQ(nrpn.GetHint(), "Non Registered Parameter Number");
  nrpn.SetValueText("12");
  EXPECT_EQ(target.nrpn, 12);

  for (const ParamMsgMap* row : {&name, &value, &controller, &nrpn}) {
    // A row doesn't pass on the target's name here, not even the row that edits it. The name is
    // found in that row's value text.
    EXPECT_EQ(row->GetName(), "err");
    EXPECT_EQ(row->GetFileExtension(), "err");
  }
}

TEST(ParamMsgMapTest, ControllerRowOffersItsListAsAFeature) {
  RecordingVisualFactory visuals;
  Target target;
  ParamMsgMap row(&target, ParamMsgMap::kController);
  FeatureInfo info;
  ASSERT_TRUE(row.GetFeature(0, info));
  EXPECT_EQ(info.name, "AUTO_ID");
  // The list is the only feature, so index 1 must be refused.
  EXPECT_FALSE(row.GetFeature(1, info));
  // The cast also checks the feature's types: it gives null if the value isn't a short or the
  // extra data isn't an enum list.
  auto* autoId = dynamic_cast<variable_addin<short, ExtraData_enum>*>(row.FindFeature("AUTO_ID"));
  ASSERT_NE(autoId, nullptr);
  EXPECT_EQ(autoId->GetValue(), 7);
  EXPECT_EQ(autoId->GetExtraData().list, kMidiControllerListText);
  // A change through the feature must reach the target just as the row's SetValueText does.
  autoId->SetValue(64);
  EXPECT_EQ(target.controller, 64);
  row.CreateEditor();
  EXPECT_EQ(visuals.made, (std::vector<std::string>{"list entry"}));
}

TEST(ParamMsgMapTest, RowsFollowTheTarget) {
  // Both listeners are declared before the target and the rows, so they are destroyed last.
  RecordingListener valueListener;
  RecordingListener controllerListener;
  Target target;
  ParamMsgMap value(&target, ParamMsgMap::kValue);
  ParamMsgMap controller(&target, ParamMsgMap::kController);
  value.AddListener(&valueListener);
  controller.AddListener(&controllerListener);
  target.SetValueText("0");
  // Sent by hand, because Target's controller setter tells nobody.
  target.Notify(notify_code::kControllerChanged);
  // Two notices left the target, yet each listener got one, so a row passes on only the change of
  // its own kind. The source is the row, not the target, and the code is 31 in both cases.
  EXPECT_EQ(valueListener.notices, (std::vector<Notice>{{&value, 31, NotifyValue(0)}}));
  EXPECT_EQ(controllerListener.notices, (std::vector<Notice>{{&controller, 31, NotifyValue(0)}}));
}

TEST(ParamMsgMapTest, RowOutlivingItsTargetAnswersEmptyAndIgnoresChanges) {
  auto target = std::make_unique<Target>();
  ParamMsgMap name(target.get(), ParamMsgMap::kName);
  ParamMsgMap value(target.get(), ParamMsgMap::kValue);
  // The rows are still alive and must let go of the target now, or the calls below would read a
  // destroyed object.
  target.reset();
  EXPECT_EQ(name.GetValueText(), "");
  EXPECT_EQ(value.GetValueText(), "");
  EXPECT_EQ(value.GetHint(), "");
  EXPECT_FALSE(name.IsValueEditable());
  // With no target left, the text has nowhere to go and must simply be dropped.
  name.SetValueText("x");
  EXPECT_EQ(name.GetTarget(), nullptr);
}

class CountingWatcher : public ParamWatcher {
 public:
  // A counter for each kind of change, so a notice that reaches the wrong method shows up as well.
  void OnValueChanged() override { ++values; }
  void OnListChanged() override { ++lists; }
  void OnEditableChanged() override { ++editables; }
  int values = 0;
  int lists = 0;
  int editables = 0;
};

TEST(ParamWatcherTest, FollowsOneParameterAtATime) {
  Target first;
  Target second;
  CountingWatcher watcher;
  watcher.SetParameter(&first);
  EXPECT_EQ(watcher.values, 1) << "told once when it starts watching";
  first.SetValueText("0");
  first.NotifyListChanged();
  first.NotifyEditableChanged();
  // One call came from SetParameter and one from the change of value. The list and editable
  // notices must not add to it.
  EXPECT_EQ(watcher.values, 2);
  EXPECT_EQ(watcher.lists, 1);
  EXPECT_EQ(watcher.editables, 1);

  watcher.SetParameter(&second);
  // Moving to another parameter counts as one value change, so an editor is refreshed at once.
  EXPECT_EQ(watcher.values, 3);
  first.SetValueText("1");
  EXPECT_EQ(watcher.values, 3) << "a watcher given a second parameter no longer follows the first";
  second.SetValueText("0");
  EXPECT_EQ(watcher.values, 4);
}

TEST(ParamWatcherTest, LetsGoOfAParameterThatGoesAway) {
  CountingWatcher watcher;
  {
    Target target;
    // The target dies at the end of this block while the watcher lives on, so the watcher must
    // drop its pointer by itself.
    watcher.SetParameter(&target);
  }
  EXPECT_EQ(watcher.GetParameter(), nullptr);
  auto target = std::make_unique<Target>();
  {
    CountingWatcher shortLived;
    // The opposite order: the watcher dies first and must take itself off the parameter's list, or
    // the change below would call a destroyed object.
    shortLived.SetParameter(target.get());
  }
  target->SetValueText("0");  // the watcher that went away is not told
}

}  // namespace
}  // namespace document_test
