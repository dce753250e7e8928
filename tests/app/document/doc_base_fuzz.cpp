// Reads a whole project from hostile bytes, walks what the plug-in asks of the document, and
// takes and restores an undo snapshot of it. An archive error of the read is the only expected
// failure; afterwards the version is the current one again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "app/document/project_fixture.h"
#include "platform/archive/archive.h"
#include "platform/os/files.h"
#include "platform/os/messages.h"

namespace {

// The refusal of newer projects would otherwise print a line per input.
class SilentPresenter : public platform::os::MessagePresenter {
 public:
  bool Present(const platform::os::Message&) override { return true; }
};

void Exercise(COrvantaDocBase& document) {
  (void)document.GetInnerContainer();
  (void)document.GetPluginId();
  std::vector<std::uint8_t> snapshot;
  document.StoreSnapshot(snapshot);
  document.RestoreSnapshot(snapshot);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::os::SetMessagePresenter(std::make_shared<SilentPresenter>());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  docbase_test::TestDocument fixture;
  platform::archive::Archive ar = platform::archive::Archive::Loading(std::span(data, size));
  bool read = false;
  try {
    read = fixture.document.ReadDocument(ar);
  } catch (const platform::archive::ArchiveException&) {
  } catch (const platform::os::FileException&) {
  }
  // A snapshot of what was read must read back: an error here is a finding too.
  if (read) Exercise(fixture.document);
  if (GetDocumentVersion() != kCurrentDocumentVersion || fixture.document.GetFileVersion() != kCurrentDocumentVersion) {
    std::abort();
  }
  return 0;
}
