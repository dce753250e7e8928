#include "document/cug.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/document_fakes.h"

namespace document_test {
namespace {

FakePlug& PlugAt(const CUG& module, int position) { return dynamic_cast<FakePlug&>(*module.GetPlugAt(position)); }

class CugTest : public ::testing::Test {
 protected:
  FakePlugClasses plugClasses;
};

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
  generic_parameter* title = module.FindParameter("Title", false);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetValueText(), "Test Three Plugs");
  title->SetValueText("Osc");
  EXPECT_EQ(module.GetName(), "Osc");
  EXPECT_EQ(module.GetViewRect(view_kind::kStructure), (Rect{0, 0, 20, 20}));
  EXPECT_EQ(module.GetViewRect(view_kind::kPanel), Rect{});
}

TEST_F(CugTest, DeclarationsChooseThePlugClass) {
  const InterfaceObject plain(nullptr, "a", DR_IN, PT_TEXT, "", "", 0, "");
  const InterfaceObject nameable(nullptr, "b", DR_OUT, PT_TEXT, "", "", 0x4 | 0x8, "");
  const InterfaceObject passThrough(nullptr, "Spare", DR_CONTAINER_IO, PT_AUDIO, "", "", 0x4C, "");
  EXPECT_EQ(KindOfDeclaredPlug(plain), DeclaredPlugKind::plain);
  EXPECT_EQ(KindOfDeclaredPlug(nameable), DeclaredPlugKind::nameable);
  EXPECT_EQ(KindOfDeclaredPlug(passThrough), DeclaredPlugKind::containerIo);
}

TEST_F(CugTest, AddPlugKeepsPlugIndexOrder) {
  FakeContainer parent;
  auto* module = new CUG(&TestType(kThreePlugType));
  parent.Adopt(module);
  RecordingListener listener;
  parent.AddListener(&listener);
  module->AddPlug(std::make_unique<FakePlug>(nullptr, 1, "second one"));
  module->AddPlug(std::make_unique<FakePlug>(nullptr, -1, "first"));
  std::vector<std::string> order;
  for (int i = 0; i < module->GetPlugCount(); ++i) order.push_back(std::to_string(PlugAt(*module, i).GetPlugIndex()));
  EXPECT_EQ(order, (std::vector<std::string>{"-1", "0", "1", "1", "2"}));
  EXPECT_EQ(PlugAt(*module, 3).GetValue(), "second one") << "after the plug of equal index";
  EXPECT_EQ(PlugAt(*module, 0).GetOwner(), module);
  EXPECT_EQ(listener.notices, (std::vector<Notice>(2, {&parent, 14, static_cast<CDocOb*>(module)})));
  parent.RemoveListener(&listener);
}

TEST_F(CugTest, FindsPlugs) {
  CUG module(&TestType(kThreePlugType));
  EXPECT_EQ(module.GetPlug("Mode"), module.GetPlugAt(1));
  EXPECT_EQ(module.GetPlug("mode"), nullptr);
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
  parent.document = &document;
  auto* module = new CUG(&TestType(kProgramType));
  parent.Adopt(module);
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
  parent.document = &document;
  auto* module = new CUG(&TestType(kThreePlugType));
  parent.Adopt(module);
  RecordingListener listener;
  module->AddListener(&listener);
  module->OnMenuCommand(view_kind::kStructure, menu_command::kToggleDisabled);
  EXPECT_TRUE(module->IsDisabled());
  EXPECT_EQ(document.application.restarts, 0) << "no engine runs";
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
  EXPECT_TRUE(module->IsDisabled());
  EXPECT_FALSE(module->GetDisabledFlag());
  EXPECT_EQ(module->CreateEngineObject(), nullptr);
}

TEST_F(CugTest, RenamingTellsNameThenAppearance) {
  FakeDocument document;
  FakeContainer parent;
  parent.document = &document;
  auto* module = new CUG(&TestType(kThreePlugType));
  parent.Adopt(module);
  struct NameListener : Notifiable {
    void OnNotify(Notifier*, int code, void* extra) override {
      codes.push_back(code);
      if (code == notify_code::kNameChanged) name = *static_cast<std::string*>(extra);
    }
    std::vector<int> codes;
    std::string name;
  } listener;
  module->AddListener(&listener);
  module->SetName("Lead");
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
  module.SetViewRect(view_kind::kStructure, {1, 2, 3, 4});
  module.SetViewRect(view_kind::kStructure, {1, 2, 3, 4});
  module.SetViewRect(view_kind::kPanel, {5, 6, 7, 8});
  EXPECT_EQ(listener.notices, (std::vector<Notice>{{&module, 35, NotifyValue(256)}}));
  module.RemoveListener(&listener);
}

TEST_F(CugTest, AutomaticListNamesTheConnectedSpares) {
  CUG module(&TestType(kSparePlugType));
  const FakePlug& in = PlugAt(module, 0);
  EXPECT_EQ(module.GetPlugEnumList(in, "a,b"), "a,b");
  EXPECT_EQ(module.GetPlugEnumList(in, "{AUTO}"), "<none>") << "its spare has no line";
  PlugAt(module, 2).SetLineCount(1);
  module.AddPlug(std::make_unique<FakePlug>(nullptr, 2, ""));
  PlugAt(module, 3).SetLineCount(2);
  EXPECT_EQ(module.GetPlugEnumList(in, "{AUTO}"), "Spare,Spare");
}

TEST_F(CugTest, SpareThatLosesItsLastLineIsRemoved) {
  FakeContainer parent;
  auto* module = new CUG(&TestType(kSparePlugType));
  parent.Adopt(module);
  FakePlug& spare = PlugAt(*module, 2);
  spare.SetLineCount(1);
  module->OnLineRemoved(&spare);
  EXPECT_EQ(module->GetPlugCount(), 4) << "it still has a line";
  spare.SetLineCount(0);
  module->OnLineRemoved(&spare);
  EXPECT_EQ(module->GetPlugCount(), 3);
  EXPECT_EQ(module->GetPlug("Spare"), nullptr);
  module->OnLineRemoved(module->GetPlug("In"));  // not auto-duplicating: kept
  EXPECT_EQ(module->GetPlugCount(), 3);
}

TEST_F(CugTest, RemovingAPlugRemovesItsTwinFromTheTwinsModule) {
  CUG inside(&TestType(kSparePlugType));
  CUG outside(&TestType(kSparePlugType));
  FakePlug& a = PlugAt(inside, 3);
  FakePlug& b = PlugAt(outside, 3);
  a.twin = &b;
  b.twin = &a;
  inside.RemovePlug(&a);
  EXPECT_EQ(inside.GetPlugCount(), 3);
  EXPECT_EQ(outside.GetPlugCount(), 3);
  EXPECT_EQ(outside.GetPlug("Out"), nullptr);
  FakePlug foreign(nullptr, 0, "");
  inside.RemovePlug(&foreign);  // not its plug: nothing
  EXPECT_EQ(inside.GetPlugCount(), 3);
}

TEST_F(CugTest, DestroyedModuleTakesItsPlugsTwinsAlong) {
  FakeContainer parent;
  auto* outside = new CUG(&TestType(kSparePlugType));
  parent.Adopt(outside);
  RecordingListener listener;
  parent.AddListener(&listener);
  {
    CUG inside(&TestType(kSparePlugType));
    PlugAt(inside, 3).twin = &PlugAt(*outside, 3);
    PlugAt(*outside, 3).twin = &PlugAt(inside, 3);
  }
  EXPECT_EQ(outside->GetPlugCount(), 3);
  EXPECT_EQ(outside->GetPlug("Out"), nullptr);
  EXPECT_EQ(listener.notices, (std::vector<Notice>{{&parent, 14, static_cast<CDocOb*>(outside)}}));
  parent.RemoveListener(&listener);
}

TEST_F(CugTest, AutomaticListsAreRebuiltWhenAPlugIsRenamed) {
  variable<short, ExtraData_enum> linkList;
  FakeContainer parent;
  auto* module = new CUG(&TestType(kAutoListType));
  parent.Adopt(module);
  FakePlug& choice = PlugAt(*module, 0);
  FakePlug& link = PlugAt(*module, 1);
  PlugAt(*module, 2).SetLineCount(1);
  link.feature = &linkList;
  RecordingListener listener;
  parent.AddListener(&listener);
  module->OnPlugRenamed(&PlugAt(*module, 2));
  EXPECT_EQ(listener.notices, (std::vector<Notice>{{&parent, 14, static_cast<CDocOb*>(module)}}));
  EXPECT_EQ(choice.notices, (std::vector<std::pair<CPlug2*, int>>{{&choice, 27}})) << "a list plug is told code 27";
  EXPECT_EQ(linkList.GetExtraData().list, "Spare") << "a GUI link's feature takes the list";
  EXPECT_TRUE(PlugAt(*module, 2).notices.empty()) << "a text plug has no list";
  parent.RemoveListener(&listener);
}

TEST_F(CugTest, DeleteRemovesTheLinesOfEveryPlug) {
  FakeContainer parent;
  auto* module = new CUG(&TestType(kThreePlugType));
  parent.Adopt(module);
  std::vector<FakePlug*> plugs;
  for (int i = 0; i < module->GetPlugCount(); ++i) {
    plugs.push_back(&PlugAt(*module, i));
    plugs.back()->SetLineCount(1);
  }
  struct LineCounter : Notifiable {
    explicit LineCounter(std::vector<FakePlug*> plugs) : plugs(std::move(plugs)) {}
    void OnNotify(Notifier* source, int code, void*) override {
      // The lines are gone before the module is.
      if (code == notify_code::kRemoved) {
        linesLeft = 0;
        for (FakePlug* plug : plugs) linesLeft += plug->GetLineCount();
        source->RemoveListener(this);
      }
    }
    std::vector<FakePlug*> plugs;
    int linesLeft = -1;
  } counter(plugs);
  module->AddListener(&counter);
  module->Delete();
  EXPECT_EQ(counter.linesLeft, 0);
  EXPECT_TRUE(parent.children.empty());
}

TEST_F(CugTest, DestructionTellsRemovedOnceToAListenerThatStays) {
  RecordingListener stays;  // never removes itself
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
  module.OnLoaded();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PlugAt(module, i).loaded, 1);
}

TEST_F(CugTest, VisualsByTheTypesViewFlags) {
  RecordingVisualFactory visuals;
  CUG structureOnly(&TestType(kThreePlugType));  // 0x100
  CUG both(&TestType(kProgramType));             // 0x180
  CUG withoutType;
  for (CUG* module : {&structureOnly, &both, &withoutType}) {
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
  CVisualOb& AsVisual() override { std::abort(); }
  void AddBlankLabel() override { added.push_back("blank"); }
  Notifiable& AddTitleLabel(CUG&, const ModuleTitleStyle& titleStyle) override {
    added.push_back("title");
    style = titleStyle;
    return label;
  }
  void AddChild(CVisualOb*) override { added.push_back("child"); }

  std::vector<std::string> added;
  ModuleTitleStyle style;
  RecordingListener label;

 private:
  int m_viewKind;
};

TEST_F(CugTest, BuildVisualAddsTitleAndShownPlugs) {
  RecordingVisualFactory visuals;
  CUG module(&TestType(kThreePlugType));
  PlugAt(module, 1).shown = false;
  module.SetSelected(true, false);
  FakeFrame structure(view_kind::kStructure);
  module.BuildVisual(structure);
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
  module.RemoveListener(&structure.label);
  module.RemoveListener(&panel.label);
}

TEST_F(CugTest, TypeMissingKeepsPlugsAndAnswersItsDeclarations) {
  CUG module;  // as a class record makes it, before an archive names an unknown type
  module.AddPlug(std::make_unique<FakePlug>(nullptr, 4, "kept"));
  const FakePlug& plug = PlugAt(module, 0);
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
  typed.AddPlug(std::make_unique<FakePlug>(nullptr, 99, ""));
  EXPECT_EQ(PlugAt(typed, 3).GetName(), "");
  EXPECT_FALSE(typed.IsDisabled());
}

}  // namespace
}  // namespace document_test
