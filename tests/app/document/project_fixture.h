#pragma once
// Projects for the document's tests: archive bytes laid out by hand from the project form, field
// by field and gate by gate, independent of the document's own reader and writer; an
// application that records what the document asks of it; and a root container that records
// how it was loaded.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_base.h"
#include "app/doc_base.h"
#include "document/container.h"
#include "platform/archive/fixture_bytes.h"

namespace docbase_test {

// What the hand-made header carries where a field is present.
inline constexpr const char* kIdText = "Tst1";
inline constexpr int kPluginFlags = 9;
inline constexpr int kProgramCount = 32;
inline constexpr int kEditorWidth = 640;
inline constexpr int kEditorHeight = 480;
inline constexpr const char* kEmbeddedName = "samples\\drums.wav";
inline constexpr const char* kSkinName = "Fixture Skin";

struct ProjectOptions {
  int version = kCurrentDocumentVersion;
  bool skins = false;                   // the header announces a skin list of one empty skin
  const char* rootClass = "CContainer";  // the class name the root is stored under
};

// The header up to the root; where the version has the list, the embedded file is the
// archive's objects 1 (its class) and 2.
archive_test::Bytes ProjectHeader(int version, bool skins = false, const char* embeddedName = kEmbeddedName);
// A project whose root is an empty container named "Main".
archive_test::Bytes EmptyProject(const ProjectOptions& options);
// A project at the current version with an embedded file and a skin list, whose root holds,
// as stored: the containers "Second" and "Main Patch", then the plain modules "X" and "Y" (a
// container inserts each child it reads at the front).
archive_test::Bytes TreeProject();
// A project at the current version whose root "Main" holds a skin with a font, which no
// container keeps, then a line that names the font (object 8) as both its ends.
archive_test::Bytes SkinChildProject();
// A project at the version whose root "Main" holds, in child order, the probe containers
// "First" (holding the probe module "Inside") and "Second".
archive_test::Bytes ProbeTreeProject(int version);

class TestApplication : public COrvantaAppBase {
 public:
  COrvantaDocBase* GetDocument() override { return document; }
  bool IsEngineRunning() const override { return running; }
  void StopSound() override {
    ++stops;
    running = false;
  }
  void RestartEngine() override {
    ++restarts;
    running = true;
  }
  void ToggleEngine() override {}
  // No library is written anywhere.
  std::string GetModuleFolder() const override { return {}; }

  COrvantaDocBase* document = nullptr;
  bool running = false;
  int stops = 0;
  int restarts = 0;
};

// A document with its application.
struct TestDocument {
  TestDocument() { application.document = &document; }
  TestApplication application;
  COrvantaDocBase document{&application};
};

// "<name> <version>" of every probe's upgrade, in the order asked.
extern std::vector<std::string> probeUpgrades;

// Stored as "ProbeModule": a module whose upgrade is logged.
class ProbeModule : public CUG {
 public:
  static const platform::archive::ClassRecord kClassRecord;
  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  void UpgradeFromVersion(int version) override;
};

// Stored as "ProbeContainer": a container that remembers the upgrade it was asked for (logged,
// then a container's own runs) and the versions in force when it was told that it was loaded.
class ProbeContainer : public CContainer {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  void UpgradeFromVersion(int version) override;
  void OnLoaded() override;

  // Runs inside every probe's OnLoaded.
  static std::function<void(ProbeContainer&)> onLoaded;

  int upgradedFrom = 0;  // 0 when no upgrade was asked for
  bool upgradedBeforeLoaded = false;
  int documentVersionWhenLoaded = 0;
  int fileVersionWhenLoaded = 0;
};

}  // namespace docbase_test
