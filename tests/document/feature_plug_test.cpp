// Feature plugs: a module's features as plugs, linked by lines on the window thread.

#include "document/plug_feature.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "document/container.h"
#include "document/document_fakes.h"
#include "document/variable.h"
#include "registry/class_record_catalogue.h"

namespace document_test {
namespace {

// "Level" (a float variable), "Knob" (a float control), "File" (a text variable for "wav").
class FeatureModule : public CUG {
 public:
  // The features are members of this class, so they exist only once the base constructor has
  // finished. MakeFeaturePlugs therefore runs in the body, where a virtual call also reaches this
  // class's GetFeature; from the CUG constructor it would not.
  FeatureModule() : CUG(&TestType(kThreePlugType)), level(this), file(this) {
    file.GetExtraData().extension = "wav";
    MakeFeaturePlugs();
  }
  // Answers by index from 0 and returns false past the last feature, which ends a walk. The info
  // is reset first, so a caller that reuses it cannot keep a pointer from the index before.
  // Whichever of feature or control is filled in settles the plug's direction: a variable gives an
  // input, a control an output.
  bool GetFeature(int index, FeatureInfo& info) override {
    info = FeatureInfo{};
    switch (index) {
      case 0: info.name = "Level"; info.dataType = feature_type::kFloat; info.feature = &level; return true;
      case 1: info.name = "Knob"; info.dataType = feature_type::kFloat; info.control = &knob; return true;
      case 2: info.name = "File"; info.dataType = feature_type::kText; info.feature = &file; return true;
      default: return false;
    }
  }
  // Compares addresses, so a change of "File" leaves the count alone and levelChanges speaks for
  // "Level" only.
  void OnFeatureChanged(generic_variable* feature) override {
    if (feature == &level) ++levelChanges;
  }
  variable_addin<float, ExtraData_none> level;
  control_std<float, ExtraData_none> knob;
  variable_addin<std::string, ExtraData_filename> file;
  int levelChanges = 0;
};

// Follows one module without lines from the making of its plugs, through flags and values, to the
// silent push on loading. The values have to be checked in this order, since the count of 1 from
// SetValueText is the baseline for the OnLoaded check.
TEST(FeaturePlugTest, FeaturesBecomePlugs) {
  FeatureModule module;
  CPlug2* const level = module.GetPlug("Level");
  CPlug2* const knob = module.GetPlug("Knob");
  ASSERT_NE(level, nullptr);
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(module.GetPlugAt(0), level) << "feature plugs stand before the declared plugs";
  EXPECT_EQ(level->GetDirection(), DR_IN) << "a variable";
  EXPECT_EQ(knob->GetDirection(), DR_OUT) << "a control";
  EXPECT_EQ(level->GetFeature(), &module.level);
  EXPECT_EQ(knob->GetFeatureControl(), &module.knob);
  EXPECT_EQ(module.GetPlug("File")->GetFlags(), 0x410);
  // The plug reads the extension from the feature at each call and keeps no copy: clearing it here
  // takes 0x10 off the flags, 0x410 becoming 0x400, without the plug being rebuilt.
  module.file.GetExtraData().extension.clear();
  EXPECT_EQ(module.GetPlug("File")->GetFlags(), 0x400);
  EXPECT_EQ(module.GetPlug("File")->GetFileExtension(), "");
  EXPECT_EQ(level->GetValue(), "0");
  level->SetValueText("2.5");
  EXPECT_EQ(module.level.GetValue(), 2.5f) << "without lines the value goes to the feature";
  EXPECT_EQ(module.levelChanges, 1);
  EXPECT_EQ(level->GetValueText(), "2.5");
  module.OnLoaded();
  EXPECT_EQ(module.levelChanges, 1) << "loading pushes silently";
}

// Follows one line from "Knob" of one module to "Level" of another: the control joins the
// variable, reads and writes it, and falls back to its own value once the line is deleted. The
// modules are made with plain new because Adopt hands them to the container.
TEST(FeaturePlugTest, ALineAttachesTheControlAndItsRemovalDetachesIt) {
  FakeContainer parent;
  auto* a = new FeatureModule;
  auto* b = new FeatureModule;
  parent.Adopt(a);
  parent.Adopt(b);
  // Gives the target a value that differs from the knob's default 0, so that reading 7 after the
  // connection proves the control took the variable's value and did not overwrite it with its own.
  b->level.SetValueNoNotify(7.0f);
  CLine2* const line = a->GetPlug("Knob")->ConnectTo(b->GetPlug("Level"));
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(a->knob.IsAttached());
  EXPECT_EQ(a->knob.GetValue(), 7.0f);
  a->knob.SetValue(3.0f);
  EXPECT_EQ(b->level.GetValue(), 3.0f);
  // "Signal In" is a declared plug of the module type and has no feature behind it, so the
  // connection is refused with a null line. The first line is untouched by the refusal and can
  // still be deleted below.
  EXPECT_EQ(a->GetPlug("Knob")->ConnectTo(b->GetPlug("Signal In")), nullptr) << "only to feature plugs";
  line->Delete();
  EXPECT_FALSE(a->knob.IsAttached());
  EXPECT_EQ(a->knob.GetValue(), 0.0f) << "the placeholder";
}

// A rename notifies with code 10 only if the name really changes, and the lookup by name follows
// at once: the same plug is then found as "Gain".
TEST(FeaturePlugTest, RenamingWithTheSameNameTellsNobody) {
  FeatureModule module;
  RecordingListener listener;
  CPlug2* const level = module.GetPlug("Level");
  level->AddListener(&listener);
  level->SetName("Level");
  EXPECT_TRUE(listener.notices.empty());
  level->SetName("Gain");
  ASSERT_EQ(listener.notices.size(), 1u);
  EXPECT_EQ(listener.notices[0].code, 10);
  EXPECT_EQ(module.GetPlug("Gain"), level);
  // The listener is declared after the module and so is destroyed before it. Removing it here
  // keeps the plug from holding a pointer to a dead listener while the module goes down.
  level->RemoveListener(&listener);
}

// Connecting a plug that carries flag 0x8 makes the module grow by one plug of the same kind, so a
// free spare remains after each connection made here. The count is taken after the spare is added
// and before the line, so the difference of 1 comes from the connection alone.
TEST(FeaturePlugTest, SpareFeaturePlugsDuplicateThemselves) {
  FakeContainer parent;
  auto* module = new FeatureModule;
  parent.Adopt(module);
  auto spare = std::make_unique<CPlugFeature>(module, -1, "0", "Spare", DR_OUT, feature_type::kFloat, "");
  spare->SetFlags(0x8);
  CPlug2* const first = spare.get();
  module->AddPlug(std::move(spare));
  auto* other = new FeatureModule;
  parent.Adopt(other);
  const int before = module->GetPlugCount();
  ASSERT_NE(first->ConnectTo(other->GetPlug("Level")), nullptr);
  ASSERT_EQ(module->GetPlugCount(), before + 1);
  const CPlug2* added = nullptr;
  // Both plugs are called "Spare", so the name alone cannot tell them apart; the address of the
  // first one, kept before ownership moved to the module, singles out the new one.
  for (const auto& plug : module->GetPlugs()) {
    if (plug->GetName() == "Spare" && plug.get() != first) added = plug.get();
  }
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetDirection(), DR_OUT);
  EXPECT_EQ(added->GetDataType(), feature_type::kFloat);
  // The copy takes over 0x8, so it can duplicate in its turn. The other bit, 0x400, is the one a
  // feature plug reports by itself, as "File" does without an extension.
  EXPECT_EQ(added->GetFlags(), 0x408);
  EXPECT_EQ(added->GetPlugIndex(), -1);
}

// A control object's plug, its value holder in view.
struct HolderPlug : CPlugFeature3 {
  // No module owns the plug and its index is -1, so it can be tested alone. The stored value is
  // "1", and "a,b" serves as the list or as the file extension, depending on the data type.
  HolderPlug(int dataType, bool relay) : CPlugFeature3(nullptr, -1, "1", "F", DR_IN, dataType, relay, "a,b") {}
  generic_variable* Holder() const { return GetBoundVariable(); }
};

// Checks which holder each pair of data type and relay flag produces, and what the plug then
// reads. A plain variable starts at the stored "1", shown as "1.000" for a float. A relay shows
// the value it mirrors, hence 0 while nothing is connected. Where no holder is made, as for a bool
// relay or MIDI, the plug goes on reading its stored "1".
TEST(FeaturePlugTest, ControlObjectPlugsMakeTheirHolderByTypeStartingAtTheStoredValue) {
  struct Case {
    int dataType;
    bool relay;
    // A plain function pointer is enough, as the lambdas capture nothing. Rows that expect no
    // holder compare the pointer itself, because typeid on a dereferenced null pointer throws.
    bool (*isExpected)(generic_variable*);
    const char* value;
  };
  const Case cases[] = {
      {feature_type::kList, false, [](generic_variable* v) { return typeid(*v) == typeid(variable<short, ExtraData_enum>); }, "1"},
      {feature_type::kList, true, [](generic_variable* v) { return typeid(*v) == typeid(control_relay<short, ExtraData_enum>); }, "0"},
      {feature_type::kText, false, [](generic_variable* v) { return typeid(*v) == typeid(variable<std::string, ExtraData_filename>); }, "1"},
      {feature_type::kText, true, [](generic_variable* v) { return typeid(*v) == typeid(control_relay<std::string, ExtraData_filename>); }, ""},
      {feature_type::kBool, false, [](generic_variable* v) { return typeid(*v) == typeid(variable<bool, ExtraData_none>); }, "1"},
      {feature_type::kBool, true, [](generic_variable* v) { return v == nullptr; }, "1"},
      {feature_type::kFloat, false, [](generic_variable* v) { return typeid(*v) == typeid(variable<float, ExtraData_none>); }, "1.000"},
      {feature_type::kFloat, true, [](generic_variable* v) { return typeid(*v) == typeid(control_relay<float, ExtraData_none>); }, "0.000"},
      {feature_type::kInt, false, [](generic_variable* v) { return typeid(*v) == typeid(variable<int, ExtraData_none>); }, "1"},
      {feature_type::kInt, true, [](generic_variable* v) { return typeid(*v) == typeid(control_relay<int, ExtraData_none>); }, "0"},
      {PT_MIDI, false, [](generic_variable* v) { return v == nullptr; }, "1"},
  };
  for (const Case& c : cases) {
    HolderPlug plug(c.dataType, c.relay);
    plug.CreateVariable();
    generic_variable* const holder = plug.Holder();
    EXPECT_TRUE(c.isExpected(holder)) << c.dataType << " relay " << c.relay;
    EXPECT_EQ(plug.GetValue(), c.value) << c.dataType << " relay " << c.relay << ": a relay reads what it mirrors";
  }
  HolderPlug list(feature_type::kList, false);
  list.CreateVariable();
  using ListHolder = variable<short, ExtraData_enum>;
  using TextHolder = variable<std::string, ExtraData_filename>;
  // The cast is unchecked; it relies on the table above having shown that a list plug without
  // relay holds exactly this type. The text casts below rest on the same ground.
  EXPECT_EQ(static_cast<ListHolder*>(list.Holder())->GetExtraData().list, "a,b");
  HolderPlug text(feature_type::kText, false);
  text.CreateVariable();
  EXPECT_EQ(static_cast<TextHolder*>(text.Holder())->GetExtraData().extension, "a,b");
  text.SetValue("x.wav");
  EXPECT_EQ(static_cast<TextHolder*>(text.Holder())->GetValue(), "x.wav");
}

// A carried feature belongs to the plug and not to the module. CreateAddins makes a control for an
// output and a variable for an input, never both, and makes neither for kInt, which is why that
// row holds null pointers and the loop skips its type checks.
TEST(FeaturePlugTest, CarriedFeaturesAreAddinsByTypeAndDirection) {
  struct Case {
    int dataType;
    const std::type_info* control;   // of an output
    const std::type_info* variable;  // of an input
  };
  const Case cases[] = {
      {feature_type::kList, &typeid(control_addin<control_std<short, ExtraData_enum>>), &typeid(variable_addin<short, ExtraData_enum>)},
      {feature_type::kText, &typeid(control_addin<control_std<std::string, ExtraData_filename>>),
       &typeid(variable_addin<std::string, ExtraData_filename>)},
      {feature_type::kBool, &typeid(control_addin<control_std<bool, ExtraData_none>>), &typeid(variable_addin<bool, ExtraData_none>)},
      {feature_type::kFloat, &typeid(control_addin<control_std<float, ExtraData_none>>), &typeid(variable_addin<float, ExtraData_none>)},
      {feature_type::kInt, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    CPlugFeature4 output(nullptr, -1, "0", "Out", DR_OUT, c.dataType, "wav");
    CPlugFeature4 input(nullptr, -1, "0", "In", DR_IN, c.dataType, "wav");
    output.CreateAddins();
    input.CreateAddins();
    EXPECT_EQ(output.GetFeature(), nullptr);
    EXPECT_EQ(input.GetFeatureControl(), nullptr);
    if (c.control == nullptr) {
      EXPECT_EQ(output.GetFeatureControl(), nullptr) << c.dataType;
      EXPECT_EQ(input.GetFeature(), nullptr) << c.dataType;
      continue;
    }
    ASSERT_NE(output.GetFeatureControl(), nullptr);
    ASSERT_NE(input.GetFeature(), nullptr);
    const auto& control = *output.GetFeatureControl();
    const auto& variable = *input.GetFeature();
    EXPECT_EQ(typeid(control), *c.control) << c.dataType;
    EXPECT_EQ(typeid(variable), *c.variable) << c.dataType;
    // Creating the control does not connect it: it has a type but no variable until a line is
    // drawn.
    EXPECT_FALSE(output.GetFeatureControl()->IsAttached());
  }
  CPlugFeature4 list(nullptr, -1, "0", "In", DR_IN, feature_type::kList, "a,b");
  list.CreateAddins();
  EXPECT_EQ(list.GetEnumList(), "a,b");
  CPlugFeature4 file(nullptr, -1, "0", "In", DR_IN, feature_type::kText, "wav");
  file.CreateAddins();
  EXPECT_EQ(file.GetFlags(), 0x410);
}

// The same text "a,b" leads to three answers: an input offers it as it is, an output offers no
// list, and an input with flag 0x800 answers "{AUTO}" in its place. The flag is set before
// CreateAddins, as the feature is made from the plug's state.
TEST(FeaturePlugTest, ListsOfferedByDirectionAndAutomaticFlag) {
  CPlugFeature4 output(nullptr, -1, "0", "Out", DR_OUT, feature_type::kList, "a,b");
  output.CreateAddins();
  EXPECT_EQ(output.GetEnumList(), "");
  CPlugFeature4 automatic(nullptr, -1, "0", "In", DR_IN, feature_type::kList, "a,b");
  automatic.SetFlags(0x800);
  automatic.CreateAddins();
  EXPECT_EQ(automatic.GetEnumList(), "{AUTO}");
}

// Differs from a module's own "Knob", which is detached when its line is deleted: the control
// carried by a CPlugFeature4 still reports itself attached afterwards. Code that takes IsAttached
// to mean that a line exists would be wrong for these plugs.
TEST(FeaturePlugTest, ACarriedOutputKeepsItsControlAfterItsLineGoes) {
  FakeContainer parent;
  auto* a = new FeatureModule;
  auto* b = new FeatureModule;
  parent.Adopt(a);
  parent.Adopt(b);
  auto carried = std::make_unique<CPlugFeature4>(a, -1, "0", "Carried", DR_OUT, feature_type::kFloat, "");
  carried->CreateAddins();
  CPlugFeature4* const plug = carried.get();
  a->AddPlug(std::move(carried));
  CLine2* const line = plug->ConnectTo(b->GetPlug("Level"));
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(plug->GetFeatureControl()->IsAttached());
  line->Delete();
  EXPECT_TRUE(plug->GetFeatureControl()->IsAttached());
}

// Each class name is checked against two kinds of mismatch text: one where the name is followed by
// a blank, and "missing" with the name at its end, which the first search cannot find. The blank
// keeps a short name from matching a longer one, so "CUG " does not hit a text about
// CUG_with_patches.
TEST(ClassRecordTest, EveryRecordOfTheDocumentModelIsRegistered) {
  const std::vector<std::string> mismatches = ClassRecordMismatches();
  for (const char* name : {"CDocOb", "CUG", "CUG_with_patches", "CContainer", "CPlug2", "CPlugNameable", "CPlugIO2",
                           "CPlugControled", "CPlugFeature", "CPlugFeature2", "CPlugFeature3", "CPlugFeature4",
                           "CLine2", "CLine", "CGraphicObject", "CPanelBox"}) {
    for (const std::string& mismatch : mismatches) EXPECT_EQ(mismatch.find(name + std::string(" ")), std::string::npos) << mismatch;
    for (const std::string& mismatch : mismatches) EXPECT_NE(mismatch, "missing " + std::string(name));
  }
}

}  // namespace
}  // namespace document_test
