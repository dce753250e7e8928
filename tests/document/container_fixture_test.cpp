// Containers read from hand-made archive bytes, laid out field by field as the container stores
// them at each version pair of its gates, independent of Serialize; every prefix fails cleanly.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/container.h"
#include "document/document_fakes.h"
#include "document/document_version.h"
#include "document/fixture_reading.h"
#include "document/line.h"
#include "document/plug_io.h"
#include "platform/archive/fixture_bytes.h"
#include "registry/module_info.h"

namespace document_test {
namespace {

using archive_test::Bytes;
using platform::archive::Archive;
using platform::archive::ArchiveException;

// The fields after the children, at the version's gates.
Bytes Tail(int version, int current = 3) {
  Bytes bytes;
  if (version > 94950) bytes.I32(1).I32(2).I32(3).I32(4);  // panel rectangle
  bytes.I32(10).I32(11).I32(12).I32(13);                    // panel window
  bytes.I32(20).I32(21).I32(22).I32(23);                    // structure window
  if (version > 27) bytes.I32(5).I32(6).I32(7).I32(8);      // scroll positions
  if (version > 8) bytes.I32(0x180);                        // open windows
  if (version >= 48) bytes.ShortText("Wood");
  if (version >= 50) bytes.U16(2).ShortText("One").ShortText("Two").I32(current);
  if (version > 94950) bytes.U8(1);  // plugs hidden
  return bytes;
}

// The module part at the version: the type, no plugs, the title, enabled and the rectangle.
Bytes ModulePart(int version) {
  Bytes bytes;
  if (version >= 79) bytes.ShortText("Container");
  if (version >= 37 && version < 79) bytes.I32(3);
  if (version >= 37 && version < 59) bytes.ObjectTag(0);
  bytes.U16(0).ShortText("Box");
  if (version <= 7) bytes.I32(3);
  bytes.U16(0);
  if (version >= 37) bytes.I32(0).I32(0).I32(40).I32(30);
  return bytes;
}

// A container without children.
Bytes EmptyContainer(int version) {
  Bytes bytes = Bytes().NewClass(95, "CContainer").Append(ModulePart(version));
  if (version <= 9) {
    bytes.U16(0);
  } else {
    bytes.U32(0);
  }
  return bytes.Append(Tail(version));
}

TEST(ContainerFixtureTest, VersionPairs) {
  const struct {
    int version;
    bool panelRect;   // and the plugs-hidden byte
    bool scroll;
    bool openWindows;
    bool skinName;
    bool programs;
  } cases[] = {
      {95163, true, true, true, true, true},   {94951, true, true, true, true, true},
      {94950, false, true, true, true, true},  {50, false, true, true, true, true},
      {49, false, true, true, true, false},    {48, false, true, true, true, false},
      {47, false, true, true, false, false},   {28, false, true, true, false, false},
      {27, false, false, true, false, false},  {10, false, false, true, false, false},
      {9, false, false, true, false, false},   {8, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    const Bytes bytes = EmptyContainer(c.version);
    const std::unique_ptr<CContainer> container = ReadWhole<CContainer>(c.version, bytes);
    ASSERT_NE(container, nullptr) << c.version;
    EXPECT_EQ(container->GetModuleType()->GetUniqueName(), "Container") << c.version;
    EXPECT_EQ(container->GetName(), "Box") << c.version;
    EXPECT_TRUE(container->GetChildren().empty()) << c.version;
    EXPECT_EQ(container->GetViewRect(view_kind::kPanel), c.panelRect ? (Rect{1, 2, 3, 4}) : Rect{}) << c.version;
    EXPECT_EQ(container->ArePlugsHidden(), c.panelRect) << c.version;
    EXPECT_EQ(container->GetWindowRect(view_kind::kPanel), (Rect{10, 11, 12, 13})) << c.version;
    EXPECT_EQ(container->GetWindowRect(view_kind::kStructure), (Rect{20, 21, 22, 23})) << c.version;
    EXPECT_EQ(container->GetWindowScroll(view_kind::kPanel), c.scroll ? (Point{5, 6}) : Point{}) << c.version;
    EXPECT_EQ(container->GetWindowScroll(view_kind::kStructure), c.scroll ? (Point{7, 8}) : Point{}) << c.version;
    EXPECT_EQ(container->GetPatchName(1), c.programs ? "Two" : "") << c.version;
    EXPECT_EQ(container->GetPatchName(127), "") << "names are padded to 128: " << c.version;
    EXPECT_EQ(container->GetCurrentProgram(), c.programs ? 3 : 0) << c.version;
    ExpectEveryPrefixFails<CContainer>(c.version, bytes);
  }
}

TEST(ContainerFixtureTest, StoredProgramIndexIsBounded) {
  for (const auto& [stored, bounded] : std::vector<std::pair<int, int>>{{500, 127}, {-1, 0}, {127, 127}}) {
    const Bytes bytes = Bytes().NewClass(95, "CContainer").Append(ModulePart(95163)).U32(0).Append(Tail(95163, stored));
    EXPECT_EQ(ReadWhole<CContainer>(95163, bytes)->GetCurrentProgram(), bounded) << stored;
  }
}

// A container holding one module whose "Out" feeds its own "Signal In" through a line. Indexes:
// 1 CContainer, 2 the container, 3 CUG, 4 the module, 5 CPlug2, 6 "Out", 7 CLine2, 8 the line,
// 9 "Signal In" (first met as the line's to-plug).
Bytes ConnectedContainer(bool inLists, bool lineIsAChild) {
  Bytes bytes = Bytes().NewClass(95, "CContainer").Append(ModulePart(95163)).U32(lineIsAChild ? 2 : 1);
  bytes.NewClass(1, "CUG").ShortText(kThreePlugType).U16(2);
  bytes.NewClass(2, "CPlug2").U16(2).ShortText("").U16(1);
  bytes.NewClass(1, "CLine2").ShortText("Line").ObjectTag(6).ClassTag(5);
  bytes.U16(0).ShortText("5").U16(inLists ? 1 : 0);
  if (inLists) bytes.ObjectTag(8);
  bytes.ObjectTag(9).ShortText("A").U16(0).I32(0).I32(0).I32(20).I32(20);
  if (lineIsAChild) bytes.ObjectTag(8);
  return bytes.Append(Tail(95163));
}

TEST(ContainerFixtureTest, LinesAreBoundWhereBothSidesAgree) {
  {
    const Bytes bytes = ConnectedContainer(true, true);
    const std::unique_ptr<CContainer> container = ReadWhole<CContainer>(95163, bytes);
    ASSERT_EQ(container->GetChildren().size(), 2u);
    auto* module = dynamic_cast<CUG*>(container->GetChildren()[0].get());
    auto* line = dynamic_cast<CLine2*>(container->GetChildren()[1].get());
    ASSERT_NE(module, nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetParent(), container.get());
    EXPECT_EQ(line->GetFromPlug(), module->GetPlug("Out"));
    EXPECT_EQ(line->GetToPlug(), module->GetPlug("Signal In"));
    EXPECT_EQ(module->GetPlug("Out")->GetLines(), (std::vector<CLine2*>{line}));
    EXPECT_EQ(module->GetPlug("Signal In")->GetLines(), (std::vector<CLine2*>{line}));
    EXPECT_EQ(module->GetPlug("Signal In")->GetValue(), "5");
    ExpectEveryPrefixFails<CContainer>(95163, bytes);
  }
  {
    // "Signal In" does not list the line: that end stays empty.
    const std::unique_ptr<CContainer> container = ReadWhole<CContainer>(95163, ConnectedContainer(false, true));
    auto* module = dynamic_cast<CUG*>(container->GetChildren()[0].get());
    auto* line = dynamic_cast<CLine2*>(container->GetChildren()[1].get());
    EXPECT_EQ(line->GetFromPlug(), module->GetPlug("Out"));
    EXPECT_EQ(line->GetToPlug(), nullptr);
    EXPECT_EQ(module->GetPlug("Signal In")->GetLineCount(), 0);
    line->Delete();
    EXPECT_EQ(module->GetPlug("Out")->GetLineCount(), 0);
  }
  {
    // A line that no container holds dies with the archive; the plugs never point at it.
    const std::unique_ptr<CContainer> container = ReadWhole<CContainer>(95163, ConnectedContainer(true, false));
    ASSERT_EQ(container->GetChildren().size(), 1u);
    auto* module = dynamic_cast<CUG*>(container->GetChildren()[0].get());
    EXPECT_EQ(module->GetPlug("Out")->GetLineCount(), 0);
    EXPECT_EQ(module->GetPlug("Signal In")->GetLineCount(), 0);
  }
}

TEST(ContainerFixtureTest, OldLinesAreConvertedAndRegistered) {
  // Version 35: plugs without line lists; an old CLine among the children, whose plugs are
  // read through its references first. Indexes: 1 CContainer, 2 the container, 3 CLine, 4 the
  // old line, 5 CPlug2, 6 and 7 its plugs, 8 CUG, 9 the module.
  const Bytes bytes = Bytes()
                          .NewClass(95, "CContainer")
                          .Append(ModulePart(35))
                          .U32(2)
                          .NewClass(1, "CLine")
                          .I32(42)
                          .ObjectTag(2)
                          .I32(0).I32(0).I32(0).I32(0)
                          .NewClass(2, "CPlug2").U16(2).ShortText("")
                          .ClassTag(5).U16(0).ShortText("1")
                          .NewClass(1, "CUG")
                          .U16(2)
                          .ObjectTag(6)
                          .ObjectTag(7)
                          .ShortText("Old")
                          .U16(0)
                          .Append(Tail(35));
  const std::unique_ptr<CContainer> container = ReadWhole<CContainer>(35, bytes);
  ASSERT_EQ(container->GetChildren().size(), 2u);
  auto* module = dynamic_cast<CUG*>(container->GetChildren()[0].get());
  auto* line = dynamic_cast<CLine2*>(container->GetChildren()[1].get());
  ASSERT_NE(module, nullptr);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetFromPlug(), module->GetPlugAt(0));
  EXPECT_EQ(line->GetToPlug(), module->GetPlugAt(1));
  EXPECT_EQ(module->GetPlugAt(0)->GetLineCount(), 1) << "registered from the line's ends";
  EXPECT_EQ(module->GetPlugAt(1)->GetLineCount(), 1);
  ExpectEveryPrefixFails<CContainer>(35, bytes);
}

TEST(ContainerFixtureTest, ChildrenListsHoldObjectsOnly) {
  // A count far beyond the data is refused before anything is read.
  const Bytes huge = Bytes().NewClass(95, "CContainer").Append(ModulePart(95163)).U32(0x7FFFFFFF);
  const DocumentVersionScope scope(95163);
  Archive ar = Archive::Loading(huge.Data());
  EXPECT_THROW(ar.ReadOwned<CContainer>(), ArchiveException);
  // A plug list that holds a line is refused.
  const Bytes wrong = Bytes()
                          .NewClass(1, "CUG")
                          .ShortText(kThreePlugType)
                          .U16(1)
                          .NewClass(1, "CLine2")
                          .ShortText("Line")
                          .ObjectTag(0)
                          .ObjectTag(0);
  Archive plugs = Archive::Loading(wrong.Data());
  EXPECT_THROW(plugs.ReadOwned<CUG>(), ArchiveException);
}

// An object that no container keeps, owning a plug.
class PlugHolder : public platform::archive::CObject {
 public:
  static const platform::archive::ClassRecord kClassRecord;
  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  void Serialize(Archive& ar) override { ar.Owned(m_plug); }

 private:
  std::unique_ptr<CPlug2> m_plug;
};
const platform::archive::ClassRecord PlugHolder::kClassRecord =
    platform::archive::ClassRecord::For<PlugHolder>("TestPlugHolder", 1);

TEST(ContainerFixtureTest, ChildrenOfClassesItDoesNotKeepAreRefusedUnread) {
  // The child at index 4, then a line whose ends name the holder's plug (index 6) or nothing.
  const struct {
    const char* what;
    Bytes child;
    std::uint16_t ends;
  } cases[] = {
      {"a holder of a plug", Bytes().NewClass(1, "TestPlugHolder").NewClass(2, "CPlug2").U16(0).ShortText("").U16(0), 6},
      {"a plug", Bytes().NewClass(2, "CPlug2").U16(0).ShortText("").U16(0), 0},
  };
  for (const auto& c : cases) {
    const Bytes bytes = Bytes()
                            .NewClass(95, "CContainer")
                            .Append(ModulePart(95163))
                            .U32(2)
                            .Append(c.child)
                            .NewClass(1, "CLine2")
                            .ShortText("Line")
                            .ObjectTag(c.ends)
                            .ObjectTag(c.ends)
                            .Append(Tail(95163));
    const DocumentVersionScope scope(95163);
    Archive ar = Archive::Loading(bytes.Data());
    try {
      ar.ReadOwned<CContainer>();
      ADD_FAILURE() << c.what << ": read";
    } catch (const ArchiveException& error) {
      EXPECT_EQ(error.GetCause(), ArchiveException::Cause::badClass) << c.what << ": " << error.what();
      EXPECT_NE(std::string(error.what()).find("where another class belongs"), std::string::npos) << error.what();
    }
  }
}

// The drawing objects of early versions are read wherever a child list holds them: a line turns
// into a CLine2 while lines were stored so (see above), a box into a "Panel Group"
// (PanelGroupTest; no type of that name is known here), and the rest is dropped, as the plain
// drawing object always is.
TEST(ContainerFixtureTest, OldDrawingObjectsAreReadAndDropped) {
  for (const int version : {9, 10, 44, 45, 95163}) {
    SCOPED_TRACE(version);
    // Indexes: 1 CContainer, 2 the container (each drawing object's old parent), then a class
    // and an object for each child.
    const auto drawn = [version](const char* kind) {
      Bytes bytes = Bytes().NewClass(1, kind);
      if (version >= 8) bytes.I32(-1);
      return bytes.ObjectTag(2).I32(8).I32(8).I32(196).I32(142);
    };
    Bytes children = drawn("CGraphicObject");
    std::uint32_t count = 1;
    if (version > 9) {
      children.Append(drawn("CPanelBox").ShortText("Old"));
      ++count;
    }
    if (version > 44) {
      children.Append(drawn("CLine").ObjectTag(0).ObjectTag(0));
      ++count;
    }
    Bytes bytes = Bytes().NewClass(95, "CContainer").Append(ModulePart(version));
    if (version <= 9) {
      bytes.U16(static_cast<std::uint16_t>(count));
    } else {
      bytes.U32(count);
    }
    bytes.Append(children).Append(Tail(version));
    const std::unique_ptr<CContainer> container = ReadWhole<CContainer>(version, bytes);
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->GetChildren().empty());
    EXPECT_EQ(container->GetWindowRect(view_kind::kStructure), (Rect{20, 21, 22, 23})) << "read on after them";
    ExpectEveryPrefixFails<CContainer>(version, bytes);
  }
}

TEST(ContainerFixtureTest, StoredContainerReadsBack) {
  std::unique_ptr<CContainer> stored = ContainerMadeByName();
  auto* module = new CUG(&TestType(kThreePlugType));
  stored->AddObject(std::unique_ptr<CDocOb>(module));
  CLine2* const line = stored->GetIOModule()->FindLastIoPlug()->ConnectTo(module->GetPlug("Signal In"));
  ASSERT_NE(line, nullptr);
  stored->SetPatchName(4, "Four");
  stored->SetCurrentProgram(4);
  stored->GetPlug("Ignore Program Change")->SetValueText("1");
  Archive out = Archive::Storing();
  out.WriteObject(stored.get());
  const std::vector<std::uint8_t> bytes = out.TakeBytes();
  Archive in = Archive::Loading(bytes);
  const std::unique_ptr<CContainer> read = in.ReadOwned<CContainer>();
  ASSERT_NE(read, nullptr);
  read->OnLoaded();
  EXPECT_EQ(read->GetChildren().size(), 3u);
  EXPECT_EQ(read->GetPatchName(4), "Four");
  EXPECT_EQ(read->GetCurrentProgram(), 4);
  EXPECT_TRUE(read->IgnoresProgramChange()) << "the option lives in its feature plug";
  CPlug2* const outside = read->GetPlug("Signal In");
  ASSERT_NE(outside, nullptr);
  ASSERT_NE(outside->GetTwin(), nullptr) << "the twins are bound again";
  EXPECT_EQ(outside->GetTwin()->GetOwner(), read->GetIOModule());
  const auto typeNames = [](const CContainer& container) {
    std::vector<std::string> names;
    for (const auto& child : container.GetChildren()) {
      names.push_back(child->GetModuleType() != nullptr ? child->GetModuleType()->GetUniqueName() : "line");
    }
    return names;
  };
  EXPECT_EQ(typeNames(*read), typeNames(*stored)) << "child order survives a store and a read";
  auto* readModule = dynamic_cast<CUG*>(read->GetChildren()[0].get());
  ASSERT_NE(readModule, nullptr);
  EXPECT_EQ(readModule->GetPlug("Signal In")->GetLineCount(), 1);
  EXPECT_EQ(in.Remaining(), 0u);
}

}  // namespace
}  // namespace document_test
