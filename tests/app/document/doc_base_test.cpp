// Reading whole projects: the tree, the header's version gates, the refusal of newer projects,
// damaged data, and the store direction read back.

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "app/doc_base.h"
#include "app/document/project_fixture.h"
#include "app/imbedded_file.h"
#include "app/project_scramble.h"
#include "document/container.h"
#include "document/document_version.h"
#include "platform/archive/archive.h"
#include "platform/os/messages.h"
#include "skins/skin_manager.h"

namespace docbase_test {
namespace {

using archive_test::Bytes;
using platform::archive::Archive;
using platform::archive::ArchiveException;

// Reads the bytes and expects every one of them to be used.
bool Read(COrvantaDocBase& document, const Bytes& bytes) {
  Archive ar = Archive::Loading(bytes.Data());
  const bool read = document.ReadDocument(ar);
  // Leftover bytes count as an error only after a successful read, since a refused project stops
  // right behind its version. Exceptions pass through to the caller, which lets tests wrap this
  // call in EXPECT_THROW.
  if (read) {
    EXPECT_EQ(ar.Remaining(), 0u);
  }
  return read;
}

std::vector<std::string> ChildNames(const CContainer& container) {
  std::vector<std::string> names;
  for (const auto& child : container.GetChildren()) names.push_back(child->GetName());
  return names;
}

bool SkinListed(const std::string& name) {
  // The skin manager is a shared instance outside the fixture, so tests look for a skin by name
  // and don't rely on its index or on the number of skins.
  const SkinManager& skins = SkinManager::Instance();
  for (int i = 0; i < skins.GetSkinCount(); ++i) {
    if (skins.GetSkinName(i) == name) return true;
  }
  return false;
}

TEST(DocBaseTest, CurrentProjectReadsIntoItsTree) {
  TestDocument fixture;
  ASSERT_TRUE(Read(fixture.document, TreeProject()));
  const CContainer* root = fixture.document.GetRootContainer();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetName(), "Main");
  EXPECT_EQ(root->GetDocument(), &fixture.document);
  // The bytes hold Second, Main Patch, X, Y. Each child read goes to the front, so the list comes
  // out reversed.
  EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"Y", "X", "Main Patch", "Second"}));
  ASSERT_NE(fixture.document.GetInnerContainer(), nullptr);
  // The modules Y and X stand in front but are no containers. Of the two containers, Main Patch
  // comes before Second.
  EXPECT_EQ(fixture.document.GetInnerContainer()->GetName(), "Main Patch");
  EXPECT_EQ(fixture.document.GetIdText(), kIdText);
  EXPECT_EQ(fixture.document.GetFileVersion(), kCurrentDocumentVersion);
  ASSERT_EQ(fixture.application.GetEmbeddedFiles().size(), 1u);
  EXPECT_EQ(fixture.application.GetEmbeddedFiles()[0]->GetName(), kEmbeddedName);
  EXPECT_TRUE(SkinListed(kSkinName));
}

TEST(DocBaseTest, InnerContainerNeedsAContainerChild) {
  TestDocument fixture;
  EXPECT_EQ(fixture.document.GetInnerContainer(), nullptr);  // no root
  ASSERT_TRUE(fixture.document.OnNewDocument());
  // A new document's root holds only its IO module.
  EXPECT_EQ(fixture.document.GetRootContainer()->GetName(), "Main");
  EXPECT_EQ(fixture.document.GetRootContainer()->GetChildren().size(), 1u);
  // The root has a child now, but an IO module does not count as an inner container.
  EXPECT_EQ(fixture.document.GetInnerContainer(), nullptr);
}

TEST(DocBaseTest, HeaderVersionGates) {
  // Each row's version sits at a gate of the header (or of the root it reads next); the
  // settings change only where their own fields appear.
  const struct {
    // A row holds a version and the settings expected after reading it. Rows mostly come in pairs
    // on both sides of a gate: 63 still has the default canMono of true, while 64 is the first to
    // store the field and reads false; 68 keeps 16 programs, while 69 reads 32.
    int version;
    const char* id;
    bool canMono;
    int flags;
    int programs;
    int width;
    std::size_t embedded;
  } rows[] = {
      {8, "", true, 0, 16, 0, 0},          {9, "", true, 0, 16, 0, 0},
      {10, "", true, 0, 16, 0, 0},         {11, "", true, 0, 16, 0, 0},
      {15, "", true, 0, 16, 0, 0},         {16, "", true, 0, 16, 0, 0},
      {19, "", true, 0, 16, 0, 0},         {20, "", true, 0, 16, 0, 0},
      {21, "", true, 0, 16, 0, 0},         {44, "", true, 0, 16, 0, 0},
      {45, "", true, 0, 16, 0, 0},         {47, "", true, 0, 16, 0, 0},
      {48, "", true, 0, 16, 0, 0},         {49, "", true, 0, 16, 0, 0},
      {55, "", true, 0, 16, 0, 0},         {56, kIdText, true, 0, 16, 0, 0},
      {57, kIdText, true, 0, 16, 640, 0},  {58, kIdText, true, 0, 16, 640, 0},
      {61, kIdText, true, 0, 16, 640, 0},  {62, kIdText, true, 0, 16, 640, 0},
      {63, kIdText, true, 0, 16, 640, 0},  {64, kIdText, false, 0, 16, 640, 0},
      {68, kIdText, false, 0, 16, 640, 0}, {69, kIdText, false, 9, 32, 640, 0},
      {70, kIdText, false, 9, 32, 640, 0}, {71, kIdText, false, 9, 32, 640, 0},
      {82, kIdText, false, 9, 32, 640, 0}, {83, kIdText, false, 9, 32, 640, 1},
      {85, kIdText, false, 9, 32, 640, 1}, {86, kIdText, false, 9, 32, 640, 1},
      {94399, kIdText, false, 9, 32, 640, 1}, {94400, kIdText, false, 9, 32, 640, 1},
      {94959, kIdText, false, 9, 32, 640, 1}, {94960, kIdText, false, 9, 32, 640, 1},
      {95162, kIdText, false, 9, 32, 640, 1}, {95163, kIdText, false, 9, 32, 640, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.version);
    // A new document for each row keeps the settings of one version from passing for the defaults
    // of the next.
    TestDocument fixture;
    // Read also checks that no byte is left over, so a gate that is off by one shows even where
    // the field it guards has no getter in this test.
    ASSERT_TRUE(Read(fixture.document, EmptyProject({.version = row.version})));
    const COrvantaDocBase& document = fixture.document;
    EXPECT_EQ(document.GetIdText(), row.id);
    EXPECT_EQ(document.CanMono(), row.canMono);
    EXPECT_EQ(document.GetPluginFlags(), row.flags);
    EXPECT_EQ(document.GetProgramCount(), row.programs);
    EXPECT_EQ(document.GetEditorWidth(), row.width);
    // Width and height share one gate, so a row with no width expects no height either.
    EXPECT_EQ(document.GetEditorHeight(), row.width == 0 ? 0 : kEditorHeight);
    EXPECT_EQ(fixture.application.GetEmbeddedFiles().size(), row.embedded);
    // The stored version is in force only during the read. Afterwards both the document and the
    // global version report the current one, whatever the file held.
    EXPECT_EQ(document.GetFileVersion(), kCurrentDocumentVersion);
    EXPECT_EQ(GetDocumentVersion(), kCurrentDocumentVersion);
  }
}

TEST(DocBaseTest, Version50HasNoPluginSettings) {
  TestDocument fixture;
  ASSERT_TRUE(Read(fixture.document, EmptyProject({.version = 50})));
  // The id text is first stored at version 56, so here the id is padding alone: four spaces, each
  // 0x20. The other settings likewise keep their defaults.
  EXPECT_EQ(fixture.document.GetPluginId(), 0x20202020);
  EXPECT_EQ(fixture.document.GetProgramCount(), 16);
  EXPECT_TRUE(fixture.document.CanMono());
  EXPECT_EQ(fixture.document.GetPluginFlags(), 0);
}

TEST(DocBaseTest, OlderRootIsUpgradedBeforeItIsLoaded) {
  const struct {
    int version;
    // Zero means that no upgrade was asked for. The row just below the current version is the last
    // that needs one, and the current version is the first that does not.
    int upgradedFrom;
  } rows[] = {{94000, 94000}, {kCurrentDocumentVersion - 1, kCurrentDocumentVersion - 1}, {kCurrentDocumentVersion, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.version);
    TestDocument fixture;
    ASSERT_TRUE(Read(fixture.document, EmptyProject({.version = row.version, .rootClass = "ProbeContainer"})));
    // The cast to a reference throws if the root is of another class, so a wrong root fails the
    // test instead of being read through a null pointer.
    const auto& root = dynamic_cast<const ProbeContainer&>(*fixture.document.GetRootContainer());
    EXPECT_EQ(root.upgradedFrom, row.upgradedFrom);
    // For the current version no upgrade takes place, so the flag has to stay false there.
    EXPECT_EQ(root.upgradedBeforeLoaded, row.upgradedFrom != 0);
    // The objects are told at the stored version, which the document reports meanwhile.
    EXPECT_EQ(root.documentVersionWhenLoaded, row.version);
    EXPECT_EQ(root.fileVersionWhenLoaded, row.version);
  }
}

TEST(DocBaseTest, EveryObjectOfAnOlderProjectIsUpgradedDepthFirst) {
  for (const int version : {94000, kCurrentDocumentVersion - 1, kCurrentDocumentVersion}) {
    SCOPED_TRACE(version);
    // The log is a global that the probes only append to, so each round has to empty it before
    // reading.
    probeUpgrades.clear();
    TestDocument fixture;
    ASSERT_TRUE(Read(fixture.document, ProbeTreeProject(version)));
    // The child order is settled first, because the order of upgrades expected below depends on
    // it.
    ASSERT_EQ(ChildNames(*fixture.document.GetRootContainer()), (std::vector<std::string>{"First", "Second"}));
    std::vector<std::string> expected;
    if (version < kCurrentDocumentVersion) {
      // A container comes before its own children, and First is finished, Inside included, before
      // Second begins. For version 94000 the log reads "Main 94000", "First 94000", "Inside
      // 94000", "Second 94000".
      for (const char* name : {"Main", "First", "Inside", "Second"}) expected.push_back(name + (" " + std::to_string(version)));
    }
    EXPECT_EQ(probeUpgrades, expected);
  }
}

TEST(DocBaseTest, NewerProjectIsRefused) {
  TestDocument fixture;
  // Captured messages are not tied to the fixture, so those of earlier tests are cleared before
  // the whole list is compared.
  platform::os::ClearCapturedMessages();
  const Bytes bytes = EmptyProject({.version = kCurrentDocumentVersion + 1});
  // The archive is opened here and not through Read, because its position after the refusal is
  // checked below.
  Archive ar = Archive::Loading(bytes.Data());
  EXPECT_FALSE(fixture.document.ReadDocument(ar));
  // The text shows the refused version divided by 100: 95164 becomes 951.64, one above the current
  // 95163.
  const std::vector<platform::os::Message> expected = {
      {"Load Cancelled.  File created by a newer version of Orvanta (V951.64). See Orvanta web site for latest "
       "version.",
       platform::os::MessageIcon::information}};
  EXPECT_EQ(platform::os::CapturedMessages(), expected);
  // Nothing after the version is read.
  EXPECT_EQ(ar.Remaining(), bytes.Data().size() - 4);
  EXPECT_EQ(fixture.document.GetRootContainer(), nullptr);
  EXPECT_TRUE(fixture.application.GetEmbeddedFiles().empty());
  EXPECT_EQ(fixture.document.GetIdText(), "");
  // The refused version must not stick to the document.
  EXPECT_EQ(fixture.document.GetFileVersion(), kCurrentDocumentVersion);
}

TEST(DocBaseTest, DamagedProjectsFailCleanly) {
  const Bytes current = TreeProject();
  // Version 94000 still has header fields that the current version lacks, such as the text stored
  // below 94400, so the two projects are cut in different layouts. The skin list is included so
  // that cuts fall inside it too.
  const Bytes older = EmptyProject({.version = 94000, .skins = true});
  // One document takes all the cuts in turn, so anything that a failed read left behind would show
  // in a later round.
  TestDocument fixture;
  for (const Bytes* project : {&older, &current}) {
    // The lengths run from 0 to one byte short of the whole. The full length is left out because
    // it reads successfully.
    for (std::size_t length = 0; length < project->Data().size(); ++length) {
      Archive ar = Archive::Loading(std::span(project->Data().data(), length));
      EXPECT_THROW(fixture.document.ReadDocument(ar), ArchiveException) << "cut at " << length;
      // This holds even when the cut lies in the last fields of the root, with most of the tree
      // already built.
      EXPECT_EQ(fixture.document.GetRootContainer(), nullptr);
      EXPECT_EQ(fixture.document.GetFileVersion(), kCurrentDocumentVersion);
      EXPECT_EQ(GetDocumentVersion(), kCurrentDocumentVersion);
    }
  }
  // A read that failed half way leaves nothing behind for the next one.
  ASSERT_TRUE(Read(fixture.document, current));
  EXPECT_EQ(fixture.document.GetInnerContainer()->GetName(), "Main Patch");
}

TEST(DocBaseTest, ErrorsRestoreTheVersion) {
  TestDocument fixture;
  // The hook throws something other than an archive error, which shows that the version is
  // restored for other exceptions as well. It fires when the root is told that it was loaded,
  // while version 94000 is in force.
  ProbeContainer::onLoaded = [](ProbeContainer&) { throw std::runtime_error("probe"); };
  const Bytes project = EmptyProject({.version = 94000, .rootClass = "ProbeContainer"});
  Archive ar = Archive::Loading(project.Data());
  EXPECT_THROW(fixture.document.ReadDocument(ar), std::runtime_error);
  // The hook is static and would make every later probe container throw, so it is cleared before
  // anything else is checked.
  ProbeContainer::onLoaded = nullptr;
  // The root had been read completely when the hook threw, and still the document must not keep
  // it.
  EXPECT_EQ(fixture.document.GetRootContainer(), nullptr);
  EXPECT_EQ(fixture.document.GetFileVersion(), kCurrentDocumentVersion);
  EXPECT_EQ(GetDocumentVersion(), kCurrentDocumentVersion);
}

TEST(DocBaseTest, RootMustBeAContainer) {
  const struct {
    const char* name;
    // The module is laid out in full for the current version: type, no plugs, title, enabled, and
    // 16 zero bytes for the four rectangle numbers. So the read fails over what the root is and
    // not for want of bytes.
    Bytes root;
  } rows[] = {
      {"null", Bytes().ObjectTag(0)},
      {"plain module", Bytes().NewClass(1, "CUG").ShortText("IO Mod").U16(0).ShortText("X").U16(0).Fill(16, 0)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TestDocument fixture;
    EXPECT_THROW(Read(fixture.document, ProjectHeader(kCurrentDocumentVersion).Append(row.root)), ArchiveException);
    EXPECT_EQ(fixture.document.GetRootContainer(), nullptr);
  }
}

TEST(DocBaseTest, AChildOfAClassNoContainerKeepsIsRefusedUnread) {
  TestDocument fixture;
  const Bytes project = SkinChildProject();
  Archive ar = Archive::Loading(project.Data());
  // The exception is caught by hand because its cause matters. Any ArchiveException would satisfy
  // EXPECT_THROW, including one raised further on in the data.
  try {
    fixture.document.ReadDocument(ar);
    ADD_FAILURE() << "read";
  } catch (const ArchiveException& error) {
    // This cause means that the skin was refused for its class. A line that refers to the skin's
    // font follows it, and the read must not get that far.
    EXPECT_EQ(error.GetCause(), ArchiveException::Cause::badClass) << error.what();
  }
  EXPECT_EQ(fixture.document.GetRootContainer(), nullptr);
}

TEST(DocBaseTest, EmbeddedFilesCannotBeReferencedLater) {
  // The application deletes an embedded library as soon as it has it, and keeps other files.
  for (const char* name : {"lib.dll", "drums.wav"}) {
    SCOPED_TRACE(name);
    TestDocument fixture;
    // The root is a back-reference to the embedded file (object 2).
    EXPECT_THROW(Read(fixture.document, ProjectHeader(kCurrentDocumentVersion, false, name).ObjectTag(2)),
                 ArchiveException);
  }
}

TEST(DocBaseTest, ReadingNeedsALoadingArchive) {
  TestDocument fixture;
  Archive ar = Archive::Storing();
  // A storing archive is an error and throws. The return value false is kept for a project that is
  // refused as too new.
  EXPECT_THROW(fixture.document.ReadDocument(ar), ArchiveException);
}

TEST(DocBaseTest, StoredProjectReadsBack) {
  TestDocument original;
  ASSERT_TRUE(original.document.OnNewDocument());
  CContainer& root = *original.document.GetRootContainer();
  // The added container gives the copy an inner container to find; the root of a new document has
  // none.
  root.AddObject(CDocOb::CreateByName("Container")).SetName("Patch");
  COrvantaDocBase& settings = original.document;
  settings.SetIdText("Wxyz");
  settings.SetCanMono(false);
  // Together the two flags make the 9 expected after reading back.
  settings.SetPluginFlags(COrvantaDocBase::kFlagSynth | COrvantaDocBase::kFlagWantsTimeInfo);
  settings.SetProgramCount(128);
  settings.SetEditorSize(300, 200);
  imbedded_file file("bank.sf2", {1, 2, 3, 4});
  // The list passed to StoreDocument holds plain pointers, so the file has to live until that call
  // returns.
  imbedded_file* const files[] = {&file};
  Archive out = Archive::Storing();
  // The callback writes the skin list itself: one skin, its name, no image, no font categories.
  // This is the same layout that ProjectHeader builds by hand.
  original.document.StoreDocument(out, files, [](Archive& ar) {
    ar.Write<std::int32_t>(1);
    ar.WriteText("Stored Skin");
    ar.WriteObject(nullptr);
    ar.WriteCount(0);
  });

  TestDocument copy;
  Archive in = Archive::Loading(out.TakeBytes());
  ASSERT_TRUE(copy.document.ReadDocument(in));
  // Nothing left over means that the writer and the reader agree on each field's size, which
  // comparing the settings alone would not prove.
  EXPECT_EQ(in.Remaining(), 0u);
  const COrvantaDocBase& read = copy.document;
  EXPECT_EQ(read.GetIdText(), "Wxyz");
  EXPECT_FALSE(read.CanMono());
  EXPECT_EQ(read.GetPluginFlags(), 9);
  EXPECT_EQ(read.GetProgramCount(), 128);
  EXPECT_EQ(read.GetEditorWidth(), 300);
  EXPECT_EQ(read.GetEditorHeight(), 200);
  // The copy reports skins as present because a skin writer was passed when storing.
  EXPECT_EQ(read.GetSkinsPresent(), 1);
  EXPECT_TRUE(SkinListed("Stored Skin"));
  ASSERT_EQ(copy.application.GetEmbeddedFiles().size(), 1u);
  EXPECT_EQ(copy.application.GetEmbeddedFiles()[0]->GetData(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(read.GetRootContainer()->GetName(), "Main");
  ASSERT_NE(read.GetInnerContainer(), nullptr);
  EXPECT_EQ(read.GetInnerContainer()->GetName(), "Patch");
}

TEST(DocBaseTest, StoredProgramCountIsBounded) {
  const struct {
    int stored;
    // What comes back lies between 1 and 128: -3 and 0 rise to 1, while 129 and the largest 32-bit
    // value drop to 128.
    int read;
  } rows[] = {{-3, 1}, {0, 1}, {1, 1}, {128, 128}, {129, 128}, {0x7FFFFFFF, 128}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stored);
    TestDocument original;
    ASSERT_TRUE(original.document.OnNewDocument());
    original.document.SetProgramCount(row.stored);
    Archive out = Archive::Storing();
    // The embedded files and the skin writer are optional, and a project stored without them still
    // reads back.
    original.document.StoreDocument(out);
    TestDocument copy;
    Archive in = Archive::Loading(out.TakeBytes());
    ASSERT_TRUE(copy.document.ReadDocument(in));
    EXPECT_EQ(copy.document.GetProgramCount(), row.read);
  }
}

TEST(DocBaseTest, PluginIdIsTheIdTextPadded) {
  const struct {
    const char* text;
    // The first character takes the highest byte, and spaces fill up to four. "Ab" gives 0x41,
    // 0x62, 0x20, 0x20, and the fifth character of "Wxyz1" is ignored.
    std::int32_t id;
  } rows[] = {{"", 0x20202020}, {"Ab", 0x41622020}, {"Wxyz", 0x5778797A}, {"Wxyz1", 0x5778797A}};
  for (const auto& row : rows) {
    // The id depends on the text alone, so a document without an application is enough.
    COrvantaDocBase document(nullptr);
    document.SetIdText(row.text);
    EXPECT_EQ(document.GetPluginId(), row.id) << row.text;
  }
}

TEST(ProjectScrambleTest, StepsFollowTheStoredByte) {
  // An odd stored byte passes the next two over; an even one does not.
  std::vector<std::uint8_t> stored = {0x01, 0x10, 0x20, 0x02, 0x30};
  // Decoding starts at index 0. The stored 0x01 is odd, so indexes 1 and 2 stay as they are and
  // the next is 3; 0x02 there is even, so index 4 follows directly.
  COrvantaDocBase::DescrambleBuffer(stored);
  const std::vector<std::uint8_t> plain = {static_cast<std::uint8_t>(0x01 ^ kProjectScrambleKey), 0x10, 0x20,
                                           static_cast<std::uint8_t>(0x02 ^ kProjectScrambleKey),
                                           static_cast<std::uint8_t>(0x30 ^ kProjectScrambleKey)};
  EXPECT_EQ(stored, plain);
}

TEST(ProjectScrambleTest, ScramblingIsUndoneByDescrambling) {
  // 0x00 and 0xFF differ in their lowest bit, so whatever the key is, one of the two short buffers
  // begins with an odd scrambled byte. The step of three then leads past the end, which both
  // directions have to withstand.
  const std::vector<std::uint8_t> tails[] = {{}, {0x00}, {0xFF, 0x01}, {0xA4, 0xA5, 0x5A, 0x01, 0x02, 0x03, 0x04}};
  for (const auto& plain : tails) {
    std::vector<std::uint8_t> bytes = plain;
    ScrambleBuffer(bytes);
    // An empty buffer has nothing to change and would equal itself.
    if (!plain.empty()) {
      EXPECT_NE(bytes, plain);
    }
    // Both directions have to pass over the same positions, or bytes would stay scrambled or be
    // changed once too often.
    DescrambleBuffer(bytes);
    EXPECT_EQ(bytes, plain);
  }
}

}  // namespace
}  // namespace docbase_test
