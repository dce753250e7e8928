/*
 * Exercises a module alone, inside a fake container and through the wall of a real one. Plugs are
 * made from a type's declarations, kept in index order, joined by lines and taken away again, and
 * the tests check the document's state together with the notices that listeners received. Where
 * recorded notices are compared as whole lists, a missing, extra or reordered notice fails. A
 * listener declared after its notifier dies before it, which is why such tests take it off the
 * list at the end.
 */
#include "document/cug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/container.h"
#include "document/document_fakes.h"
#include "document/plug_feature.h"
#include "document/plug_io.h"
#include "document/variable.h"

namespace document_test {
namespace {

// Takes a place in the list, not a plug index, and needs it below GetPlugCount(): GetPlugAt gives
// null past the end.
CPlug2& PlugAt(const CUG& module, int position) { return *module.GetPlugAt(position); }

// Records the plug notices that reach the module.
class NoticeModule : public CUG {
 public:
  using CUG::CUG;
  void OnPlugNotice(CPlug2* plug, int code) override { notices.emplace_back(plug, code); }
  std::vector<std::pair<CPlug2*, int>> notices;
};

class CugTest : public ::testing::Test {};

TEST_F(CugTest, MadeFromItsDeclarations) {
  CUG module(&TestType(kThreePlugType));
  ASSERT_EQ(module.GetPlugCount(), 3);
  const char* const names[] = {"Signal In", "Mode", "Out"};
  const char* const values[] = {"5", "1", ""};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(PlugAt(module, i).GetPlugIndex(), i);
    EXPECT_EQ(PlugAt(module, i).GetName(), names[i]);
    EXPECT_EQ(PlugAt(module, i).GetValue(), values[i]);
    EXPECT_EQ(PlugAt(module, i).GetOwner(), &module);
  }
  EXPECT_EQ(module.GetPlugAt(3), nullptr);
  EXPECT_EQ(module.GetName(), "Test Three Plugs");
  // The title is a parameter over the module's name: setting its text renames the module.
  generic_parameter* title = module.FindParameter("Title", false);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetValueText(), "Test Three Plugs");
  title->SetValueText("Osc");
  EXPECT_EQ(module.GetName(), "Osc");
  // Without a stored position the structure view gets a square of 20 by 20 at the origin, the
  // panel an empty rectangle.
  EXPECT_EQ(module.GetViewRect(view_kind::kStructure), (Rect{0, 0, 20, 20}));
  EXPECT_EQ(module.GetViewRect(view_kind::kPanel), Rect{});
}

TEST_F(CugTest, DeclarationsChooseThePlugClass) {
  CUG module(&TestType(kThreePlugType));
  const InterfaceObject plain(nullptr, "a", DR_IN, PT_TEXT, "x", "", 0, "");
  const InterfaceObject nameable(nullptr, "b", DR_OUT, PT_TEXT, "y", "", 0x4 | 0x8, "");
  // The flags 0x4C are 0x40, 0x8 and 0x4 together. With the container direction they give the
  // pass-through class, and the declared default 0 is not taken.
  const InterfaceObject passThrough(nullptr, "Spare", DR_CONTAINER_IO, PT_AUDIO, "0", "", 0x4C, "");
  // CreatePlug sets the owner but does not add the plug to the module; the caller holds it.
  const std::unique_ptr<CPlug2> a = module.CreatePlug(0, plain);
  const std::unique_ptr<CPlug2> b = module.CreatePlug(1, nameable);
  const std::unique_ptr<CPlug2> c = module.CreatePlug(2, passThrough);
  EXPECT_EQ(dynamic_cast<CPlugNameable*>(a.get()), nullptr) << "a plain plug";
  EXPECT_EQ(a->GetValue(), "x");
  EXPECT_NE(dynamic_cast<CPlugNameable*>(b.get()), nullptr);
  EXPECT_EQ(dynamic_cast<CPlugIO2*>(b.get()), nullptr);
  EXPECT_EQ(b->GetValue(), "y");
  EXPECT_EQ(b->GetName(), "b");
  ASSERT_NE(dynamic_cast<CPlugIO2*>(c.get()), nullptr);
  EXPECT_EQ(c->GetValue(), "") << "a pass-through plug starts empty";
  EXPECT_EQ(c->GetName(), "Spare");
  EXPECT_EQ(c->GetDirection(), DR_CONTAINER_IO);
  EXPECT_EQ(c->GetDataType(), PT_AUDIO);
  EXPECT_EQ(a->GetOwner(), &module);
  EXPECT_EQ(c->GetPlugIndex(), 2);
}

TEST_F(CugTest, AddPlugKeepsPlugIndexOrder) {
  FakeContainer parent;
  auto* module = new CUG(&TestType(kThreePlugType));
  parent.Adopt(module);
  RecordingListener listener;
  parent.AddListener(&listener);
  // The module already holds 0, 1 and 2. The new 1 goes behind the old one, and -1 goes to the
  // front.
  module->AddPlug(std::make_unique<CPlug2>(nullptr, 1, "second one"));
  module->AddPlug(std::make_unique<CPlug2>(nullptr, -1, "first"));
  std::vector<std::string> order;
  for (int i = 0; i < module->GetPlugCount(); ++i) order.push_back(std::to_string(PlugAt(*module, i).GetPlugIndex()));
  EXPECT_EQ(order, (std::vector<std::string>{"-1", "0", "1", "1", "2"}));
  EXPECT_EQ(PlugAt(*module, 3).GetValue(), "second one") << "after the plug of equal index";
  EXPECT_EQ(PlugAt(*module, 0).GetOwner(), module);
  // Two additions give two equal notices. The extra is an untyped pointer, so the module is cast
  // to the base whose address was sent.
  EXPECT_EQ(listener.notices, (std::vector<Notice>(2, {&parent, 14, static_cast<CDocOb*>(module)})));
  parent.RemoveListener(&listener);
}

TEST_F(CugTest, FindsPlugs) {
  CUG module(&TestType(kThreePlugType));
  EXPECT_EQ(module.GetPlug("Mode"), module.GetPlugAt(1));
  EXPECT_EQ(module.GetPlug("mode"), nullptr);
  // The last argument counts matches from 0; one double input exists, so asking for number 1 finds
  // nothing.
  EXPECT_EQ(module.FindPlug(DR_IN, PT_DOUBLE, 0), module.GetPlugAt(0));
  EXPECT_EQ(module.FindPlug(DR_IN, PT_DOUBLE, 1), nullptr);
  EXPECT_EQ(module.FindPlug(DR_OUT, PT_DOUBLE, 0), module.GetPlugAt(2));
  EXPECT_EQ(module.FindLastIoPlug(), nullptr);
}

TEST_F(CugTest, ParametersAreThePlugsActingAsParametersThenTheList) {
  CUG module(&TestType(kThreePlugType));
  std::vector<std::string> names;
  const std::unique_ptr<GenericIterator<generic_parameter>> it = module.NewParameterIterator();
  for (it->First(); !it->IsDone(); it->Next()) names.push_back(it->CurrentItem()->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"Signal In", "Mode", "Title"})) << "a plain output is no parameter";
}

TEST_F(CugTest, ProgramMenuCommandsSetTheProgramParameter) {
  FakeDocument document;
  FakeContainer parent;
  parent.SetDocument(&document);
  auto* module = new CUG(&TestType(kProgramType));
  parent.Adopt(module);
  // A command maps to its distance from 34927: 35000 gives 73 and 35126 gives 199, the last one.
  // The neighbours 34926 and 35127 lie outside and leave 73 in place, which is why they come last.
  const struct {
    int command;
    const char* program;
  } cases[] = {{34927, "0"}, {35126, "199"}, {35000, "73"}, {35127, "73"}, {34926, "73"}};
  for (const auto& c : cases) {
    module->OnMenuCommand(view_kind::kPanel, c.command);
    EXPECT_EQ(module->GetPlug("Program")->GetValueText(), c.program) << c.command;
  }
  EXPECT_EQ(document.windows, (std::vector<OpenedWindow>{{module, 2048, "Test Program", -1}}));
  CUG without(&TestType(kThreePlugType));
  without.OnMenuCommand(view_kind::kPanel, 34930);  // no "Program": nothing
}

TEST_F(CugTest, ToggleDisabledTellsAndRestartsARunningEngine) {
  FakeDocument document;
  FakeContainer parent;
  parent.SetDocument(&document);
  auto* module = new CUG(&TestType(kThreePlugType));
  parent.Adopt(module);
  RecordingListener listener;
  module->AddListener(&listener);
  module->OnMenuCommand(view_kind::kStructure, menu_command::kToggleDisabled);
  EXPECT_TRUE(module->IsDisabled());
  EXPECT_EQ(document.application.restarts, 0) << "no engine runs";
  // Started between the two toggles, so the first causes no restart and the second causes one.
  document.application.engineRunning = true;
  module->ToggleDisabled();
  EXPECT_FALSE(module->IsDisabled());
  EXPECT_EQ(document.application.restarts, 1);
  ASSERT_EQ(listener.notices.size(), 2u);
  EXPECT_EQ(listener.notices[0].code, 19);
  module->RemoveListener(&listener);
}

TEST_F(CugTest, ChildrenOfADisabledContainerAreDisabled) {
  FakeContainer parent;
  auto* module = new CUG(&TestType(kThreePlugType));
  parent.Adopt(module);
  EXPECT_FALSE(module->IsDisabled());
  parent.ToggleDisabled();
  // A disabled container counts for the module inside, though the module's own flag stays false,
  // so no engine object is made either.
  EXPECT_TRUE(module->IsDisabled());
  EXPECT_FALSE(module->GetDisabledFlag());
  EXPECT_EQ(module->CreateEngineObject(), nullptr);
}

TEST_F(CugTest, RenamingTellsNameThenAppearance) {
  FakeDocument document;
  FakeContainer parent;
  parent.SetDocument(&document);
  auto* module = new CUG(&TestType(kThreePlugType));
  parent.Adopt(module);
  struct NameListener : Notifiable {
    void OnNotify(Notifier*, int code, void* extra) override {
      codes.push_back(code);
      // The extra is read as a string for this code alone, and copied since it may not outlive the
      // call.
      if (code == notify_code::kNameChanged) name = *static_cast<std::string*>(extra);
    }
    std::vector<int> codes;
    std::string name;
  } listener;
  module->AddListener(&listener);
  module->SetName("Lead");
  // An equal name is no change, so the two codes below come from the first call.
  module->SetName("Lead");
  EXPECT_EQ(listener.codes, (std::vector<int>{10, 7}));
  EXPECT_EQ(listener.name, "Lead");
  EXPECT_TRUE(document.modified);
  FeatureInfo info;
  ASSERT_TRUE(module->GetFeature(0, info));
  EXPECT_EQ(info.name, "Short Name");
  EXPECT_EQ(info.dataType, 1);
  EXPECT_EQ(info.flags, 256);
  EXPECT_FALSE(module->GetFeature(1, info));
  module->RemoveListener(&listener);
}

TEST_F(CugTest, StructureRectangleTellsItsChanges) {
  CUG module(&TestType(kThreePlugType));
  RecordingListener listener;
  module.AddListener(&listener);
  // Of the three calls the first tells: the second repeats the rectangle and the third sets the
  // panel's. 256, the structure view's number, travels inside the pointer-sized extra.
  module.SetViewRect(view_kind::kStructure, {1, 2, 3, 4});
  module.SetViewRect(view_kind::kStructure, {1, 2, 3, 4});
  module.SetViewRect(view_kind::kPanel, {5, 6, 7, 8});
  EXPECT_EQ(listener.notices, (std::vector<Notice>{{&module, 35, NotifyValue(256)}}));
  module.RemoveListener(&listener);
}

TEST_F(CugTest, AutomaticListNamesTheConnectedSpares) {
  FakeContainer parent;
  CUG& module = parent.AddModule(kSparePlugType);
  CUG& source = parent.AddModule(kSourceType);
  const CPlug2& in = PlugAt(module, 0);
  EXPECT_EQ(module.GetPlugEnumList(in, "a,b"), "a,b");
  EXPECT_EQ(module.GetPlugEnumList(in, "{AUTO}"), "<none>") << "its spare has no line";
  // The connection uses up the spare at 2 and a fresh one appears at 3, which the next connection
  // takes.
  ASSERT_NE(source.GetPlug("Text Out")->ConnectTo(module.GetPlugAt(2)), nullptr);
  EXPECT_EQ(module.GetPlugEnumList(in, "{AUTO}"), "Spare") << "the new spare has no line";
  ASSERT_NE(source.GetPlug("Text Out")->ConnectTo(module.GetPlugAt(3)), nullptr);
  // The fresh spare has the same name, so it shows twice; the third spare has no line and is left
  // out.
  EXPECT_EQ(module.GetPlugEnumList(in, "{AUTO}"), "Spare,Spare");
}

TEST_F(CugTest, SpareThatLosesItsLastLineIsRemoved) {
  FakeContainer parent;
  CUG& module = parent.AddModule(kSparePlugType);
  CUG& source = parent.AddModule(kSourceType);
  CPlug2* const spare = module.GetPlugAt(2);
  CLine2* const first = source.GetPlug("Text Out")->ConnectTo(spare);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(module.GetPlugCount(), 5) << "a fresh spare beside it";
  // A second line into a text input is refused, so a second source joins through the new spare.
  first->Delete();
  // The plug that lost its line is destroyed, so spare must not be used from here on and plugs are
  // reached by position.
  EXPECT_EQ(module.GetPlugCount(), 4);
  EXPECT_NE(module.GetPlugAt(2), nullptr);
  EXPECT_EQ(module.GetPlugAt(2)->GetLineCount(), 0);
  EXPECT_TRUE(module.GetPlugAt(2)->IsUnconnectedSpare()) << "one free spare is left";
  module.OnLineRemoved(module.GetPlug("In"));  // not auto-duplicating: kept
  EXPECT_EQ(module.GetPlugCount(), 4);
}

// A container made by name with its IO module, a module inside fed through the wall.
struct WallFixture {
  // Builds the wall in order: the container with its IO module, then the module inside, then the
  // line. Connecting the free IO plug to "Signal In" also puts a twin plug of that name on the
  // outside of the container, which the tests look up. The line is null if the connection is
  // refused.
  WallFixture() {
    container = dynamic_cast<CContainer*>(&parent.Adopt(CDocOb::CreateByName("Container").release()));
    io = container->GetIOModule();
    inside = new CUG(&TestType(kThreePlugType));
    container->AddObject(std::unique_ptr<CDocOb>(inside));
    line = io->FindLastIoPlug()->ConnectTo(inside->GetPlug("Signal In"));
  }
  FakeContainer parent;
  CContainer* container = nullptr;
  CUG* io = nullptr;
  CUG* inside = nullptr;
  CLine2* line = nullptr;
};

TEST_F(CugTest, RemovingAPlugRemovesItsTwinFromTheTwinsModule) {
  WallFixture wall;
  ASSERT_NE(wall.line, nullptr);
  // Taken from the line, since asking for the last IO plug again may give a fresh spare instead.
  CPlug2* const inner = wall.line->GetFromPlug();
  CPlug2* const outer = inner->GetTwin();
  ASSERT_NE(outer, nullptr);
  const int outside = wall.container->GetPlugCount();
  // Destroys inner and outer alike, so neither pointer may be used afterwards.
  wall.io->RemovePlug(inner);
  EXPECT_EQ(wall.container->GetPlugCount(), outside - 1);
  EXPECT_EQ(wall.container->GetPlug("Signal In"), nullptr);
  // Lives on the stack, so a removal that did not look for it in the module's list first would try
  // to free memory it does not own.
  CPlug2 foreign(nullptr, 0, "");
  wall.io->RemovePlug(&foreign);  // not its plug: nothing
}

TEST_F(CugTest, DestroyedModuleTakesItsPlugsTwinsAlong) {
  WallFixture wall;
  ASSERT_NE(wall.container->GetPlug("Signal In"), nullptr);
  RecordingListener listener;
  wall.parent.AddListener(&listener);
  wall.io->Delete();
  EXPECT_EQ(wall.container->GetPlug("Signal In"), nullptr);
  EXPECT_EQ(wall.inside->GetPlug("Signal In")->GetLineCount(), 0) << "its line went with it";
  EXPECT_FALSE(listener.notices.empty());
  // The number of notices is left open; what counts is that each carries the container.
  for (const Notice& notice : listener.notices) EXPECT_EQ(notice, (Notice{&wall.parent, 14, static_cast<CDocOb*>(wall.container)}));
  wall.parent.RemoveListener(&listener);
}

TEST_F(CugTest, AutomaticListsAreRebuiltWhenAPlugIsRenamed) {
  FakeContainer parent;
  CUG& module = parent.AddModule(kAutoListType);
  // Stands at the far end of the line, where the notice about the list plug is recorded.
  auto& source = static_cast<NoticeModule&>(parent.Adopt(new NoticeModule(&TestType(kSourceType))));
  CUG& feeder = parent.AddModule(kSparePlugType);
  // "Choice" hears of its list through the module its line comes from.
  ASSERT_NE(source.GetPlug("List Out")->ConnectTo(module.GetPlug("Choice")), nullptr);
  // Gives the spare a line, without which the automatic list would not name it.
  ASSERT_NE(feeder.GetPlug("Out")->ConnectTo(module.GetPlug("Spare")), nullptr);
  auto link = std::make_unique<CPlugFeature4>(&module, -1, "0", "Link", DR_IN, feature_type::kList, "");
  link->SetFlags(0x800);
  // CreateAddins makes the feature, so it has to run before GetFeature.
  link->CreateAddins();
  auto* list = dynamic_cast<variable<short, ExtraData_enum>*>(link->GetFeature());
  ASSERT_NE(list, nullptr);
  // Moving the pointer leaves the plug and its feature in place, so list stays valid.
  module.AddPlug(std::move(link));
  // Connecting and adding may have told notices already; they are dropped so that the rename is
  // judged alone.
  source.notices.clear();
  RecordingListener listener;
  parent.AddListener(&listener);
  module.OnPlugRenamed(module.GetPlug("Spare"));
  EXPECT_EQ(listener.notices, (std::vector<Notice>{{&parent, 14, static_cast<CDocOb*>(&module)}}));
  EXPECT_EQ(source.notices, (std::vector<std::pair<CPlug2*, int>>{{module.GetPlug("Choice"), 27}}))
      << "a list plug is told code 27";
  EXPECT_EQ(list->GetExtraData().list, "Spare") << "a GUI link's feature takes the list";
  parent.RemoveListener(&listener);
}

TEST_F(CugTest, DeleteRemovesTheLinesOfEveryPlug) {
  FakeContainer parent;
  CUG* const module = &parent.AddModule(kThreePlugType);
  CUG& other = parent.AddModule(kThreePlugType);
  ASSERT_NE(module->GetPlug("Out")->ConnectTo(other.GetPlug("Signal In")), nullptr);
  ASSERT_NE(other.GetPlug("Out")->ConnectTo(module->GetPlug("Signal In")), nullptr);
  // Two modules and the two lines between them, as lines are children of the container too.
  ASSERT_EQ(parent.GetChildren().size(), 4u);
  struct LineCounter : Notifiable {
    explicit LineCounter(FakeContainer& parent) : parent(parent) {}
    void OnNotify(Notifier* source, int code, void*) override {
      // The lines are gone before the module is.
      if (code == notify_code::kRemoved) {
        linesLeft = static_cast<int>(std::count_if(parent.GetChildren().begin(), parent.GetChildren().end(),
                                                   [](const auto& child) { return dynamic_cast<CLine2*>(child.get()) != nullptr; }));
        // Leaves the list during the notice, so the module goes on to die without this listener.
        source->RemoveListener(this);
      }
    }
    FakeContainer& parent;
    // Tells a notice that never came from one that found no lines.
    int linesLeft = -1;
  } counter(parent);
  module->AddListener(&counter);
  module->Delete();
  EXPECT_EQ(counter.linesLeft, 0);
  ASSERT_EQ(parent.GetChildren().size(), 1u);
  EXPECT_EQ(other.GetPlug("Out")->GetLineCount(), 0);
  EXPECT_EQ(other.GetPlug("Signal In")->GetLineCount(), 0);
}

TEST_F(CugTest, DestructionTellsRemovedOnceToAListenerThatStays) {
  RecordingListener stays;  // never removes itself
  // Kept as a base pointer taken while the module lives; afterwards it is compared by address and
  // not followed.
  Notifier* source = nullptr;
  {
    CUG module(&TestType(kThreePlugType));
    source = &module;
    module.AddListener(&stays);
  }
  ASSERT_EQ(stays.notices.size(), 1u) << "one notice, then it is no listener any more";
  EXPECT_EQ(stays.notices[0], (Notice{source, 16, nullptr}));
}

TEST_F(CugTest, OnLoadedReachesEveryPlug) {
  CUG module(&TestType(kThreePlugType));
  // The index -1 puts it in front of the declared plugs; the value "1" waits as text until the
  // feature exists.
  module.AddPlug(std::make_unique<CPlugFeature4>(&module, -1, "1", "Flag", DR_IN, feature_type::kBool, ""));
  EXPECT_EQ(module.GetPlug("Flag")->GetFeature(), nullptr);
  module.OnLoaded();
  auto* flag = dynamic_cast<variable<bool, ExtraData_none>*>(module.GetPlug("Flag")->GetFeature());
  ASSERT_NE(flag, nullptr) << "the plug made its feature";
  EXPECT_TRUE(flag->GetValue()) << "and took its stored value";
}

TEST_F(CugTest, VisualsByTheTypesViewFlags) {
  // Handed to no one: constructing the factory is what puts it in use, so it must exist before a
  // visual is asked for.
  RecordingVisualFactory visuals;
  CUG structureOnly(&TestType(kThreePlugType));  // 0x100
  CUG both(&TestType(kProgramType));             // 0x180
  CUG withoutType;
  for (CUG* module : {&structureOnly, &both, &withoutType}) {
    // Nine requests give four windows. 0x100 is the structure view, 256; 0x180 adds 0x80, the
    // panel, 128. The properties view gets none.
    for (int view : {view_kind::kPanel, view_kind::kStructure, view_kind::kProperties}) module->CreateVisual(view);
  }
  EXPECT_EQ(visuals.made, (std::vector<std::string>{"module window 256", "module window 128", "module window 256",
                                                    "module window 256"}))
      << "a module without a type shows in the structure view";
}

// Records what a module puts into its frame.
class FakeFrame : public ModuleFrame {
 public:
  explicit FakeFrame(int viewKind) : m_viewKind(viewKind) {}
  int GetViewKind() const override { return m_viewKind; }
  // The fake has no visual to give, so a call ends the program.
  CVisualOb& AsVisual() override { std::abort(); }
  void AddBlankLabel() override { added.push_back("blank"); }
  // Hands back the frame's own label, which BuildVisual adds to the module's listeners; the style
  // is copied so that it can be read afterwards.
  Notifiable& AddTitleLabel(CUG&, const ModuleTitleStyle& titleStyle) override {
    added.push_back("title");
    style = titleStyle;
    return label;
  }
  void AddChild(CVisualOb*) override { added.push_back("child"); }
  void AddProgramBox(CUG_with_patches&) override { added.push_back("program box"); }

  std::vector<std::string> added;
  ModuleTitleStyle style;
  RecordingListener label;

 private:
  int m_viewKind;
};

TEST_F(CugTest, BuildVisualAddsTitleAndShownPlugs) {
  RecordingVisualFactory visuals;
  CUG module(&TestType(kThreePlugType));
  PlugAt(module, 1).SetHidden(true);
  module.SetSelected(true, false);
  FakeFrame structure(view_kind::kStructure);
  module.BuildVisual(structure);
  // The factory was asked for two plug visuals and gave none, so AddChild was not reached.
  EXPECT_EQ(structure.added, (std::vector<std::string>{"title"})) << "the factory made no plug visuals";
  EXPECT_EQ(visuals.made, (std::vector<std::string>{"plug Signal In", "plug Out"}));
  EXPECT_EQ(structure.style.text, "Test Three Plugs");
  EXPECT_EQ(structure.style.fontCategory, "module_title");
  EXPECT_TRUE(structure.style.selected);
  EXPECT_FALSE(structure.style.disabledMark);
  EXPECT_FALSE(structure.style.transparentCentred);
  EXPECT_TRUE(module.HasListener(&structure.label));

  module.ToggleDisabled();
  FakeFrame panel(view_kind::kPanel);
  module.BuildVisual(panel);
  EXPECT_EQ(panel.style.fontCategory, "control_label");
  EXPECT_TRUE(panel.style.transparentCentred);
  EXPECT_TRUE(panel.style.disabledMark);
  // Both labels die before the module, which was declared first, so they leave its list here.
  module.RemoveListener(&structure.label);
  module.RemoveListener(&panel.label);
}

TEST_F(CugTest, ACaptionThatListensAlreadyIsNotListedAgain) {
  CUG module(&TestType(kThreePlugType));
  FakeFrame frame(view_kind::kStructure);
  module.AddListener(&frame.label);  // as a caption does when it is made
  module.BuildVisual(frame);
  // One removal must be enough; a second entry made by BuildVisual would remain and be found.
  module.RemoveListener(&frame.label);
  EXPECT_FALSE(module.HasListener(&frame.label)) << "one entry, which its going removes";
}

TEST_F(CugTest, TypeMissingKeepsPlugsAndAnswersItsDeclarations) {
  CUG module;  // as a class record makes it, before an archive names an unknown type
  // The index belongs to no declaration, yet the plug is kept and its questions get default
  // answers.
  module.AddPlug(std::make_unique<CPlug2>(nullptr, 4, "kept"));
  const CPlug2& plug = PlugAt(module, 0);
  EXPECT_EQ(plug.GetName(), "");
  EXPECT_EQ(plug.GetDirection(), DR_IN);
  EXPECT_EQ(plug.GetFlags(), 0);
  EXPECT_FALSE(plug.HasAutoList());
  EXPECT_FALSE(module.HasPlugDeclaration(4));
  EXPECT_TRUE(module.IsDisabled());
  EXPECT_EQ(module.CreateEngineObject(), nullptr);
  EXPECT_EQ(module.GetEnginePlug(&plug), nullptr);
  EXPECT_EQ(module.GetTypeFlags(), 0);
  EXPECT_EQ(plug.GetValue(), "kept");
  // An index outside a type's declarations answers the same way.
  CUG typed(&TestType(kThreePlugType));
  typed.AddPlug(std::make_unique<CPlug2>(nullptr, 99, ""));
  EXPECT_EQ(PlugAt(typed, 3).GetName(), "");
  EXPECT_FALSE(typed.IsDisabled());
}

}  // namespace
}  // namespace document_test
