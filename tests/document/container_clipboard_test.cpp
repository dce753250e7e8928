// Copy and paste between containers: placement, the lines at the selection's edge, spares, the
// IO module's refusal, the mark of the container being copied, and failures that leave
// everything as it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "document/container.h"
#include "document/document_fakes.h"
#include "document/line.h"
#include "document/plug.h"
#include "platform/archive/archive.h"
#include "platform/os/messages.h"
#include "platform/os/random.h"
#include "registry/clipboard_file.h"

namespace document_test {
namespace {

using platform::archive::Archive;
using platform::archive::ArchiveException;

// Stored as "ClipboardProbe": a module that notes, while it is written, whether this thread
// and another one see a copy in progress, and that can fail to be written.
class ProbeModule : public CUG {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  // Built on the three-plug test type, so that Connect finds the plugs "Signal In" and "Out" on
  // it.
  ProbeModule() : CUG(&TestType(kThreePlugType)) {}
  // Gives the archive the probe's own record, so it is stored as "ClipboardProbe" and read back as
  // this class, not as a plain CUG.
  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  void Serialize(Archive& ar) override {
    if (ar.IsStoring()) {
      copyingHere = CContainer::IsCopyingSelection();
      // Joined at once, so the other thread asks while this one is still in the middle of the
      // copy.
      std::thread other([this] { copyingElsewhere = CContainer::IsCopyingSelection(); });
      other.join();
      // Thrown before the base class writes anything, so the copy breaks off with this module
      // unfinished.
      if (failStore) throw std::runtime_error("probe store");
    }
    CUG::Serialize(ar);
  }

  bool failStore = false;
  bool copyingHere = false;
  // Both flags start at the opposite of what the test expects, so a probe that is never written
  // fails it.
  bool copyingElsewhere = true;
};

const platform::archive::ClassRecord ProbeModule::kClassRecord =
    platform::archive::ClassRecord::For<ProbeModule>("ClipboardProbe", 1);

// The container puts a new module before the earlier ones, so adding "A" and then "B" gives the
// order B, A. Several expected lists below rely on that.
CUG& AddModule(CContainer& container, const std::string& title, const char* type = kThreePlugType) {
  auto& module = static_cast<CUG&>(container.AddObject(std::make_unique<CUG>(&TestType(type))));
  module.SetName(title);
  return module;
}

// Joins the output of one module to the input of the other. The result is dereferenced unchecked,
// so both modules need these plugs and the connection must be accepted.
CLine2& Connect(CUG& from, CUG& to) { return *from.GetPlug("Out")->ConnectTo(to.GetPlug("Signal In")); }

std::vector<std::string> ChildNames(const CContainer& container) {
  std::vector<std::string> names;
  for (const auto& child : container.GetChildren()) names.push_back(child->GetName());
  return names;
}

// Finds the first module with the title, or null. Of two with the same title it gives the one
// nearer the front, which is the newer.
CUG* Module(const CContainer& container, const std::string& title) {
  for (CUG* module : container.Modules()) {
    if (module->GetName() == title) return module;
  }
  return nullptr;
}

std::vector<CLine2*> Lines(const CContainer& container) {
  std::vector<CLine2*> lines;
  for (const auto& child : container.GetChildren()) {
    if (auto* line = dynamic_cast<CLine2*>(child.get())) lines.push_back(line);
  }
  return lines;
}

std::vector<std::uint8_t> Clipboard() { return ClipboardFile::Instance().Contents(); }

// An object keeps a separate rectangle for each kind of view, so the kind has to match the one
// pasted into.
Point TopLeft(const CDocOb& object, int viewKind) {
  const Rect rect = object.GetViewRect(viewKind);
  return {rect.left, rect.top};
}

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    // The clipboard is one instance for the whole process, so what an earlier test copied would
    // still be there.
    ClipboardFile::Instance().Replace({});
    platform::os::ClearCapturedMessages();
  }
  // Selects the modules of the source by title and copies them.
  void Copy(std::initializer_list<const char*> titles) {
    // Passing false as the second argument keeps what is already selected, so the titles add up to
    // one selection.
    for (const char* title : titles) Module(*source, title)->SetSelected(true, false);
    ASSERT_TRUE(source->CopySelection());
  }

  std::unique_ptr<CContainer> source = ContainerMadeByName();
  std::unique_ptr<CContainer> target = ContainerMadeByName();
};

// The corners (10,10) and (30,50) have the mean (20,30). Pasting at (100,100) moves both by
// (80,70), to (90,80) and (110,120), so their distance from each other is kept.
TEST_F(ClipboardTest, PanelTargetTakesTheMeanTopLeftCorner) {
  for (const Rect rect : {Rect{10, 10, 20, 20}, Rect{30, 50, 40, 60}}) {
    CDocOb& inner = source->AddObject(CDocOb::CreateByName("Container"));
    inner.SetName("at " + std::to_string(rect.left));
    inner.SetViewRect(view_kind::kPanel, rect);
  }
  Copy({"at 10", "at 30"});
  target->Paste(100, 100, view_kind::kPanel);
  EXPECT_EQ(TopLeft(*Module(*target, "at 10"), view_kind::kPanel), (Point{90, 80}));
  EXPECT_EQ(TopLeft(*Module(*target, "at 30"), view_kind::kPanel), (Point{110, 120}));
}

TEST_F(ClipboardTest, SeededGeneratorPlacesNearTheMiddleOfEachWindow) {
  platform::os::Srand(1);
  EXPECT_EQ(target->NewObjectPosition(view_kind::kStructure), (Point{252, 196}));
  // Takes the next numbers of the same random sequence, so swapping these two checks would change
  // both results.
  EXPECT_EQ(target->NewObjectPosition(view_kind::kPanel), (Point{257, 147}));

  AddModule(*source, "first").MoveTo(0, 0, view_kind::kStructure);
  AddModule(*source, "second").MoveTo(100, 40, view_kind::kStructure);
  Copy({"first", "second"});
  // Seeding again makes the paste draw the position (252,196) seen above.
  platform::os::Srand(1);
  // With -1, -1 the container picks the place itself. The corners (0,0) and (100,40) have the mean
  // (50,20), so the shift is (202,176).
  target->Paste(-1, -1, view_kind::kStructure);
  EXPECT_EQ(TopLeft(*Module(*target, "first"), view_kind::kStructure), (Point{202, 176}));
  EXPECT_EQ(TopLeft(*Module(*target, "second"), view_kind::kStructure), (Point{302, 216}));
}

TEST_F(ClipboardTest, PastedObjectsFollowTheCopiedOrderSelectedAndAnnounced) {
  CUG& a = AddModule(*source, "A");
  CUG& b = AddModule(*source, "B");
  Connect(a, b);
  // Modules go to the front and lines to the end, with the IO module between them.
  ASSERT_EQ(ChildNames(*source), (std::vector<std::string>{"B", "A", "IO Mod", "Line"}));
  Copy({"A", "B"});
  // Selected beforehand, so the check below can show that pasting drops the old selection.
  target->GetIOModule()->SetSelected(true, false);
  RecordingListener listener;
  target->AddListener(&listener);

  target->Paste(-1, -1, view_kind::kStructure);
  // The order of the modules turns round: "B" is read first, then "A" is put in front of it.
  EXPECT_EQ(ChildNames(*target), (std::vector<std::string>{"A", "B", "IO Mod", "Line"}));
  EXPECT_FALSE(target->GetIOModule()->IsSelected()) << "deselected first";
  std::vector<CDocOb*> announced;
  for (const Notice& notice : listener.notices) {
    if (notice.code == notify_code::kObjectsArrived) announced.push_back(static_cast<CDocOb*>(notice.extra));
  }
  ASSERT_EQ(announced.size(), 3u);
  for (CDocOb* object : announced) EXPECT_TRUE(object->IsSelected()) << object->GetName();
  const CLine2* line = Lines(*target).at(0);
  // Notices come in the order of the clipboard, B, A and then the line, not in the order the
  // children end up in.
  EXPECT_EQ(announced, (std::vector<CDocOb*>{Module(*target, "B"), Module(*target, "A"), Lines(*target).at(0)}));
  // The pasted line has to join the pasted plugs; a line still tied to the source would cross from
  // one container to another.
  EXPECT_EQ(line->GetFromPlug(), Module(*target, "A")->GetPlug("Out"));
  EXPECT_EQ(line->GetToPlug(), Module(*target, "B")->GetPlug("Signal In"));
  EXPECT_EQ(line->GetParent(), target.get());
  // The listener lives on the stack of this test, while the target outlives the test body, so it
  // has to be taken off first.
  target->RemoveListener(&listener);
}

TEST_F(ClipboardTest, LinesAtTheSelectionsEdgeStayBehind) {
  CUG& a = AddModule(*source, "A");
  CUG& b = AddModule(*source, "B");
  CUG& c = AddModule(*source, "C");
  Connect(a, b);
  // This line leaves the selection, since "C" isn't copied. The line from "A" to "B" lies wholly
  // inside.
  CLine2& toC = Connect(b, c);
  Copy({"A", "B"});
  const std::vector<std::uint8_t> copied = Clipboard();

  // The same patch without C writes the same bytes.
  const std::unique_ptr<CContainer> withoutC = ContainerMadeByName();
  // Built in the same order as the source, because the two clipboards are compared byte by byte.
  CUG& a2 = AddModule(*withoutC, "A");
  CUG& b2 = AddModule(*withoutC, "B");
  Connect(a2, b2);
  a2.SetSelected(true, false);
  b2.SetSelected(true, false);
  ASSERT_TRUE(withoutC->CopySelection());
  EXPECT_EQ(Clipboard(), copied);

  target->Paste(-1, -1, view_kind::kStructure);
  EXPECT_EQ(ChildNames(*target), (std::vector<std::string>{"A", "B", "IO Mod", "Line"}));
  // The pasted plug must not remember a line that stayed behind.
  EXPECT_EQ(Module(*target, "B")->GetPlug("Out")->GetLineCount(), 0);
  EXPECT_EQ(c.GetParent(), source.get());
  // Copying leaves the source connected: both ends still hold the very same line object.
  EXPECT_EQ(c.GetPlug("Signal In")->GetLines(), (std::vector<CLine2*>{&toC}));
  EXPECT_EQ(b.GetPlug("Out")->GetLines(), (std::vector<CLine2*>{&toC}));
}

TEST_F(ClipboardTest, PastedLineNeedsBothEndsAmongThePastedPlugs) {
  // Clipboard bytes as a copy that writes every line of each plug would leave them: "B" with
  // its line to "C", and that line itself, but not "C".
  CUG& b = AddModule(*source, "B");
  CLine2& toC = Connect(b, AddModule(*source, "C"));
  Archive ar = Archive::Storing();
  // The clipboard starts with the number of objects, then the objects themselves follow.
  ar.Write<std::uint32_t>(2);
  ar.WriteObject(&b);
  ar.WriteObject(&toC);
  ClipboardFile::Instance().Replace(ar.TakeBytes());

  target->Paste(-1, -1, view_kind::kStructure);
  EXPECT_EQ(ChildNames(*target), (std::vector<std::string>{"B", "IO Mod"}));
  // Dropping the line isn't enough: the plug was stored with it and has to let go of it as well.
  EXPECT_EQ(Module(*target, "B")->GetPlug("Out")->GetLineCount(), 0);
}

// A module of this type keeps one free spare as its last plug but one, and connecting it makes a
// new one appear there. The source ends up with the spares "first" and "second" in use and "third"
// free. Their partners aren't copied, so in the pasted module all three would be free, and only
// the last may stay.
TEST_F(ClipboardTest, OfThePastedFreeSparesOnlyTheLastRemains) {
  CUG& spares = AddModule(*source, "spares", kSparePlugType);
  for (const char* value : {"first", "second"}) {
    CPlug2* const free = spares.GetPlugAt(spares.GetPlugCount() - 2);
    // Fails if the last plug but one isn't the free spare, which the next two steps take for
    // granted.
    ASSERT_TRUE(free->IsUnconnectedSpare());
    free->SetValue(value);
    ASSERT_NE(free->ConnectTo(AddModule(*source, value, kSparePlugType).GetPlug("Out")), nullptr);
  }
  spares.GetPlugAt(spares.GetPlugCount() - 2)->SetValue("third");
  Copy({"spares"});

  target->Paste(-1, -1, view_kind::kStructure);
  std::vector<std::string> values;
  for (const auto& plug : Module(*target, "spares")->GetPlugs()) {
    if (plug->GetName() == "Spare") values.push_back(plug->GetValue());
  }
  EXPECT_EQ(values, (std::vector<std::string>{"third"}));
}

TEST_F(ClipboardTest, SelectedIOModuleRefusesTheCopy) {
  AddModule(*source, "A").SetSelected(true, false);
  // A successful copy first puts known bytes on the clipboard, so the refusal can be seen to leave
  // them alone.
  ASSERT_TRUE(source->CopySelection());
  const std::vector<std::uint8_t> before = Clipboard();
  platform::os::ClearCapturedMessages();

  // "A" is still selected, so one IO module is enough to refuse the whole selection.
  source->GetIOModule()->SetSelected(true, false);
  EXPECT_FALSE(source->CopySelection());
  EXPECT_EQ(platform::os::CapturedMessages(),
            (std::vector<platform::os::Message>{
                {"Can't Copy (or Cut) an 'IO Module'. Please un-select it and try again",
                 platform::os::MessageIcon::exclamation}}));
  EXPECT_EQ(Clipboard(), before);
}

TEST_F(ClipboardTest, SelectionOfTheCopiedContainerEndsAtItsWall) {
  // The copied container is itself selected in its parent: without the mark, everything in it
  // would count as selected.
  const std::unique_ptr<CContainer> parent = ContainerMadeByName();
  auto& inner = static_cast<CContainer&>(parent->AddObject(CDocOb::CreateByName("Container")));
  // From here on everything inside counts as selected through its parent. Only the mark set during
  // the copy stops the search at this container.
  inner.SetSelected(true, false);
  CUG& a = AddModule(inner, "A");
  auto* probe = new ProbeModule;
  inner.AddObject(std::unique_ptr<CDocOb>(probe));
  probe->SetName("probe");
  Connect(a, *probe);
  // The probe alone is chosen, so "A" and the line between them have to stay out of the copy.
  probe->SetSelected(true, false);

  ASSERT_TRUE(inner.CopySelection());
  // These flags were noted from inside Serialize, the only moment at which the mark can be seen.
  EXPECT_TRUE(probe->copyingHere);
  EXPECT_FALSE(probe->copyingElsewhere) << "the mark belongs to the copying thread";
  EXPECT_FALSE(CContainer::IsCopyingSelection());
  EXPECT_TRUE(inner.IsInSelection()) << "only while the copy lasts";
  EXPECT_EQ(probe->GetParent(), &inner);

  target->Paste(-1, -1, view_kind::kStructure);
  EXPECT_EQ(ChildNames(*target), (std::vector<std::string>{"probe", "IO Mod"}));
  // A line here would mean that "A" had counted as selected during the copy.
  EXPECT_EQ(Module(*target, "probe")->GetPlug("Signal In")->GetLineCount(), 0);
}

TEST_F(ClipboardTest, FailedCopyLeavesEverythingAsItWas) {
  AddModule(*source, "A").SetSelected(true, false);
  ASSERT_TRUE(source->CopySelection());
  const std::vector<std::uint8_t> before = Clipboard();

  // Owned by the container as soon as it is added; the raw pointer is kept to set the flag and to
  // ask for the selection later.
  auto* probe = new ProbeModule;
  source->AddObject(std::unique_ptr<CDocOb>(probe));
  probe->failStore = true;
  probe->SetSelected(true, false);
  // The exception has to reach the caller, and the checks after it cover what the copy may have
  // changed by then: clipboard, mark, parents and selection.
  EXPECT_THROW(source->CopySelection(), std::runtime_error);
  EXPECT_EQ(Clipboard(), before);
  EXPECT_FALSE(CContainer::IsCopyingSelection());
  for (const auto& child : source->GetChildren()) EXPECT_EQ(child->GetParent(), source.get()) << child->GetName();
  EXPECT_TRUE(probe->IsSelected());
  EXPECT_TRUE(Module(*source, "A")->IsSelected());
}

TEST_F(ClipboardTest, FailedPasteInsertsNothing) {
  CUG& a = AddModule(*source, "A");
  Connect(a, AddModule(*source, "B"));
  Copy({"A", "B"});
  std::vector<std::uint8_t> damaged = Clipboard();
  // Only the end is cut off. The count and the first object are still as they were written, so the
  // data looks valid at its start.
  damaged.resize(damaged.size() - 8);
  ClipboardFile::Instance().Replace(damaged);
  CDocOb& io = *target->GetIOModule();
  io.SetSelected(true, false);

  EXPECT_THROW(target->Paste(-1, -1, view_kind::kStructure), ArchiveException);
  // The IO module is the only child: nothing read before the failure may stay behind in the
  // target.
  ASSERT_EQ(target->GetChildren().size(), 1u);
  EXPECT_EQ(target->GetChildren().front().get(), &io);
  EXPECT_FALSE(io.IsSelected()) << "deselected before reading";
}

// SetUp has emptied the clipboard. The position given is valid, so the missing content is the only
// reason that nothing arrives.
TEST_F(ClipboardTest, EmptyClipboardOnlyDeselects) {
  target->GetIOModule()->SetSelected(true, false);
  target->Paste(10, 10, view_kind::kPanel);
  EXPECT_EQ(target->GetChildren().size(), 1u);
  EXPECT_FALSE(target->GetIOModule()->IsSelected());
}

TEST_F(ClipboardTest, CopyBesideItsOriginalKeepsTitlesPlugNamesAndValues) {
  // A sub-container whose spare carries a signal in to a module inside: the pass-through plugs
  // on both sides of its wall are named after that module's input.
  auto& inner = static_cast<CContainer&>(source->AddObject(CDocOb::CreateByName("Container")));
  inner.SetName("Voice");
  CUG& inside = AddModule(inner, "inside");
  inside.GetPlug("Signal In")->SetValue("2.5");
  inside.GetPlug("Mode")->SetValue("0");
  // Connecting the last plug of the IO module is what creates the pair of plugs through the wall.
  ASSERT_NE(inner.GetIOModule()->FindLastIoPlug()->ConnectTo(inside.GetPlug("Signal In")), nullptr);
  // The outer plug of the pair takes the name of the input inside, before any copying.
  ASSERT_NE(inner.GetPlug("Signal In"), nullptr);
  inner.SetSelected(true, false);
  ASSERT_TRUE(source->CopySelection());

  source->Paste(-1, -1, view_kind::kStructure);
  const std::vector<CUG*> modules = source->Modules();
  ASSERT_EQ(ChildNames(*source), (std::vector<std::string>{"Voice", "Voice", "IO Mod"}));
  // The copy was put in front of its original, so it is the first module. The shared title "Voice"
  // couldn't tell the two apart.
  auto* copy = dynamic_cast<CContainer*>(modules[0]);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, &inner);
  EXPECT_TRUE(copy->IsSelected());
  EXPECT_FALSE(inner.IsSelected());
  CPlug2* const wall = copy->GetPlug("Signal In");
  ASSERT_NE(wall, nullptr);
  ASSERT_NE(wall->GetTwin(), nullptr);
  // The twin is the plug on the other side of the wall, and both have to keep the name they took
  // over.
  EXPECT_EQ(wall->GetTwin()->GetName(), "Signal In");
  CUG* const copiedInside = Module(*copy, "inside");
  ASSERT_NE(copiedInside, nullptr);
  EXPECT_EQ(copiedInside->GetPlug("Signal In")->GetValue(), "2.5");
  EXPECT_EQ(copiedInside->GetPlug("Mode")->GetValue(), "0");
  // The inside of the copy is wired to its own module, not to the one in the original container.
  EXPECT_EQ(wall->GetTwin()->GetConnectedPlug(), copiedInside->GetPlug("Signal In"));
  EXPECT_EQ(copiedInside->GetParent(), copy);
}

}  // namespace
}  // namespace document_test
