// The clipboard between documents, importing project files, and what a paste leaves for the
// project's store and read and for undo.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/document/project_fixture.h"
#include "document/container.h"
#include "document/cug.h"
#include "document/document_version.h"
#include "document/line.h"
#include "document/plug.h"
#include "platform/archive/archive.h"
#include "platform/archive/fixture_bytes.h"
#include "platform/os/messages.h"
#include "platform/os/paths.h"
#include "platform/os/random.h"
#include "registry/clipboard_file.h"
#include "registry/module_registry.h"

namespace docbase_test {
namespace {

using platform::archive::Archive;

// Keeps the last value passed to SetModifiedFlag in a plain member the tests can read and reset.
// The override does not call the base, so whatever the base class does with the flag does not
// happen here.
class RecordingDocument : public COrvantaDocBase {
 public:
  using COrvantaDocBase::COrvantaDocBase;
  void SetModifiedFlag(bool value) override { modified = value; }
  bool modified = false;
};

// A new document: its root "Main" holds its IO module.
struct Project {
  Project() {
    application.document = &document;
    document.OnNewDocument();
    // Cleared after OnNewDocument so that every test starts from false, whatever creating the
    // document did to the flag; a later true then comes from the operation under test.
    document.modified = false;
  }
  CContainer& Root() const { return *document.GetRootContainer(); }

  // Declared before the document, which is given its address: members are built in this order and
  // destroyed in reverse, so the application outlives the document.
  TestApplication application;
  RecordingDocument document{&application};
};

// The cast is unchecked, so the type must name a module and not some other kind of object. The
// title set here is what Module() and SelectModules() search by, so it should be unique within its
// container.
CUG& AddByName(CContainer& container, const char* type, const std::string& title) {
  auto& module = static_cast<CUG&>(container.AddObject(CDocOb::CreateByName(type)));
  module.SetName(title);
  return module;
}

// Looks only at the container's own modules, not inside nested containers. The first match wins,
// and null means that there is none.
CUG* Module(const CContainer& container, const std::string& title) {
  for (CUG* module : container.Modules()) {
    if (module->GetName() == title) return module;
  }
  return nullptr;
}

int FreeSpares(const CUG& module) {
  int count = 0;
  for (const auto& plug : module.GetPlugs()) count += plug->IsUnconnectedSpare() ? 1 : 0;
  return count;
}

// Gives "One.Audio Out" for a plug of module "One". A line with a missing end still gets a
// readable entry, "(none)", so it shows up as a difference and not as a crash.
std::string End(const CPlug2* plug) {
  return plug == nullptr ? "(none)" : plug->GetOwner()->GetName() + "." + plug->GetName();
}

// Every object below the container, one line each: modules with their plug values and free
// spares, lines by their ends; in child order, or sorted.
void Describe(const CContainer& container, const std::string& path, std::vector<std::string>& out) {
  for (const auto& child : container.GetChildren()) {
    // Lines are told apart first and written by their two ends, for example "One.Audio Out ->
    // Two.Pitch". Since titles and not addresses are used, descriptions of two different documents
    // can be compared.
    if (const auto* line = dynamic_cast<const CLine2*>(child.get())) {
      out.push_back(path + End(line->GetFromPlug()) + " -> " + End(line->GetToPlug()));
      continue;
    }
    const auto* module = dynamic_cast<const CUG*>(child.get());
    // Children that are neither lines nor modules leave no entry, so a comparison says nothing
    // about them.
    if (module == nullptr) continue;
    std::string text = path + module->GetName() + " spares " + std::to_string(FreeSpares(*module)) + ":";
    // Appended, not " " + a temporary: g++ 12 at -O3 warns wrongly of an overlap in that insert.
    for (const auto& plug : module->GetPlugs()) {
      text.append(" ").append(plug->GetName()).append("=").append(plug->GetValue());
    }
    out.push_back(text);
    // The title becomes a path prefix: an oscillator "Inside" within "Voice" is listed as
    // "Voice/Inside". Equal titles at different depths therefore stay distinct.
    if (const auto* inner = dynamic_cast<const CContainer*>(module)) Describe(*inner, path + module->GetName() + "/", out);
  }
}

std::vector<std::string> Describe(const CContainer& container, bool sorted = false) {
  std::vector<std::string> out;
  Describe(container, "", out);
  // Sorting is for comparing two documents whose children may stand in a different order. Left
  // unsorted, the comparison also checks the child order, as the undo and reread checks do.
  if (sorted) std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> SelectedChildren(const CContainer& container) {
  std::vector<std::string> names;
  for (const auto& child : container.GetChildren()) {
    if (child->IsSelected()) names.push_back(child->GetName());
  }
  return names;
}

// "One" feeds "Two"'s pitch; "Voice" carries a signal in to an oscillator inside.
void BuildPatch(CContainer& root) {
  // A failed ASSERT in here returns from this helper only; the calling test records the failure
  // but carries on with a half-built patch.
  CUG& one = AddByName(root, "Oscillator", "One");
  CUG& two = AddByName(root, "Oscillator", "Two");
  one.GetPlug("Waveform")->SetValue("3");
  ASSERT_NE(one.GetPlug("Audio Out")->ConnectTo(two.GetPlug("Pitch")), nullptr);
  auto& voice = static_cast<CContainer&>(AddByName(root, "Container", "Voice"));
  CUG& inside = AddByName(voice, "Oscillator", "Inside");
  // Made before the line from "Two", which looks up the container's plug as "Pitch": the wall goes
  // by the name of the plug it was joined to inside.
  ASSERT_NE(voice.GetIOModule()->FindLastIoPlug()->ConnectTo(inside.GetPlug("Pitch")), nullptr);
  ASSERT_NE(two.GetPlug("Audio Out")->ConnectTo(voice.GetPlug("Pitch")), nullptr);
}

void SelectModules(CContainer& container, std::initializer_list<const char*> titles) {
  // Each title must exist directly in the container, because the lookup result is used without a
  // null check.
  for (const char* title : titles) Module(container, title)->SetSelected(true, false);
}

std::vector<std::uint8_t> Stored(COrvantaDocBase& document) {
  Archive ar = Archive::Storing();
  document.StoreDocument(ar);
  return ar.TakeBytes();
}

// The document as a project of an older version holds it: its fields stored by that version's
// gates, under a header that names the version.
std::vector<std::uint8_t> StoredAt(COrvantaDocBase& document, int version) {
  // Must stay alive while Stored() runs, as the version in force decides which fields are written.
  const DocumentVersionScope scope(version);
  std::vector<std::uint8_t> bytes = Stored(document);
  const std::vector<std::uint8_t> header = archive_test::Bytes().I32(version).Data();
  // Overwrites the integer at the very start in place, so the length and all later fields stay as
  // stored.
  std::copy(header.begin(), header.end(), bytes.begin());
  return bytes;
}

// A file that is removed with the test.
class ProjectFile {
 public:
  ProjectFile(std::string path, const std::vector<std::uint8_t>& bytes) : m_path(std::move(path)) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before an import opens it. It uses m_path because path has already been
    // moved from.
    std::ofstream(platform::os::ToNativePath(m_path), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ~ProjectFile() { std::remove(platform::os::ToNativePath(m_path).c_str()); }
  // A copy would remove the same file a second time, or while the other still needs it.
  ProjectFile(const ProjectFile&) = delete;
  ProjectFile& operator=(const ProjectFile&) = delete;

 private:
  std::string m_path;
};

std::string TempPath(const char* name) { return ::testing::TempDir() + name; }

class ClipboardImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clipboard is one shared instance, so contents left by an earlier test would otherwise be
    // there to paste.
    ClipboardFile::Instance().Replace({});
    platform::os::ClearCapturedMessages();
  }
  Project source;
  Project target;
};

TEST_F(ClipboardImportTest, CopyInOneDocumentPastesIntoAnotherNearTheWindowsMiddle) {
  AddByName(source.Root(), "Oscillator", "first").MoveTo(0, 0, view_kind::kStructure);
  AddByName(source.Root(), "Oscillator", "second").MoveTo(100, 40, view_kind::kStructure);
  SelectModules(source.Root(), {"first", "second"});
  ASSERT_TRUE(source.Root().CopySelection());
  // The paste position has a random part; a fixed seed makes the coordinates below repeatable.
  platform::os::Srand(1);
  target.Root().Paste(-1, -1, view_kind::kStructure);
  ASSERT_NE(Module(target.Root(), "first"), nullptr);
  // Both modules move by the same amount, (202, 176): "second" goes from (100, 40) to (302, 216),
  // so their arrangement is kept.
  EXPECT_EQ(Module(target.Root(), "first")->GetViewRect(view_kind::kStructure).left, 202);
  EXPECT_EQ(Module(target.Root(), "first")->GetViewRect(view_kind::kStructure).top, 176);
  EXPECT_EQ(Module(target.Root(), "second")->GetViewRect(view_kind::kStructure).left, 302);
  EXPECT_EQ(Module(target.Root(), "second")->GetViewRect(view_kind::kStructure).top, 216);
  EXPECT_EQ(Module(target.Root(), "first")->GetParent(), &target.Root());
  EXPECT_EQ(Module(target.Root(), "first")->GetDocument(), &target.document);
}

TEST_F(ClipboardImportTest, ImportBringsEveryObjectButTheIOModuleSelected) {
  CUG& one = AddByName(source.Root(), "Oscillator", "One");
  ASSERT_NE(one.GetPlug("Audio Out")->ConnectTo(AddByName(source.Root(), "Oscillator", "Two").GetPlug("Pitch")), nullptr);
  // "patch" is looked up in the folder of project files, with their extension.
  const ProjectFile file(ModuleRegistry::Instance().GetDefaultFolder("ov1") + "patch.ov1", Stored(source.document));

  // Marked as running so that an import which stopped the engine would be counted in stops.
  target.application.running = true;
  target.Root().ImportFile(view_kind::kStructure, "patch", -1, -1);
  EXPECT_EQ(target.application.stops, 0) << "the engine gets the objects at its next build";
  EXPECT_TRUE(platform::os::CapturedMessages().empty());
  // Both roots hold an IO module of their own besides.
  EXPECT_EQ(Describe(target.Root(), true), Describe(source.Root(), true));
  EXPECT_EQ(SelectedChildren(target.Root()), (std::vector<std::string>{"One", "Two", "Line"}));
  EXPECT_TRUE(target.document.modified);
}

// A project older than stored wall types: "Source"'s MIDI goes through the walls of "Walls" to
// "Filter" inside, and "Tone"'s audio comes out to "Pitched". The import stores them today and
// the undo step after it does again; the walls still follow what lies beyond them.
TEST_F(ClipboardImportTest, ImportAndUndoKeepTheLinesThroughAnOlderProjectsWalls) {
  constexpr int kUntypedWalls = 94961;
  CUG& midi = AddByName(source.Root(), "MIDI Filter", "Source");
  CUG& pitched = AddByName(source.Root(), "Oscillator", "Pitched");
  auto& walls = static_cast<CContainer&>(AddByName(source.Root(), "Container", "Walls"));
  CUG& filter = AddByName(walls, "MIDI Filter", "Filter");
  CUG& tone = AddByName(walls, "Oscillator", "Tone");
  CPlug2* const midiWall = walls.GetPlug("Spare");
  ASSERT_NE(midi.GetPlug("MIDI Out")->ConnectTo(midiWall), nullptr);
  // The twin is the same wall seen from its other side, so one path through the container takes
  // two lines. The audio path below runs the opposite way, starting from the inner side.
  ASSERT_NE(midiWall->GetTwin()->ConnectTo(filter.GetPlug("MIDI In")), nullptr);
  CPlug2* const audioWall = walls.GetIOModule()->FindLastIoPlug();
  ASSERT_NE(tone.GetPlug("Audio Out")->ConnectTo(audioWall), nullptr);
  ASSERT_NE(audioWall->GetTwin()->ConnectTo(pitched.GetPlug("Pitch")), nullptr);
  const ProjectFile file(TempPath("clipboard_untyped_walls.ov1"), StoredAt(source.document, kUntypedWalls));

  target.Root().ImportFile(view_kind::kStructure, TempPath("clipboard_untyped_walls.ov1"), -1, -1);
  EXPECT_TRUE(platform::os::CapturedMessages().empty());
  EXPECT_EQ(Describe(target.Root(), true), Describe(source.Root(), true));

  CommandMgr& undo = target.application.GetUndoManager();
  undo.TakeCheckpoint("Import");
  // With a second checkpoint on top, Undo returns to the state stored by "Import" and not to the
  // empty target. Nothing changed in between, so the description must be the same.
  undo.TakeCheckpoint("later");
  undo.Undo();
  EXPECT_TRUE(platform::os::CapturedMessages().empty());
  EXPECT_EQ(Describe(target.Root(), true), Describe(source.Root(), true));
}

TEST_F(ClipboardImportTest, RefusedImportsPasteNothing) {
  // What the clipboard held before must not be pasted in place of the import.
  AddByName(source.Root(), "Oscillator", "Old").SetSelected(true, false);
  ASSERT_TRUE(source.Root().CopySelection());
  const std::vector<std::uint8_t> before = ClipboardFile::Instance().Contents();

  Project twoIOModules;
  // A new document already has its own IO module, so this one makes two.
  twoIOModules.Root().AddObject(CDocOb::CreateByName("IO Mod"));
  const ProjectFile withTwo(TempPath("clipboard_two_io.ov1"), Stored(twoIOModules.document));
  // Holds nothing but the version, so the refusal has to come from that number alone. The message
  // shows 95164 as 951.64.
  const ProjectFile newer(TempPath("clipboard_newer.ov1"), archive_test::Bytes().I32(95164).Data());
  const struct {
    const char* file;
    platform::os::Message message;
  } cases[] = {
      {"clipboard_newer.ov1",
       {"Load Cancelled.  File created by a newer version of Orvanta (V951.64). See Orvanta web site for latest "
        "version.",
        platform::os::MessageIcon::information}},
      {"clipboard_two_io.ov1",
       {"Can't Copy (or Cut) an 'IO Module'. Please un-select it and try again", platform::os::MessageIcon::exclamation}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    platform::os::ClearCapturedMessages();
    const std::vector<std::string> was = Describe(target.Root());
    target.Root().ImportFile(view_kind::kStructure, TempPath(c.file), -1, -1);
    // Compares the whole list, so an extra message fails as well as a wrong text or icon.
    EXPECT_EQ(platform::os::CapturedMessages(), (std::vector<platform::os::Message>{c.message}));
    EXPECT_EQ(Describe(target.Root()), was);
    EXPECT_FALSE(target.document.modified);
    EXPECT_EQ(ClipboardFile::Instance().Contents(), before);
  }
}

TEST_F(ClipboardImportTest, PastedObjectsSurviveStoreReadUndoAndRedo) {
  BuildPatch(source.Root());
  SelectModules(source.Root(), {"One", "Two", "Voice"});
  ASSERT_TRUE(source.Root().CopySelection());

  CommandMgr& undo = target.application.GetUndoManager();
  // Records the target before the paste; together with the checkpoint after it, this gives Undo
  // and Redo one state each to return to.
  undo.TakeCheckpoint("before");
  const std::vector<std::string> before = Describe(target.Root());
  target.Root().Paste(-1, -1, view_kind::kStructure);
  undo.TakeCheckpoint("Paste");
  const std::vector<std::string> after = Describe(target.Root());
  // Names, values, lines and spares as copied; the roots' IO modules are alike.
  EXPECT_EQ(Describe(target.Root(), true), Describe(source.Root(), true));

  Project reread;
  // Kept in a local because the span below only views these bytes, which must last until the read
  // is finished.
  const std::vector<std::uint8_t> bytes = Stored(target.document);
  Archive ar = Archive::Loading(std::span(bytes));
  ASSERT_TRUE(reread.document.ReadDocument(ar));
  // Compared unsorted, so storing and reading must keep the order of the children too.
  EXPECT_EQ(Describe(reread.Root()), after);

  undo.Undo();
  EXPECT_EQ(Describe(target.Root()), before);
  undo.Redo();
  EXPECT_EQ(Describe(target.Root()), after);
}

}  // namespace
}  // namespace docbase_test
