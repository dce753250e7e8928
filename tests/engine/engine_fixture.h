// A hand-built engine: an application stand-in, the master and a root container.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine_stand_ins.h"

namespace engine_test {

class EngineFixture : public ::testing::Test {
 protected:
  // The sub-block size comes from the host block size before any module is made.
  void Build(int host_block_size) {
    master.SetSubBlockSize(host_block_size);
    root = std::make_unique<TestContainer>();
    root->SetAudioMaster(&master);
  }
  void Start() {
    master.Start(*root);
    master.SetRunning(true);
  }
  template <class Module, class... Args>
  Module& Add(int sort_order, Args&&... args) {
    return root->Add<Module>(sort_order, std::forward<Args>(args)...);
  }

  FakeApplication app;
  OvAudioMaster master{app};
  std::unique_ptr<TestContainer> root;  // destroyed before the master
};

}  // namespace engine_test
