// The "VST Plugin" module's part of a project, read with the fake plug-in in the module folder:
// the first byte chooses the document version, the second the plug-in's program form. What reads
// must store and read back; what does not raises the archive error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "document/document_version.h"
#include "hosting/vst_fake/fake_plugin.h"
#include "hosting/vst_module_folder.h"
#include "hosting/vst_rig.h"
#include "platform/archive/archive.h"

namespace {

constexpr int kVersions[] = {38, 39, 41, 42, 43, 49, 50, 54, 55, 58, 59, 63, 64, 78, 79, kCurrentDocumentVersion};
vst_test::FakePlugin* fake = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fake = new vst_test::FakePlugin();
  vst_test::PlaceInModuleFolder(fake->Path(), "fake.dll");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::archive::Archive;
  if (size < 2) return 0;
  const int version = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];
  fake->Script().flags = (data[1] & 1) != 0 ? effFlagsCanReplacing | effFlagsProgramChunks : effFlagsCanReplacing;
  std::unique_ptr<Ctl_VST_Plugin> module = vst_test::NewVstModule();
  try {
    const DocumentVersionScope scope(version);
    Archive ar = Archive::Loading(std::span(data + 2, size - 2));
    module->Serialize(ar);
  } catch (const platform::archive::ArchiveException&) {
    return 0;
  }
  Archive store = Archive::Storing();
  module->Serialize(store);
  std::unique_ptr<Ctl_VST_Plugin> again = vst_test::NewVstModule();
  Archive load = Archive::Loading(store.TakeBytes());
  again->Serialize(load);
  if (load.Remaining() != 0) std::abort();
  return 0;
}
