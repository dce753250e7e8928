// Plug-in instances start on different host threads: each one's application fills the
// registry's file types while another may already read them.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "registry/module_registry.h"

namespace {

TEST(RegistryThreads, FileTypesFilledByInstancesOnTwoThreadsAtOnce) {
  ModuleRegistry registry;
  std::vector<std::string> seen(2);
  std::vector<std::thread> instances;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    instances.emplace_back([&registry, &seen, i] {
      registry.InitFileTypes();
      seen[i] = registry.GetFileType("sf2").description;
    });
  }
  for (std::thread& instance : instances) instance.join();
  for (const std::string& description : seen) EXPECT_EQ(description, "SoundFont Files");
}

}  // namespace
