// The chunk fuzzer's patch, which its seeds writer saves real chunks of: a container with two
// controls, "Own" (ignores program changes; a control of its own: a record with its bank),
// "Names" (a "Patch Select": a record of its program choice and names), "Hosted" (the fake
// plug-in, its programs chunks or not: a record of its state) and the sequencers "Beat" and
// "Line" (records of their patterns). The program's module folder holds the fake as "fake.dll".
#pragma once

#include <memory>
#include <string>

#include "document/container.h"
#include "document/document_fakes.h"
#include "document/plug.h"
#include "hosting/ctl_vst_plugin.h"
#include "hosting/vst_fake/fake_plugin.h"
#include "hosting/vst_module_folder.h"
#include "modules/midi/drum_seq.h"
#include "modules/midi/step_seq2.h"
#include "registry/module_registry.h"

namespace chunk_fuzz {

// The fake, in the module folder, for the whole run.
inline vst_test::FakePlugin& Fake() {
  static vst_test::FakePlugin* const fake = [] {
    auto* made = new vst_test::FakePlugin();
    vst_test::PlaceInModuleFolder(made->Path(), "fake.dll");
    return made;
  }();
  return *fake;
}

struct Patch {
  explicit Patch(bool chunkedPlugin) {
    for (int id : {2, 1}) main->AddObject(std::make_unique<document_test::TestControl>("c" + std::to_string(id), id));
    own = Add<CContainer>("Container", "Own");
    own->GetPlug("Ignore Program Change")->SetValueText("1");
    own->AddObject(std::make_unique<document_test::TestControl>("c3", 3));
    names = Add<CContainer>("Container", "Names");
    names->AddObject(Made("Patch Select"));
    ovfake::Script& script = Fake().Script();
    script.flags = effFlagsCanReplacing | (chunkedPlugin ? effFlagsProgramChunks : 0);
    static const char kState[] = "the plug-in's own state";
    std::copy(std::begin(kState), std::end(kState), script.chunk);
    script.chunkSize = chunkedPlugin ? static_cast<int>(sizeof kState) : 0;
    hosted = Add<Ctl_VST_Plugin>("VST Plugin", "Hosted");
    hosted->SetPluginFile("\\fake.dll");
    hosted->OnLoaded();
    beat = Add<CDrumSeq>("Drum Sequencer", "Beat");
    line = Add<CStepSeq2>("Step Sequencer", "Line");
  }

  static std::unique_ptr<CDocOb> Made(const char* type) {
    return std::unique_ptr<CDocOb>(ModuleRegistry::Instance().CreateDocumentObject(type));
  }
  template <class Module>
  Module* Add(const char* type, const char* name) {
    auto& module = dynamic_cast<Module&>(main->AddObject(Made(type)));
    module.SetName(name);
    return &module;
  }

  std::unique_ptr<CContainer> main{dynamic_cast<CContainer*>(CDocOb::CreateByName("Container").release())};
  CContainer* own = nullptr;
  CContainer* names = nullptr;
  Ctl_VST_Plugin* hosted = nullptr;
  CDrumSeq* beat = nullptr;
  CStepSeq2* line = nullptr;
};

}  // namespace chunk_fuzz
