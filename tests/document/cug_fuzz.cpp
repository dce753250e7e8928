// Reads one module from hostile bytes at a version taken from the input, then asks it what
// the document and the engine build ask. Every outcome but an archive error is a finding.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

#include "document/control.h"
#include "document/control_plugs.h"
#include "document/cug.h"
#include "document/document_fakes.h"
#include "document/document_version.h"
#include "engine/ug_base.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The version gates of the module, its base, its plugs and the control module lie below 100;
  // others read as now.
  static constexpr int kVersions[] = {7, 8, 35, 36, 37, 58, 59, 78, 79, kCurrentDocumentVersion,
                                      18, 19, 60, 61, 83, 84};
  if (size < 1) return 0;
  const DocumentVersionScope scope(kVersions[data[0] % std::size(kVersions)]);
  platform::archive::Archive ar = platform::archive::Archive::Loading(std::span(data + 1, size - 1));
  try {
    const std::unique_ptr<CUG> module = ar.ReadOwned<CUG>();
    if (module == nullptr) return 0;
    module->OnLoaded();
    for (int i = 0; i < module->GetPlugCount(); ++i) {
      const CPlug2& plug = *module->GetPlugAt(i);
      (void)plug.GetName();
      (void)plug.GetDirection();
      (void)plug.HasAutoList();
      (void)module->GetPlugView(i);
      (void)module->GetEnginePlug(&plug);
    }
    if (const auto* control = dynamic_cast<const CControl*>(module.get())) {
      for (const int program : {-1, 0, 127, 128}) (void)control->GetPatchValueText(program);
    }
    if (auto* plugs = dynamic_cast<CControlPlugs*>(module.get())) {
      FeatureInfo info;
      for (int i = 0; plugs->GetFeature(i, info); ++i) info = FeatureInfo{};
      plugs->SetTextValue(0, "text");
      plugs->Refresh();
    }
    (void)module->IsDisabled();
    // Engine objects are made only for an engine, as the application makes them; a module read
    // alone has none. The engine build's order: the module lets go of its engine object before it dies.
    if (module->GetEngineMaster() != nullptr) {
      const std::unique_ptr<ug_base> engine = module->CreateEngineObject();
      module->ClearEngineObject();
    }
    module->ClearEngineObject();
    module->UpdateAutoLists();
  } catch (const platform::archive::ArchiveException&) {
  }
  return 0;
}
