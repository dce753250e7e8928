// A module read with a damaged plug list is matched to its type's declarations: what lies outside
// them, repeats a plain declaration's plug or does not fit it is dropped with its lines, and a
// declaration without a plug gets one; a line that crosses a container wall with another type
// than the wall carries is dropped too. The damaged lists are written by the store direction,
// which keeps every plug index as it is.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "document/container.h"
#include "document/document_version.h"
#include "document/document_fakes.h"
#include "document/line.h"
#include "document/plug_io.h"
#include "platform/os/messages.h"
#include "support/stored_and_read.h"

namespace document_test {
namespace {

using test_support::StoredAndRead;

CUG& Named(const CContainer& container, const std::string& name) {
  for (CUG* module : container.Modules()) {
    if (module->GetName() == name) return *module;
  }
  throw std::invalid_argument("no module " + name);
}

std::vector<int> Indexes(const CUG& module) {
  std::vector<int> indexes;
  for (const std::unique_ptr<CPlug2>& plug : module.GetPlugs()) indexes.push_back(plug->GetPlugIndex());
  return indexes;
}

std::vector<std::string> Shown() {
  std::vector<std::string> texts;
  for (const platform::os::Message& message : platform::os::CapturedMessages()) texts.push_back(message.text);
  return texts;
}

// How a project that was read is stored and read once more.
enum class ReadAgain { kAtItsVersion, kPasted, kFromCheckpoint };

std::unique_ptr<CContainer> ReadAgainAs(ReadAgain how, int version, CContainer& read) {
  switch (how) {
    case ReadAgain::kAtItsVersion: {
      const DocumentVersionScope scope(version);
      return StoredAndRead(read);
    }
    case ReadAgain::kPasted: {
      // The IO module stays behind, as it does on every copy.
      read.SelectAllExcept(true, read.GetIOModule());
      if (!read.CopySelection()) return nullptr;
      std::unique_ptr<CContainer> pasted = ContainerMadeByName();
      pasted->Paste(-1, -1, view_kind::kStructure);
      return pasted;
    }
    // An undo checkpoint stores the root at today's version and reads it back.
    case ReadAgain::kFromCheckpoint: return StoredAndRead(read);
  }
  return nullptr;
}

class PlugRepairTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::os::ClearCapturedMessages(); }

  // "Damaged" ("In", "Link", "Spare", "Out") also holds a repeat of "In" fed by a line, a plug
  // of no declaration, and a pass-through plug where "Out" belongs; "In" is fed by a line from a
  // list output, which no connection rule allows; "Old" lacks its "Mode".
  std::unique_ptr<CContainer> DamagedContainer() {
    std::unique_ptr<CContainer> container = ContainerMadeByName();
    auto* damaged = new CUG(&TestType(kSparePlugType));
    auto* old = new CUG(&TestType(kThreePlugType));
    auto* source = new CUG(&TestType(kSourceType));
    for (CUG* module : {damaged, old, source}) container->AddObject(std::unique_ptr<CDocOb>(module));
    damaged->SetName("Damaged");
    old->SetName("Old");
    source->SetName("Source");
    damaged->GetPlug("In")->SetValueText("kept");
    auto repeat = std::make_unique<CPlug2>(nullptr, 0, "repeat");
    CPlug2* const fed = repeat.get();
    damaged->AddPlug(std::move(repeat));
    EXPECT_NE(source->GetPlug("Text Out")->ConnectTo(fed), nullptr);
    EXPECT_NE(container->Connect(source->GetPlug("List Out"), damaged->GetPlug("In")), nullptr);
    damaged->AddPlug(std::make_unique<CPlug2>(nullptr, 40, "far"));
    damaged->RemovePlug(damaged->GetPlug("Out"));
    damaged->AddPlug(std::make_unique<CPlugIO2>(nullptr, 3, "Out"));
    old->RemovePlug(old->GetPlug("Mode"));
    return container;
  }
};

TEST_F(PlugRepairTest, DamagedListIsMatchedToTheDeclarations) {
  const std::unique_ptr<CContainer> read = StoredAndRead(*DamagedContainer());
  ASSERT_NE(read, nullptr);
  const CUG& damaged = Named(*read, "Damaged");
  EXPECT_EQ(Indexes(damaged), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(damaged.GetPlug("In")->GetValue(), "kept") << "the first plug of a declaration stays";
  EXPECT_EQ(dynamic_cast<const CPlugIO2*>(damaged.GetPlug("Out")), nullptr) << "made from the declaration";
  const CUG& old = Named(*read, "Old");
  EXPECT_EQ(Indexes(old), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(old.GetPlug("Mode")->GetValue(), "1") << "the declared default";

  // The line to the dropped repeat went with it, and the line from a list to a text plug too.
  EXPECT_EQ(Named(*read, "Source").GetPlug("Text Out")->GetLineCount(), 0);
  EXPECT_EQ(damaged.GetPlug("In")->GetLineCount(), 0);
  for (const std::unique_ptr<CDocOb>& child : read->GetChildren()) EXPECT_EQ(dynamic_cast<CLine2*>(child.get()), nullptr);

  // Only what had to be dropped is reported; a plug that an older project lacks is no damage.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Damaged : damaged plug list repaired"}));
}

TEST_F(PlugRepairTest, RepairedOrValidListReadsBackUnchangedAndSilently) {
  const std::unique_ptr<CContainer> repaired = StoredAndRead(*DamagedContainer());
  ASSERT_NE(repaired, nullptr);
  platform::os::ClearCapturedMessages();
  const std::unique_ptr<CContainer> again = StoredAndRead(*repaired);
  ASSERT_NE(again, nullptr);
  for (const char* name : {"Damaged", "Old", "Source"}) EXPECT_EQ(Indexes(Named(*again, name)), Indexes(Named(*repaired, name)));
  EXPECT_TRUE(Shown().empty());
}

// A spare declaration takes any number of copies, connected or not, and a GUI-link plug keeps
// its place.
TEST_F(PlugRepairTest, SpareCopiesAndLinksAreKept) {
  std::unique_ptr<CContainer> container = ContainerMadeByName();
  auto* module = new CUG(&TestType(kSparePlugType));
  container->AddObject(std::unique_ptr<CDocOb>(module));
  module->AddPlug(std::make_unique<CPlug2>(nullptr, 2, ""));
  const std::unique_ptr<CContainer> read = StoredAndRead(*container);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Indexes(*read->Modules().front()), (std::vector<int>{0, 1, 2, 2, 3}));
  EXPECT_TRUE(Shown().empty());
}

// A container "Sub" with one wall between the module "Outside" next to it and "Inside" in it,
// the first of the two lines made deciding the type that the wall stores. A line that carries
// another type through the wall (a damaged project draws it) is dropped on load, and the
// wall's container says so; the project then reads back as it is and silently, at its own
// version or, copied and pasted or kept by an undo checkpoint, at today's. A project older than
// stored wall types is judged by what lies beyond the wall, so its outside line goes; stored
// today, its walls still store no type and are judged so again.
TEST_F(PlugRepairTest, ALineThatCarriesAnotherTypeThroughAWallIsDropped) {
  constexpr int kUntypedWalls = 94961;
  struct Case {
    const char* what;
    int version;
    const char* outsidePlug;
    const char* insidePlug;
    bool insideFirst;
    bool outsideKept;
    bool insideKept;
    ReadAgain again = ReadAgain::kAtItsVersion;
  };
  for (const Case& c : {
           Case{"MIDI in through a MIDI wall to an audio input", kCurrentDocumentVersion, "MIDI Out", "Audio In", false,
                true, false},
           Case{"MIDI into an audio wall to an audio input", kCurrentDocumentVersion, "MIDI Out", "Audio In", true, false,
                true},
           Case{"audio out through an audio wall to a MIDI input", kCurrentDocumentVersion, "MIDI In", "Audio Out", true,
                false, true},
           Case{"audio out through a MIDI wall", kCurrentDocumentVersion, "MIDI In", "Audio Out", false, true, false},
           Case{"audio in through an audio wall", kCurrentDocumentVersion, "Audio Out", "Audio In", false, true, true},
           Case{"MIDI in through an untyped wall to an audio input", kUntypedWalls, "MIDI Out", "Audio In", false, false,
                true},
           Case{"audio out through an untyped wall to a MIDI input", kUntypedWalls, "MIDI In", "Audio Out", true, false,
                true},
           Case{"MIDI in through an untyped wall", kUntypedWalls, "MIDI Out", "MIDI In", false, true, true},
           Case{"MIDI in through an untyped wall, pasted", kUntypedWalls, "MIDI Out", "MIDI In", false, true, true,
                ReadAgain::kPasted},
           Case{"MIDI in through an untyped wall, undone to", kUntypedWalls, "MIDI Out", "MIDI In", false, true, true,
                ReadAgain::kFromCheckpoint},
           Case{"audio out through an untyped wall, pasted", kUntypedWalls, "Audio In", "Audio Out", true, true, true,
                ReadAgain::kPasted},
           Case{"audio out through an untyped wall, undone to", kUntypedWalls, "Audio In", "Audio Out", true, true, true,
                ReadAgain::kFromCheckpoint}}) {
    SCOPED_TRACE(c.what);
    platform::os::ClearCapturedMessages();
    std::unique_ptr<CContainer> outer = ContainerMadeByName();
    auto* outside = new CUG(&TestType(kSignalType));
    std::unique_ptr<CContainer> made = ContainerMadeByName();
    CContainer* const sub = made.get();
    auto* inside = new CUG(&TestType(kSignalType));
    outer->AddObject(std::unique_ptr<CDocOb>(outside));
    outer->AddObject(std::move(made));
    sub->AddObject(std::unique_ptr<CDocOb>(inside));
    outside->SetName("Outside");
    sub->SetName("Sub");
    inside->SetName("Inside");
    if (c.insideFirst) {
      CPlug2* const wall = sub->GetIOModule()->FindLastIoPlug();
      ASSERT_NE(sub->Connect(wall, inside->GetPlug(c.insidePlug)), nullptr);
      ASSERT_NE(outer->Connect(outside->GetPlug(c.outsidePlug), wall->GetTwin()), nullptr);
    } else {
      CPlug2* const wall = sub->GetPlug("Spare");
      ASSERT_NE(outer->Connect(outside->GetPlug(c.outsidePlug), wall), nullptr);
      ASSERT_NE(sub->Connect(wall->GetTwin(), inside->GetPlug(c.insidePlug)), nullptr);
    }

    std::unique_ptr<CContainer> read;
    {
      const DocumentVersionScope version(c.version);
      read = StoredAndRead(*outer);
    }
    ASSERT_NE(read, nullptr);
    const auto lines = [&c](const CContainer& container) {
      const auto& readSub = dynamic_cast<const CContainer&>(Named(container, "Sub"));
      return std::pair(Named(container, "Outside").GetPlug(c.outsidePlug)->GetLineCount(),
                       Named(readSub, "Inside").GetPlug(c.insidePlug)->GetLineCount());
    };
    const std::pair<int, int> kept(c.outsideKept ? 1 : 0, c.insideKept ? 1 : 0);
    EXPECT_EQ(lines(*read), kept);
    const bool repaired = !c.outsideKept || !c.insideKept;
    EXPECT_EQ(Shown(), repaired ? std::vector<std::string>{"Sub : damaged plug list repaired"} : std::vector<std::string>{});

    platform::os::ClearCapturedMessages();
    const std::unique_ptr<CContainer> again = ReadAgainAs(c.again, c.version, *read);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(lines(*again), kept);
    EXPECT_TRUE(Shown().empty());
  }
}

}  // namespace
}  // namespace document_test
