// Reads one container from hostile bytes at a version taken from the input, then walks it as
// the document, the plug-in and the engine build do, and destroys it. Every outcome but an
// archive error is a finding.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

#include "document/container.h"
#include "document/container_fuzz_versions.h"
#include "document/doc_iterators.h"
#include "document/document_fakes.h"
#include "document/document_version.h"
#include "document/line.h"

namespace {

void Exercise(CContainer& container) {
  container.OnLoaded();
  (void)container.CollectParameters();
  (void)container.CountAudioPlugs(DR_IN);
  (void)container.FindMidiInputPlug();
  for (CUG* module : container.Modules()) {
    for (const auto& plug : module->GetPlugs()) {
      (void)plug->GetFlags();
      (void)plug->GetEnumList();
      (void)plug->GetValueText();
      (void)plug->IsShownOnModule();
      plug->ForwardNotice(plug.get(), 27);
    }
    module->UpdateAutoLists();
    if (auto* inner = dynamic_cast<CContainer*>(module)) Exercise(*inner);
  }
  const void* chunk = nullptr;
  (void)container.GetChunk(&chunk, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using document_test::kContainerFuzzVersions;
  if (size < 1) return 0;
  const DocumentVersionScope scope(kContainerFuzzVersions[data[0] % std::size(kContainerFuzzVersions)]);
  platform::archive::Archive ar = platform::archive::Archive::Loading(std::span(data + 1, size - 1));
  std::unique_ptr<CContainer> container;
  try {
    container = ar.ReadOwned<CContainer>();
  } catch (const platform::archive::ArchiveException&) {
    return 0;
  }
  if (container != nullptr) Exercise(*container);
  return 0;
}
