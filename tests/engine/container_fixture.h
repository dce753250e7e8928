// An engine built on the real container, as the document side builds one: modules adopted by
// containers, connected with ug_base::Connect, the build finished (voices, walls, sort, voice
// pools), then started and run in host blocks. Adders and voice monitors come from the registry.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engine/ov_audio_master.h"
#include "engine/ug_container.h"
#include "support/fake_application.h"

namespace engine_test {

class ContainerFixture : public ::testing::Test {
 protected:
  static constexpr int kHostBlock = 64;  // also the sub-block size

  ContainerFixture() { NewEngine(); }

  // A root container without modules (the previous engine, if any, goes first).
  void NewEngine() {
    root.reset();
    master.SetSubBlockSize(kHostBlock);
    root = std::make_unique<ug_container>();
    root->SetAudioMaster(&master);
    root->BuildDeclaredPlugs();
  }

  template <class Module, class... Args>
  Module& Add(Args&&... args) {
    return AddTo<Module>(*root, std::forward<Args>(args)...);
  }
  // With its declared plugs and buffers, in the container's last voice.
  template <class Module, class... Args>
  Module& AddTo(ug_container& container, Args&&... args) {
    auto module = std::make_unique<Module>(std::forward<Args>(args)...);
    module->SetAudioMaster(&master);
    module->BuildDeclaredPlugs();
    Module& added = static_cast<Module&>(container.AddChild(std::move(module)));
    added.CreateBuffers();
    return added;
  }
  static void Connect(ug_base& source, int output, ug_base& destination, int input) {
    ug_base::Connect(*source.GetPlug(output), *destination.GetPlug(input));
  }
  // The "Polyphony" plug's variable, as the document's value sets it.
  static void SetPolyphony(ug_container& container, short voices) {
    *static_cast<short*>(container.GetPlug(ug_container::kPolyphony)->GetValuePtr()) = voices;
  }
  // What the document side runs on the root once every module is wired.
  void FinishBuild() {
    root->BuildVoices();
    root->SortModules();
    root->CreateVoices();
  }
  void Start() {
    master.Start(*root);
    master.SetRunning(true);
  }
  void Run(int samples) {
    for (; samples > 0; samples -= kHostBlock) {
      master.ProcessBlock(samples < kHostBlock ? samples : kHostBlock);
    }
  }

  FakeApplication app;
  OvAudioMaster master{app};
  std::unique_ptr<ug_container> root;  // destroyed before the master
};

}  // namespace engine_test
