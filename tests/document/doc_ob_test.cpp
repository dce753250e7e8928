/*
 * Checks how a document object is read, written, selected, moved, deleted and created by name.
 * Reading tests build a byte stream by hand, set the global document version through a scope
 * object, then let the object serialize itself from an archive over those bytes. The version
 * decides the layout, so the scope has to be alive before Serialize runs. Tests of parents,
 * listeners and documents use fakes that record what they were told, and the expectations compare
 * those records.
 */
#include "document/doc_ob.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/document_fakes.h"
#include "document/document_version.h"
#include "platform/archive/fixture_bytes.h"
#include "registry/module_registry.h"

namespace document_test {
namespace {

using archive_test::Bytes;
using platform::archive::Archive;
using platform::archive::ArchiveException;

// Reads the CDocOb part alone at a version.
void ReadAt(int version, CDocOb& object, Archive& ar) {
  // The scope outlives the Serialize call and restores the former version when the function is
  // left, including when a truncated stream makes Serialize throw.
  const DocumentVersionScope scope(version);
  object.Serialize(ar);
}

// Walks the version boundaries of the type field: 7 has none, 8 to 78 hold a number, 79 and later
// a name. Independently of that, versions up to 58 carry a parent reference after it, which is why
// those rows end in a null object tag. The factory type shows whether reading replaced, kept or
// cleared the binding that the object started with.
TEST(DocObTest, ModuleTypeBindingByVersion) {
  Module_Info* const three = &TestType(kThreePlugType);
  Module_Info* const plain = ModuleRegistry::Instance().GetModuleInfo("");
  ASSERT_NE(plain, nullptr);
  const struct Case {
    const char* name;
    int version;
    Bytes bytes;
    Module_Info* factoryType;  // what the object was made with
    Module_Info* bound;
  } cases[] = {
      {"7 stores no type", 7, Bytes().ObjectTag(0), three, three},
      {"8 stores the legacy number", 8, Bytes().I32(kThreePlugLegacyNumber).ObjectTag(0), nullptr, three},
      {"a legacy number of -1 keeps the factory's type", 8, Bytes().I32(-1).ObjectTag(0), three, three},
      {"a number no type holds binds the plain type", 30, Bytes().I32(424242).ObjectTag(0), three, plain},
      {"58 has the parent reference", 58, Bytes().I32(kThreePlugLegacyNumber).ObjectTag(0), nullptr, three},
      {"59 has none", 59, Bytes().I32(kThreePlugLegacyNumber), nullptr, three},
      {"78 is the last with a number", 78, Bytes().I32(kThreePlugLegacyNumber), nullptr, three},
      {"79 stores the unique name", 79, Bytes().ShortText(kThreePlugType), nullptr, three},
      {"a BI name binds by legacy number", 95163, Bytes().ShortText("BI9001"), nullptr, three},
      {"an unknown name binds nothing", 95163, Bytes().ShortText("No Such Module"), three, nullptr},
      {"a type not built binds nothing", 95163, Bytes().ShortText("Peak Meter"), nullptr, nullptr},
  };
  for (const Case& c : cases) {
    CDocOb object(c.factoryType);
    Archive ar = Archive::Loading(c.bytes.Data());
    ReadAt(c.version, object, ar);
    EXPECT_EQ(object.GetModuleType(), c.bound) << c.name;
    // Nothing left over proves that the layout was followed exactly; a field skipped or read twice
    // at a version boundary would show up here.
    EXPECT_EQ(ar.Remaining(), 0u) << c.name;
    // Each shorter prefix of the stream, from empty to one byte missing, must throw rather than
    // bind from partial data. The 59 row holds just one 32-bit number, so it is cut at 0, 1, 2 and
    // 3 bytes. A fresh object and archive per cut keep one failed read from influencing the next.
    for (std::size_t length = 0; length < c.bytes.Data().size(); ++length) {
      CDocOb cut(c.factoryType);
      Archive shorter = Archive::Loading(std::span(c.bytes.Data().data(), length));
      EXPECT_THROW(ReadAt(c.version, cut, shorter), ArchiveException) << c.name << " cut at " << length;
    }
  }
}

TEST(DocObTest, OldParentReferenceIsReadAndDropped) {
  // A new container object read through the reference stays with the archive.
  const Bytes bytes = Bytes().I32(kThreePlugLegacyNumber).NewClass(1, "TestContainer").U16(0);
  // The stream holds the type number, then a new container whose own data is a child count of 0.
  // Reading has to run through that container to reach the end of the bytes, although the link
  // itself is dropped.
  CDocOb object;
  Archive ar = Archive::Loading(bytes.Data());
  ReadAt(58, object, ar);
  EXPECT_EQ(object.GetParent(), nullptr);
  EXPECT_EQ(ar.UnownedObjectCount(), 1u);
  EXPECT_EQ(ar.Remaining(), 0u);
}

TEST(DocObTest, OldParentReferenceToTheContainerBeingRead) {
  // A container holding one module of version 58 that refers back to the container (index 2:
  // the container's class is 1, the container 2).
  const Bytes bytes = Bytes()
                          .NewClass(1, "TestContainer")
                          .U16(1)  // one child
                          .NewClass(1, "CUG")
                          .I32(kThreePlugLegacyNumber)
                          .ObjectTag(2)  // the old parent link
                          .U16(0)        // no plugs
                          .ShortText("Child")
                          .U16(0)  // enabled
                          .I32(1).I32(2).I32(3).I32(4);
  // The scope covers the whole nested read, because the child is serialized from inside the
  // container's Serialize and takes its layout from the same global version.
  const DocumentVersionScope scope(58);
  Archive ar = Archive::Loading(bytes.Data());
  std::unique_ptr<FakeContainer> container = ar.ReadOwned<FakeContainer>();
  ASSERT_NE(container, nullptr);
  ASSERT_EQ(container->GetChildren().size(), 1u);
  auto* child = dynamic_cast<CUG*>(container->GetChildren()[0].get());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetParent(), container.get()) << "the container sets the parent, not the reference";
  EXPECT_EQ(child->GetModuleType(), &TestType(kThreePlugType));
  EXPECT_EQ(child->GetName(), "Child");
  EXPECT_EQ(child->GetViewRect(view_kind::kStructure), (Rect{1, 2, 3, 4}));
  // The container went to the caller and the child to the container, and the back reference
  // created no further object, so the archive has nothing left to own.
  EXPECT_EQ(ar.UnownedObjectCount(), 0u);
}

TEST(DocObTest, StoringWritesTheFormItReads) {
  // Covers both stored forms: 30 and 58 write the number and the parent reference, 95163 writes
  // the name. Reading into an object without a type proves that the binding came from the bytes.
  for (const int version : {30, 58, 95163}) {
    const DocumentVersionScope scope(version);
    CDocOb stored(&TestType(kThreePlugType));
    Archive out = Archive::Storing();
    stored.Serialize(out);
    const std::vector<std::uint8_t> bytes = out.TakeBytes();
    CDocOb read;
    Archive in = Archive::Loading(bytes);
    read.Serialize(in);
    EXPECT_EQ(read.GetModuleType(), stored.GetModuleType()) << version;
    EXPECT_EQ(in.Remaining(), 0u) << version;
  }
  // The name of a type this build lacks is written back as it was read.
  CDocOb unknown;
  // The loop's scopes have ended, so this part runs at the current version, which stores names. No
  // type is bound to this one, so the object must keep the text itself to write back identical
  // bytes.
  const Bytes futureName = Bytes().ShortText("Future Module");
  Archive in = Archive::Loading(futureName.Data());
  unknown.Serialize(in);
  Archive out = Archive::Storing();
  unknown.Serialize(out);
  EXPECT_EQ(out.TakeBytes(), futureName.Data());
}

TEST(DocObTest, SelectionTellsOnlyChanges) {
  FakeContainer parent;
  CDocOb& first = parent.Adopt(new CDocOb);
  CDocOb& second = parent.Adopt(new CDocOb);
  RecordingListener listener;
  first.AddListener(&listener);
  // The second argument decides whether siblings lose their selection. With false, both objects
  // end up selected, which gives the later exclusive call something to clear.
  second.SetSelected(true, false);
  first.SetSelected(true, false);
  first.SetSelected(true, true);  // already selected: deselects the sibling, tells nothing more
  EXPECT_FALSE(second.IsSelected());
  first.SetSelected(false, false);
  // Three calls on the first object yield two notices: 1 when it becomes selected and 0 when it is
  // deselected. The repeated selection in between adds none.
  EXPECT_EQ(listener.notices, (std::vector<Notice>{{&first, 9, NotifyValue(1)}, {&first, 9, NotifyValue(0)}}));
  // The listener is declared after the parent and so is destroyed before it; unregistering keeps
  // the object from holding a pointer to a dead listener.
  first.RemoveListener(&listener);
}

// The child's own selected state is never set; the answer changes solely because its parent
// becomes selected.
TEST(DocObTest, InSelectionThroughItsParent) {
  FakeContainer parent;
  CDocOb& child = parent.Adopt(new CDocOb);
  EXPECT_FALSE(child.IsInSelection());
  parent.SetSelected(true, false);
  EXPECT_TRUE(child.IsInSelection());
}

TEST(DocObTest, HelpAndPropertiesThroughTheDocument) {
  FakeDocument document;
  FakeContainer parent;
  parent.SetDocument(&document);
  auto* module = new CUG(&TestType(kThreePlugType));
  // The parent owns the module from here on, and the raw pointer stays usable while the parent
  // keeps it.
  parent.Adopt(module);
  module->OnMenuCommand(view_kind::kStructure, menu_command::kHelp);
  // The help anchor is built from the type's name with its spaces turned into underscores.
  EXPECT_EQ(document.application.helpPages, (std::vector<std::string>{"Modules.htm#mod_Test_Three_Plugs"}));

  module->OnMenuCommand(view_kind::kStructure, menu_command::kProperties);
  module->SetName("Osc 2");
  module->ShowProperties();
  // The window title is the type's name alone at first, and gains the module's own name in quotes
  // once that has been set to something else.
  EXPECT_EQ(document.windows, (std::vector<OpenedWindow>{{module, 512, "Test Three Plugs", -1},
                                                          {module, 512, "Test Three Plugs 'Osc 2'", -1}}));
  module->OnMenuCommand(view_kind::kStructure, 4711);  // ignored
  EXPECT_EQ(document.windows.size(), 2u);

  module->RequestIdle();
  EXPECT_EQ(document.application.idle, (std::vector<CDocOb*>{module}));
  module->CancelIdle();
  EXPECT_TRUE(document.application.idle.empty());
}

// An object with no parent has no document to ask. These calls must then simply return, so getting
// past them is itself part of the check.
TEST(DocObTest, WithoutADocumentNothingIsAsked) {
  CDocOb object(&TestType(kThreePlugType));
  object.ShowHelp();
  object.ShowProperties();
  object.SetDocumentModified();
  object.RequestIdle();
  EXPECT_EQ(object.GetDocument(), nullptr);
  EXPECT_EQ(CDocOb().GetTypeFlags(), 0) << "an object without a type answers no flags";
}

TEST(DocObTest, DeleteLeavesTheParentAndMarksTheDocument) {
  FakeDocument document;
  FakeContainer parent;
  parent.SetDocument(&document);
  CDocOb& child = parent.Adopt(new CDocOb);
  // Taken before Delete, since the reference may not be usable afterwards. The address is only
  // compared, never followed.
  CDocOb* const address = &child;
  child.Delete();
  EXPECT_EQ(parent.removed, (std::vector<CDocOb*>{address}));
  EXPECT_TRUE(parent.GetChildren().empty());
  EXPECT_TRUE(document.modified);
}

TEST(DocObTest, MoveToKeepsTheSize) {
  CUG module(&TestType(kThreePlugType));
  module.SetViewRect(view_kind::kStructure, {10, 10, 50, 30});
  // The size is 40 by 20, so moving the corner to 100, 200 puts the opposite one at 140, 220.
  module.MoveTo(100, 200, view_kind::kStructure);
  EXPECT_EQ(module.GetViewRect(view_kind::kStructure), (Rect{100, 200, 140, 220}));
  // Coordinates of a damaged document wrap instead of overflowing.
  module.SetViewRect(view_kind::kStructure, {-2147483647 - 1, 0, 2147483647, 10});
  // The width is 2147483647 minus -2147483648, which is 4294967295 and wraps to -1 in 32 bits, so
  // the right edge becomes 5 - 1 = 4. The height of 10 is ordinary and gives 15.
  module.MoveTo(5, 5, view_kind::kStructure);
  EXPECT_EQ(module.GetViewRect(view_kind::kStructure), (Rect{5, 5, 4, 15}));
}

// A known type name yields a new object already bound to that type and owned by the caller; an
// unknown one yields null instead of an unbound object.
TEST(DocObTest, CreateByName) {
  std::unique_ptr<CDocOb> module = CDocOb::CreateByName(kThreePlugType);
  ASSERT_NE(dynamic_cast<CUG*>(module.get()), nullptr);
  EXPECT_EQ(module->GetModuleType(), &TestType(kThreePlugType));
  EXPECT_EQ(CDocOb::CreateByName("No Such Module"), nullptr);
}

TEST(DocObTest, ReadRectsKeepTheirCoordinatesWithinTheViewRange) {
  // A panel nests such rects, and its windows add their offsets up: a hostile extreme must not
  // overflow there.
  constexpr std::int32_t kMax = kMaxViewCoordinate;
  // Each coordinate is limited on its own, and the rect is not put in order: in the third row top
  // ends at kMax while bottom ends at -kMax. The lower limit is -kMax, so INT32_MIN is pulled in
  // as well.
  const struct Case {
    const char* name;
    Rect stored;
    Rect read;
  } cases[] = {
      {"an ordinary rect", {10, -20, 300, 400}, {10, -20, 300, 400}},
      {"the range's ends", {-kMax, -kMax, kMax, kMax}, {-kMax, -kMax, kMax, kMax}},
      {"just past them", {-kMax - 1, kMax + 1, kMax + 1, -kMax - 1}, {-kMax, kMax, kMax, -kMax}},
      {"the int32 extremes", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {-kMax, -kMax, kMax, kMax}},
  };
  for (const Case& c : cases) {
    // The stored order is left, top, right, bottom.
    const Bytes bytes = Bytes().I32(c.stored.left).I32(c.stored.top).I32(c.stored.right).I32(c.stored.bottom);
    Archive ar = Archive::Loading(bytes.Data());
    Rect rect;
    FieldRect(ar, rect);
    EXPECT_EQ(rect, c.read) << c.name;
  }
}

// Scopes nest like a stack: leaving the inner one brings back 58, not the current version.
TEST(DocumentVersionTest, ScopeRestoresThePreviousVersion) {
  EXPECT_EQ(GetDocumentVersion(), kCurrentDocumentVersion);
  try {
    const DocumentVersionScope outer(58);
    {
      const DocumentVersionScope inner(7);
      EXPECT_EQ(GetDocumentVersion(), 7);
    }
    EXPECT_EQ(GetDocumentVersion(), 58);
    // Leaves the outer scope by an exception. Unwinding destroys it before the handler is entered,
    // so the version is already restored when the last check runs.
    throw ArchiveException(ArchiveException::Cause::endOfFile);
  } catch (const ArchiveException&) {
  }
  EXPECT_EQ(GetDocumentVersion(), kCurrentDocumentVersion);
}

}  // namespace
}  // namespace document_test
