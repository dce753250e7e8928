// Object references: class records, tags, the running index, schemas and ownership.

#include <gtest/gtest.h>

#include "platform/archive/archive_fixtures.h"

namespace archive_test {
namespace {

class ArchiveObjectsTest : public testing::Test {
 protected:
  // GoogleTest calls this after the test body has returned, so the archives and owning pointers
  // local to the test are already destroyed and the count must be back at zero.
  void TearDown() override { EXPECT_EQ(Counted::alive, 0) << "test objects leaked or deleted twice"; }
};

// A wrong index or a child of another class throws here, which fails the test instead of reading
// through a bad pointer.
TestNode& Child(const TestNode& node, std::size_t index) { return dynamic_cast<TestNode&>(*node.children.at(index)); }

TEST_F(ArchiveObjectsTest, AnObjectReferencedFourTimesIsReadOnce) {
  const Bytes fixture = GraphFixture();
  Archive in = Load(fixture);
  const std::unique_ptr<TestNode> root = in.ReadOwned<TestNode>();
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(in.UnownedObjectCount(), 0u);
  ASSERT_EQ(root->children.size(), 3u);
  EXPECT_EQ(root->name, "root");
  const TestNode& a = Child(*root, 0);
  const TestNode& b = Child(*root, 1);
  const TestNode& c = Child(*root, 2);
  EXPECT_EQ(a.name, "A");
  EXPECT_EQ(b.name, "B");
  EXPECT_EQ(c.name, "C");
  EXPECT_EQ(c.value, 4);
  EXPECT_EQ(a.peer, &c);
  EXPECT_EQ(b.peer, &c);
  EXPECT_EQ(root->peer, &c);
  EXPECT_EQ(c.peer, nullptr);
  // Root, A, B and C: the three later references to C made no further objects.
  EXPECT_EQ(Counted::alive, 4);

  // Storing the graph writes the same bytes: C in full where A first names it, then indexes.
  Archive out = Archive::Storing();
  out.WriteObject(root.get());
  EXPECT_EQ(out.TakeBytes(), fixture.Data());
}

TEST_F(ArchiveObjectsTest, IndexesPast0x7FFFUseTheBigTags) {
  const Bytes fixture = BigTagFixture();
  Archive in = Load(fixture);
  const std::unique_ptr<TestNode> root = in.ReadOwned<TestNode>();
  EXPECT_EQ(in.Remaining(), 0u);
  ASSERT_EQ(root->children.size(), static_cast<std::size_t>(kBigTagChildren));
  // The 0x7FFD small nodes fill positions 0 to 0x7FFC, so the two leaves sit at 0x7FFD and 0x7FFE.
  // The node at position i has index i + 3, which puts the last one, checked below, at index
  // 0x7FFF.
  const auto& first = dynamic_cast<const TestLeaf&>(*root->children[kBigTagChildren - 2]);
  const auto& second = dynamic_cast<const TestLeaf&>(*root->children[kBigTagChildren - 1]);
  EXPECT_EQ(first.data, (std::vector<std::uint8_t>{0xAA, 0xBB}));
  EXPECT_EQ(second.level, -2.0);
  EXPECT_EQ(root->peer, &first);
  EXPECT_EQ(Child(*root, 0x7FFC).value, 0x7FFC);

  Archive out = Archive::Storing();
  out.WriteObject(root.get());
  EXPECT_EQ(out.TakeBytes(), fixture.Data());
}

// TestNode is registered with schema 1 and is not versionable, so 0 and 2 are refused. CContainer
// is registered with 95 as versionable, so 3 and even 0xFFFF are accepted.
TEST_F(ArchiveObjectsTest, SchemasMustMatchUnlessTheRecordIsVersionable) {
  const struct {
    std::uint16_t schema;
    const char* name;
    bool accepted;
  } cases[] = {
      {1, "TestNode", true}, {2, "TestNode", false}, {0, "TestNode", false},
      {95, "CContainer", true}, {3, "CContainer", true}, {0xFFFF, "CContainer", true},
  };
  for (const auto& c : cases) {
    Bytes bytes;
    bytes.NewClass(c.schema, c.name);
    // An accepted record goes on to read the object, so each class needs its own complete fields
    // after the record.
    if (std::string_view(c.name) == "TestNode") {
      bytes.I32(0).ShortText("").U16(0).ObjectTag(0);
    } else {
      bytes.I32(5);
    }
    Archive in = Load(bytes);
    if (c.accepted) {
      EXPECT_NE(in.ReadOwned<CObject>(), nullptr) << c.name << " " << c.schema;
    } else {
      EXPECT_EQ(CauseOf([&] { in.ReadOwned<CObject>(); }), Cause::badSchema) << c.name << " " << c.schema;
    }
  }
}

// In these cases the first class takes index 1 and its object index 2. After one node, index 3 is
// therefore still unread, and ClassTag(2) names an object. In "owned twice" the first child is
// object 3, and the second child slot refers to 3 again; in "owned by itself" node 2 lists itself
// as its child.
TEST_F(ArchiveObjectsTest, DamagedReferencesRaiseTheirCause) {
  const std::string longName(64, 'x');
  // Kept by value: the chained calls return a reference to the temporary Bytes, which is gone
  // after this statement.
  const Bytes node = Bytes().I32(0).ShortText("").U16(0);  // a TestNode without children, before its peer
  const struct {
    const char* name;
    Bytes bytes;
    Cause cause;
  } cases[] = {
      {"unknown class", Bytes().NewClass(1, "TestNodes").Append(node).ObjectTag(0), Cause::badClass},
      {"class name of 64 characters", Bytes().NewClass(1, longName), Cause::badClass},
      {"back-reference to an index not read yet", Bytes().ObjectTag(1), Cause::badIndex},
      {"back-reference past the last index",
       Bytes().NewClass(1, "TestNode").Append(node).ObjectTag(3), Cause::badIndex},
      {"back-reference to a class", Bytes().NewClass(1, "TestNode").Append(node).ObjectTag(1), Cause::badIndex},
      {"class tag of an object",
       Bytes().NewClass(1, "TestNode").I32(0).ShortText("").U16(1).ClassTag(2), Cause::badIndex},
      {"class index 0", Bytes().ClassTag(0), Cause::badIndex},
      {"big class index never read", Bytes().BigClassTag(0x7FFFFFFF), Cause::badIndex},
      {"big object index never read", Bytes().BigObjectTag(0x12345), Cause::badIndex},
      {"owned twice",
       Bytes().NewClass(1, "TestNode").I32(0).ShortText("").U16(2).ClassTag(1).Append(node).ObjectTag(0).ObjectTag(3),
       Cause::badIndex},
      {"owned by itself", Bytes().NewClass(1, "TestNode").I32(0).ShortText("").U16(1).ObjectTag(2), Cause::badIndex},
  };
  for (const auto& c : cases) {
    Archive in = Load(c.bytes);
    EXPECT_EQ(CauseOf([&] { in.ReadOwned<CObject>(); }), c.cause) << c.name;
  }
}

TEST_F(ArchiveObjectsTest, TheRequestedClassIsChecked) {
  // The graph is followed by three more tags: root twice, then null. The second archive below uses
  // them up one by one, so the reference refused for its class still consumes the first tag, and
  // the next read finds root through the second.
  const Bytes bytes = GraphFixture().ObjectTag(2).ObjectTag(2).ObjectTag(0);
  Archive in = Load(bytes);
  EXPECT_EQ(CauseOf([&] { in.ReadOwned<TestLeaf>(); }), Cause::badClass);

  Archive again = Load(bytes);
  const std::unique_ptr<TestNode> root = again.ReadOwned<TestNode>();
  EXPECT_EQ(CauseOf([&] { again.ReadReference<TestLeaf>(); }), Cause::badClass);  // a back-reference
  EXPECT_EQ(again.ReadReference<TestNode>(), root.get());
  EXPECT_EQ(again.ReadReference<TestLeaf>(), nullptr);  // null is of every class
}

TEST_F(ArchiveObjectsTest, ObjectsReadOnlyThroughReferencesDieWithTheArchive) {
  // The leaf is object 2, and the trailing tag refers back to it, so each archive below can read
  // it twice.
  const Bytes bytes = Bytes().NewClass(1, "TestLeaf").F64(1).U8(0).U32(0).ObjectTag(2);
  {
    Archive in = Load(bytes);
    TestLeaf* leaf = in.ReadReference<TestLeaf>();
    ASSERT_NE(leaf, nullptr);
    // No owner has asked for the leaf yet, so the archive holds it and deletes it at the end of
    // this block.
    EXPECT_EQ(in.UnownedObjectCount(), 1u);
    EXPECT_EQ(in.ReadReference<TestLeaf>(), leaf);
    EXPECT_EQ(Counted::alive, 1);
  }
  EXPECT_EQ(Counted::alive, 0);

  // An owned back-reference takes the object over.
  Archive in = Load(bytes);
  TestLeaf* leaf = in.ReadReference<TestLeaf>();
  // Here owned is destroyed before the archive, so the archive must have given the leaf up by then
  // or it would be deleted twice.
  const std::unique_ptr<TestLeaf> owned = in.ReadOwned<TestLeaf>();
  EXPECT_EQ(owned.get(), leaf);
  EXPECT_EQ(in.UnownedObjectCount(), 0u);
}

TEST_F(ArchiveObjectsTest, AForgottenObjectCannotBeReferencedAgain) {
  const Bytes bytes = Bytes().NewClass(1, "TestLeaf").F64(1).U8(0).U32(0).ObjectTag(2);
  Archive in = Load(bytes);
  std::unique_ptr<TestLeaf> leaf = in.ReadOwned<TestLeaf>();
  // The archive is told while the leaf is still alive. Afterwards index 2 is refused, where it
  // would otherwise lead to a deleted object.
  in.ForgetObject(leaf.get());
  leaf.reset();
  EXPECT_EQ(CauseOf([&] { in.ReadReference<CObject>(); }), Cause::badIndex);
}

// Both archives end with a tag for object 4, read after the node is gone. An owned leaf died with
// the node, so its index must be refused; a leaf that was only the peer still belongs to the
// archive and can be taken over.
TEST_F(ArchiveObjectsTest, AForgottenObjectTakesWhatItOwnsAlong) {
  // 1 TestNode, 2 the node, 3 TestLeaf, 4 the leaf: a child of the node, or only its peer.
  const Bytes leaf = Bytes().NewClass(1, "TestLeaf").F64(1).U8(0).U32(0);
  const struct {
    const char* what;
    Bytes bytes;
    bool leafLives;
  } cases[] = {
      {"owned", Bytes().NewClass(1, "TestNode").I32(0).ShortText("").U16(1).Append(leaf).ObjectTag(0).ObjectTag(4),
       false},
      {"referenced", Bytes().NewClass(1, "TestNode").I32(0).ShortText("").U16(0).Append(leaf).ObjectTag(4), true},
  };
  for (const auto& c : cases) {
    Archive in = Load(c.bytes);
    std::unique_ptr<TestNode> node = in.ReadOwned<TestNode>();
    in.ForgetObject(node.get());
    node.reset();
    if (c.leafLives) {
      EXPECT_NE(in.ReadOwned<TestLeaf>(), nullptr) << c.what;
    } else {
      EXPECT_EQ(CauseOf([&] { in.ReadReference<CObject>(); }), Cause::badIndex) << c.what;
    }
  }
}

// The unknown class "Nothing" stops the first read right before a complete node. That node is
// refused all the same, with the generic cause, because the archive keeps its failed state.
TEST_F(ArchiveObjectsTest, NoObjectIsReadAfterAFailure) {
  // The first object fails inside a child; the second could be read on its own.
  const Bytes bytes = Bytes()
                          .NewClass(1, "TestNode").I32(0).ShortText("").U16(1).NewClass(1, "Nothing")
                          .ClassTag(1).I32(0).ShortText("").U16(0).ObjectTag(0);
  Archive in = Load(bytes);
  EXPECT_EQ(CauseOf([&] { in.ReadOwned<CObject>(); }), Cause::badClass);
  EXPECT_EQ(CauseOf([&] { in.ReadOwned<CObject>(); }), Cause::generic);
}

TEST_F(ArchiveObjectsTest, NestingIsBoundedInBothDirections) {
  {
    const Bytes deepest = ChainFixture(Archive::kMaxNesting);
    Archive in = Load(deepest);
    std::unique_ptr<TestNode> root = in.ReadOwned<TestNode>();
    EXPECT_EQ(in.Remaining(), 0u);

    Archive out = Archive::Storing();
    out.WriteObject(root.get());
    EXPECT_EQ(out.TakeBytes(), deepest.Data());

    // One more level is refused when storing too, so that nothing is written that cannot be read.
    auto top = std::make_unique<TestNode>();
    // Moving the whole chain under top makes it one level deeper than the limit. The move empties
    // root, so the round trip above has to come first.
    top->children.push_back(std::move(root));
    Archive tooDeep = Archive::Storing();
    EXPECT_EQ(CauseOf([&] { tooDeep.WriteObject(top.get()); }), Cause::generic);
  }
  const Bytes tooDeep = ChainFixture(Archive::kMaxNesting + 1);
  Archive in = Load(tooDeep);
  EXPECT_EQ(CauseOf([&] { in.ReadOwned<TestNode>(); }), Cause::generic);
}

// Indexes run across separate WriteObject calls. The leaf class is 1, first is 2 and second 3; the
// TestNode class is then 4 and node 5, and node's peer is written as a reference to 2. The objects
// live on the stack, so storing must not take ownership.
TEST_F(ArchiveObjectsTest, StoringReusesClassTagsAndIndexes) {
  TestLeaf first;
  first.level = 0.25;
  first.data = {9};
  TestLeaf second;
  TestNode node;
  node.peer = &first;
  Archive out = Archive::Storing();
  out.WriteObject(&first);
  out.WriteObject(&second);
  out.WriteObject(&first);
  out.WriteObject(nullptr);
  out.WriteObject(&node);
  const Bytes expected = Bytes()
                             .NewClass(1, "TestLeaf").F64(0.25).U8(0).U32(1).U8(9)  // class 1, object 2
                             .ClassTag(1).F64(0).U8(0).U32(0)                       // object 3
                             .ObjectTag(2)
                             .ObjectTag(0)
                             .NewClass(1, "TestNode").I32(0).ShortText("").U16(0).ObjectTag(2);
  EXPECT_EQ(out.TakeBytes(), expected.Data());
}

// A class that forgot to name its own record.
class Forgetful : public TestNode {};

// Forgetful inherits the record of TestNode. Stored under that name it would come back as a plain
// TestNode, so storing it raises badClass.
TEST_F(ArchiveObjectsTest, AnObjectMustStoreItselfUnderItsOwnRecord) {
  Forgetful forgetful;
  Archive out = Archive::Storing();
  EXPECT_EQ(CauseOf([&] { out.WriteObject(&forgetful); }), Cause::badClass);
}

TEST_F(ArchiveObjectsTest, RecordsAreFoundByTheirExactName) {
  EXPECT_EQ(ClassRecord::Find("TestNode"), &TestNode::kClassRecord);
  EXPECT_EQ(ClassRecord::Find("testnode"), nullptr);
  EXPECT_EQ(ClassRecord::Find("CContainer")->Schema(), 95);
  EXPECT_TRUE(ClassRecord::Find("CContainer")->IsVersionable());
  // The list must hold the leaf's record once, neither missing nor registered twice.
  const std::vector<const ClassRecord*> records = ClassRecord::Registered();
  EXPECT_EQ(std::count(records.begin(), records.end(), &TestLeaf::kClassRecord), 1);
}

}  // namespace
}  // namespace archive_test
