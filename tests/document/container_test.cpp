// The container: its children, programs, options, parameters and walks.

#include "document/container.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/doc_iterators.h"
#include "document/document_fakes.h"
#include "document/line.h"
#include "document/plug_feature.h"
#include "registry/module_info.h"
#include "registry/module_registry.h"

namespace document_test {
namespace {

// Builds live containers, drives them through their public calls and compares the outcome with
// literal values. Most tests start from a container made by name, which already holds an IO
// module, so expected child counts and walk orders include it. Options are switched through
// feature plugs, and NestedPatch puts one container inside another for the walk, program and copy
// tests. Raw pointers to added objects stay owned by their container. The name lists mark an
// output parameter with " out", so a plain name in an expected list also says that the parameter
// is an input.
std::vector<std::string> Names(const std::vector<generic_parameter*>& parameters) {
  std::vector<std::string> names;
  for (const generic_parameter* parameter : parameters) names.push_back(parameter->GetName() + (parameter->IsOutput() ? " out" : ""));
  return names;
}

// Sets an option as the user does: through its feature plug.
void SetOption(CContainer& container, const char* name, bool on) { container.GetPlug(name)->SetValueText(on ? "1" : "0"); }

TEST(ContainerTest, MadeByNameHoldsItsIOModule) {
  const std::unique_ptr<CContainer> container = ContainerMadeByName();
  ASSERT_NE(container, nullptr);
  ASSERT_EQ(container->GetChildren().size(), 1u);
  const CDocOb& io = *container->GetChildren().front();
  EXPECT_EQ(io.GetModuleType()->GetUniqueName(), "IO Mod");
  EXPECT_EQ(io.GetViewRect(view_kind::kStructure), (Rect{20, 20, 40, 40}));
  // Asking for the IO module returns the child that is already there, so the address must match
  // the one taken from the child list.
  EXPECT_EQ(container->GetIOModule(), &io) << "found, not made again";
  // Program indices run from 0 to 127 while the default names count from 1, so index 0 reads
  // "Patch 1" and index 127 "Patch 128". An index outside that range throws and is not clamped,
  // unlike the current program.
  EXPECT_EQ(container->GetPatchName(0), "Patch 1");
  EXPECT_EQ(container->GetPatchName(127), "Patch 128");
  EXPECT_THROW(container->GetPatchName(128), std::invalid_argument);
  EXPECT_THROW(container->SetPatchName(-1, "x"), std::invalid_argument);
  for (const char* name : {"Controls on Panel", "Controls on Module", "Ignore Program Change"}) {
    ASSERT_NE(container->GetPlug(name), nullptr) << name;
    EXPECT_EQ(container->GetPlug(name)->GetValueText(), "0") << name;
  }
  EXPECT_NE(container->FindParameter("Program", false), nullptr);
  EXPECT_NE(container->FindParameter("Skin", false), nullptr);
}

// The expected order follows from the insertion rule: a goes before io, the line goes to the end,
// then b goes before a, which gives b, a, io, line.
TEST(ContainerTest, ModulesGoToTheFrontAndLinesToTheEnd) {
  const std::unique_ptr<CContainer> container = ContainerMadeByName();
  CContainer& c = *container;
  CDocOb& io = *c.GetChildren().front();
  CDocOb& a = c.AddObject(std::make_unique<CUG>(&TestType(kThreePlugType)));
  // One module is enough to make a line here, because its output is connected to its own input.
  CLine2* const line = c.Connect(static_cast<CUG&>(a).GetPlug("Out"), static_cast<CUG&>(a).GetPlug("Signal In"));
  CDocOb& b = c.AddObject(std::make_unique<CUG>(&TestType(kThreePlugType)));
  std::vector<const CDocOb*> order;
  for (const auto& child : c.GetChildren()) order.push_back(child.get());
  EXPECT_EQ(order, (std::vector<const CDocOb*>{&b, &a, &io, line}));
  EXPECT_EQ(b.GetParent(), &c);
  std::vector<CUG*> modules;
  // The loop has no step of its own: GetNextModule moves the position on, and a negative position
  // ends the walk.
  for (int position = c.GetFirstModulePosition(); position >= 0;) modules.push_back(c.GetNextModule(position));
  EXPECT_EQ(modules, c.Modules());
  EXPECT_EQ(modules.size(), 3u) << "the line is no module";
}

TEST(ContainerTest, AddAndRemoveTellTheirListeners) {
  FakeDocument document;
  const std::unique_ptr<CContainer> container = ContainerMadeByName();
  container->SetDocument(&document);
  RecordingListener listener;
  container->AddListener(&listener);
  CDocOb& a = container->AddObject(std::make_unique<CUG>(&TestType(kThreePlugType)));
  // The container is the sender and the new child is the value, so a listener learns which object
  // arrived.
  EXPECT_EQ(listener.notices, (std::vector<Notice>{{container.get(), 17, &a}}));
  RecordingListener childListener;
  a.AddListener(&childListener);
  // Removal detaches the child without deleting it, so the reference stays valid and the child
  // itself sends the notice. The owner declared below is destroyed before childListener, which is
  // still registered with the child.
  container->RemoveObject(&a);
  EXPECT_EQ(childListener.notices, (std::vector<Notice>{{&a, 16, nullptr}}));
  std::unique_ptr<CDocOb> owned(&a);  // the caller owns it now
  EXPECT_EQ(container->GetChildren().size(), 1u);
  container->RemoveListener(&listener);
}

TEST(ContainerTest, CollectParametersPutsInputsFirstEachByName) {
  const std::unique_ptr<CContainer> container = ContainerMadeByName();
  auto* c = new TestControl("c", 4, true);
  auto* a2 = new TestControl("a", 3);
  auto* a1 = new TestControl("a", 2);
  auto* b = new TestControl("b", 1);
  // Added last first, so that the child order is b, a1, a2, c.
  for (TestControl* control : {c, a2, a1, b}) container->AddObject(std::unique_ptr<CDocOb>(control));
  // The list holds only the four controls: neither the IO module nor the container's own "Program"
  // and "Skin" parameters appear. The two controls that share the name "a" come out with a1 ahead
  // of a2, as they stand in the child order.
  const std::vector<generic_parameter*> parameters = container->CollectParameters();
  EXPECT_EQ(parameters, (std::vector<generic_parameter*>{a1, a2, b, c}));
}

// m1, c (holding m2) and m3, in child order.
struct NestedPatch {
  // Children go to the front, so they are added in reverse: m3, then inner, then m1. Each
  // container's IO module was there first and therefore ends up behind them.
  NestedPatch() {
    outer = ContainerMadeByName();
    m3 = new TestControl("m3", 3);
    outer->AddObject(std::unique_ptr<CDocOb>(m3));
    // Ownership is released so that the typed pointer can be kept while the outer container takes
    // the object over on the next line.
    inner = ContainerMadeByName().release();
    outer->AddObject(std::unique_ptr<CDocOb>(inner));
    m1 = new TestControl("m1", 1);
    outer->AddObject(std::unique_ptr<CDocOb>(m1));
    m2 = new TestControl("m2", 2);
    inner->AddObject(std::unique_ptr<CDocOb>(m2));
  }
  // Lists the names in the order in which the recursive iterator visits them, a container before
  // its contents.
  std::vector<std::string> Walk() const {
    std::vector<std::string> names;
    it_imbedded_doc_ob_recursive walk(*outer);
    for (walk.First(); !walk.IsDone(); walk.Next()) names.push_back(walk.CurrentItem()->GetName());
    return names;
  }
  // Owns the whole tree, so the raw pointers below are valid only as long as this container keeps
  // its children.
  std::unique_ptr<CContainer> outer;
  CContainer* inner = nullptr;
  TestControl* m1 = nullptr;
  TestControl* m2 = nullptr;
  TestControl* m3 = nullptr;
};

TEST(ContainerTest, RecursiveWalkEntersContainersThatFollowProgramChanges) {
  NestedPatch patch;
  patch.inner->SetName("c");
  // The first "IO Mod" belongs to the inner container and follows m2; the second is the outer
  // one's and comes last.
  EXPECT_EQ(patch.Walk(), (std::vector<std::string>{"m1", "c", "m2", "IO Mod", "m3", "IO Mod"}));
  EXPECT_EQ(Names(patch.outer->CollectParameters()), (std::vector<std::string>{"m1", "m2", "m3"}));
  SetOption(*patch.inner, "Ignore Program Change", true);
  EXPECT_TRUE(patch.inner->IgnoresProgramChange());
  // With the option on, the inner container is still visited as a child, but its m2 and IO module
  // are left out. The collected parameters lose m2 in the same way.
  EXPECT_EQ(patch.Walk(), (std::vector<std::string>{"m1", "c", "m3", "IO Mod"}));
  EXPECT_EQ(Names(patch.outer->CollectParameters()), (std::vector<std::string>{"m1", "m3"}));

  // The parameter iterator walks the children's parameters, then the container's own.
  std::vector<std::string> names;
  const std::unique_ptr<GenericIterator<generic_parameter>> it = patch.outer->NewParameterIterator();
  for (it->First(); !it->IsDone(); it->Next()) names.push_back(it->CurrentItem()->GetName());
  // Guards the two index reads below, and asks for at least one parameter of the container's own
  // after m1 and m3.
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[0], "m1");
  EXPECT_EQ(names[1], "m3");
}

TEST(ContainerTest, EmptySubContainerIsPassedOver) {
  // Constructed directly and not by name, so no IO module is made and the middle container really
  // is empty. The walk has to go from it straight on to its next sibling.
  const std::unique_ptr<CContainer> outer(new CContainer(ModuleRegistry::Instance().GetModuleInfo("Container")));
  outer->AddObject(std::unique_ptr<CDocOb>(new TestControl("last", 1)));
  outer->AddObject(std::make_unique<CContainer>(ModuleRegistry::Instance().GetModuleInfo("Container")));
  outer->AddObject(std::unique_ptr<CDocOb>(new TestControl("first", 2)));
  std::vector<std::string> names;
  it_imbedded_doc_ob_recursive walk(*outer);
  for (walk.First(); !walk.IsDone(); walk.Next()) names.push_back(walk.CurrentItem()->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"first", "Container", "last"}));
}

TEST(ContainerTest, ProgramChangesAreBoundedAndPassedOn) {
  NestedPatch patch;
  RecordingListener listener;
  patch.outer->AddListener(&listener);
  patch.outer->SetCurrentProgram(5);
  EXPECT_EQ(patch.outer->GetCurrentProgram(), 5);
  EXPECT_EQ(patch.inner->GetCurrentProgram(), 5) << "a sub-container follows";
  // Both containers carry the same nonzero stamp after one call, which ties the inner change to
  // the outer choice.
  EXPECT_NE(patch.outer->GetProgramChoiceStamp(), 0u);
  EXPECT_EQ(patch.inner->GetProgramChoiceStamp(), patch.outer->GetProgramChoiceStamp()) << "as part of one choice";
  ASSERT_EQ(listener.notices.size(), 1u);
  EXPECT_EQ(listener.notices[0].code, 28);
  patch.outer->SetCurrentProgram(5);
  EXPECT_EQ(listener.notices.size(), 1u) << "the same program tells nobody";
  // Out-of-range programs are clamped to 0 to 127 and do not throw: 200 becomes 127 and -3 becomes
  // 0. The last pair leaves both containers at 127, which the check after the option change relies
  // on.
  for (const auto& [asked, bounded] : std::vector<std::pair<int, int>>{{200, 127}, {-3, 0}, {127, 127}}) {
    patch.outer->SetCurrentProgram(asked);
    EXPECT_EQ(patch.outer->GetCurrentProgram(), bounded) << asked;
  }
  SetOption(*patch.inner, "Ignore Program Change", true);
  patch.outer->SetCurrentProgram(9);
  EXPECT_EQ(patch.inner->GetCurrentProgram(), 127) << "it ignores program changes";
  // The outer program is 9 at this point, so reading 127 afterwards shows that the text "300" was
  // both applied and clamped.
  patch.outer->FindParameter("Program", false)->SetValueText("300");
  EXPECT_EQ(patch.outer->GetCurrentProgram(), 127) << "the host's value is bounded too";
  patch.outer->RemoveListener(&listener);
}

TEST(ContainerTest, ProgramNamesAndCopies) {
  const std::unique_ptr<CContainer> container = ContainerMadeByName();
  auto* control = new TestControl("x", 1);
  container->AddObject(std::unique_ptr<CDocOb>(control));
  container->SetCurrentProgram(2);
  container->SetProgramName("Lead");
  EXPECT_EQ(container->GetPatchName(2), "Lead");
  control->SetValueText("v");
  // Both ends of the range are included. Copies are numbered from 1 by their place in the range,
  // so program 5 gets "(Copy 1)" and program 7 "(Copy 3)", while program 8 keeps its default name.
  container->CopyPatchToRange(5, 7);
  EXPECT_EQ(container->GetPatchName(5), "(Copy 1) Lead");
  EXPECT_EQ(container->GetPatchName(7), "(Copy 3) Lead");
  EXPECT_EQ(container->GetPatchName(8), "Patch 9");
  EXPECT_EQ(control->values[6], "v");
  // A range is refused when its end lies past the last program, even though its start is valid.
  EXPECT_THROW(container->CopyPatchToRange(127, 128), std::invalid_argument);
}

// Every per-program parameter of the chunks is copied, those in a sub-container too.
TEST(ContainerTest, CopyingAProgramReachesTheControlsOfSubContainers) {
  NestedPatch patch;
  // The inner container follows to program 2, so the texts set next on m1 and m2 both belong to
  // the program that is copied.
  patch.outer->SetCurrentProgram(2);
  for (TestControl* control : {patch.m1, patch.m2}) control->SetValueText(control->GetName() + " of 2");
  patch.outer->CopyPatchToRange(6, 6);
  EXPECT_EQ(patch.m1->values[6], "m1 of 2");
  EXPECT_EQ(patch.m2->values[6], "m2 of 2");
}

TEST(ContainerTest, HasPatchSelectStopsAtAContainerThatIgnoresProgramChanges) {
  NestedPatch patch;
  EXPECT_FALSE(patch.inner->HasPatchSelect());
  EXPECT_FALSE(patch.outer->HasPatchSelectChild());
}

TEST(ContainerTest, OptionsAreFeaturesOfTheContainer) {
  FakeDocument document;
  FakeContainer parent;
  parent.SetDocument(&document);
  // The parent takes over the released object, and the cast gets the container type back from the
  // reference that Adopt returns.
  auto* container = dynamic_cast<CContainer*>(&parent.Adopt(CDocOb::CreateByName("Container").release()));
  RecordingListener listener;
  parent.AddListener(&listener);
  SetOption(*container, "Controls on Panel", true);
  EXPECT_TRUE(container->ControlsOnPanel());
  // The parent sends the notice and names the changed container as its value, so a listener on the
  // parent need not register with each child.
  EXPECT_EQ(listener.notices, (std::vector<Notice>{{&parent, 7, static_cast<CDocOb*>(container)}}));
  // Set only now, so that the single restart counted below comes from the "Ignore Program Change"
  // option and not from the panel option before it.
  document.application.engineRunning = true;
  SetOption(*container, "Ignore Program Change", true);
  EXPECT_EQ(document.application.restarts, 1);
  FeatureInfo info;
  // Feature indices start at 0 and this is the last of the three options, so index 3 reports
  // false. The plug's flags are the feature's 0x2000 with 0x400 added.
  ASSERT_TRUE(container->GetFeature(2, info));
  EXPECT_EQ(info.name, "Ignore Program Change");
  EXPECT_EQ(info.dataType, 4);
  EXPECT_EQ(info.flags, 0x2000);
  EXPECT_FALSE(container->GetFeature(3, info));
  EXPECT_EQ(container->GetPlug("Ignore Program Change")->GetFlags(), 0x2400) << "a feature link";
  // CreateVisual is not handed this recorder, so it has to exist before the calls whose visuals it
  // records.
  RecordingVisualFactory visuals;
  EXPECT_EQ(container->CreateVisual(view_kind::kPanel), nullptr);
  EXPECT_TRUE(visuals.made.empty()) << "no frame of its own while it ignores program changes";
  SetOption(*container, "Ignore Program Change", false);
  container->CreateVisual(view_kind::kPanel);
  EXPECT_EQ(visuals.made.size(), 1u);
  parent.RemoveListener(&listener);
}

TEST(ContainerTest, WindowsAndRectangles) {
  FakeDocument document;
  const std::unique_ptr<CContainer> container = ContainerMadeByName();
  container->SetDocument(&document);
  EXPECT_EQ(container->GetWindowRect(view_kind::kPanel), (Rect{30, 30, 530, 330}));
  EXPECT_EQ(container->GetWindowRect(view_kind::kStructure), (Rect{0, 0, 500, 400}));
  // Only the panel has a rectangle of its own; one set for the properties view is read back
  // through the structure view.
  container->SetWindowRect(view_kind::kProperties, {1, 2, 3, 4});
  EXPECT_EQ(container->GetWindowRect(view_kind::kStructure), (Rect{1, 2, 3, 4})) << "any other kind is the structure's";
  EXPECT_TRUE(document.modified);
  container->SetWindowScroll(view_kind::kPanel, {7, 8});
  EXPECT_EQ(container->GetWindowScroll(view_kind::kPanel), (Point{7, 8}));
  EXPECT_EQ(container->GetWindowScroll(view_kind::kProperties), Point{});
  RecordingListener listener;
  container->AddListener(&listener);
  container->SetViewRect(view_kind::kPanel, {0, 0, 9, 9});
  container->SetViewRect(view_kind::kPanel, {0, 0, 9, 9});
  // Setting the same rectangle twice yields a single notice, so an unchanged rectangle is not
  // announced.
  EXPECT_EQ(listener.notices, (std::vector<Notice>{{container.get(), 35, NotifyValue(128)}}));
  container->RemoveListener(&listener);
  container->Open();
  // Opening goes through the document, which records the request together with the container's
  // name.
  EXPECT_EQ(document.windows, (std::vector<OpenedWindow>{{container.get(), 256, "Container", -1}}));
}

}  // namespace
}  // namespace document_test
