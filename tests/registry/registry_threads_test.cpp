// Plug-in instances start on different host threads: each one's application fills the
// registry's file types, and each one's project may add module-library types, while another
// instance already reads the registry.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "registry/module_registry.h"
#include "support/numbered_name.h"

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

// A library type named after its file, with the plain module's factories.
std::unique_ptr<Module_Info> LibraryType(const std::string&, const std::string& name, const std::string& group,
                                         std::int32_t flags, std::int32_t legacy) {
  return std::make_unique<Module_Info>("lib." + name, group, 0, 0, nullptr, nullptr, flags, legacy);
}

TEST(RegistryThreads, LibraryTypesAddedWhileAnotherInstanceLooksTypesUp) {
  constexpr int kLibraries = 200;
  ModuleRegistry registry;
  registry.SetModuleLibraryFactory(&LibraryType);
  const std::size_t before = registry.GetTypeCount();
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done.load()) {
      EXPECT_EQ(registry.FindIdByLegacyNumber(114), "Soundfont Oscillator");
      EXPECT_EQ(registry.GetModuleInfo("lib.none"), nullptr);
      EXPECT_GE(registry.Records().size(), before);
    }
  });
  std::thread adder([&] {
    for (int i = 0; i < kLibraries; ++i) registry.AddModuleFile("", NumberedName("l", i) + ".ovp", "/m/l.ovp");
    done.store(true);
  });
  adder.join();
  reader.join();
  EXPECT_EQ(registry.GetTypeCount(), before + kLibraries);
  EXPECT_EQ(registry.Records().size(), before + kLibraries);
}

}  // namespace
