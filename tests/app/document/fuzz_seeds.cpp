// Writes the fuzzer's seeds into the folder given: projects stored by the document itself and
// the hand-made ones at a few versions.

#include <cstdio>
#include <string>
#include <vector>

#include "app/document/project_fixture.h"
#include "app/imbedded_file.h"
#include "platform/archive/archive.h"

namespace {

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

std::vector<std::uint8_t> StoredProject() {
  docbase_test::TestDocument fixture;
  fixture.document.OnNewDocument();
  fixture.document.GetRootContainer()->AddObject(CDocOb::CreateByName("Container")).SetName("Patch");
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
  bool written = Write(folder + "stored", StoredProject()) && Write(folder + "tree", docbase_test::TreeProject().Data());
  for (const int version : {9, 47, 50, 70, 94000}) {
    written = written && Write(folder + "empty_" + std::to_string(version), docbase_test::EmptyProject({.version = version}).Data());
  }
  return written ? 0 : 1;
}
