// Writes the fuzzer's seeds into the folder given: projects stored by the document itself and
// the hand-made ones at a few versions.

#include <string>
#include <vector>

#include "app/document/project_fixture.h"
#include "app/imbedded_file.h"
#include "document/container.h"
#include "platform/archive/archive.h"
#include "support/seed_file.h"

namespace {

// With the MIDI modules: a drum kit and the automator, whose document class is its own.
std::vector<std::uint8_t> StoredProject(bool withMidiModules) {
  docbase_test::TestDocument fixture;
  fixture.document.OnNewDocument();
  CDocOb& made = fixture.document.GetRootContainer()->AddObject(CDocOb::CreateByName("Container"));
  auto& patch = dynamic_cast<CContainer&>(made);
  patch.SetName("Patch");
  if (withMidiModules) {
    for (const char* type : {"Drum Trigger", "MIDI Automator"}) patch.AddObject(CDocOb::CreateByName(type));
  }
  fixture.document.SetIdText("Seed");
  imbedded_file file("sample.wav", {1, 2, 3});
  imbedded_file* const files[] = {&file};
  platform::archive::Archive ar = platform::archive::Archive::Storing();
  fixture.document.StoreDocument(ar, files);
  return ar.TakeBytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = std::string(argv[1]) + "/";
  bool written = fuzz_seeds::Write(folder + "stored", StoredProject(false)) && fuzz_seeds::Write(folder + "midi", StoredProject(true)) &&
                 fuzz_seeds::Write(folder + "tree", docbase_test::TreeProject().Data()) &&
                 fuzz_seeds::Write(folder + "skin_child", docbase_test::SkinChildProject().Data());
  for (const int version : {9, 47, 50, 70, 94000}) {
    written = written && fuzz_seeds::Write(folder + "empty_" + std::to_string(version), docbase_test::EmptyProject({.version = version}).Data());
  }
  return written ? 0 : 1;
}
