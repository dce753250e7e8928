// Loading and unloading a library that holds the registry, twice in one process: each load
// builds its registry once, and each unload takes all of it away.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr const char* kProbePath = OV_REGISTRY_PROBE_PATH;

template <class Function>
Function* Symbol(void* library, const char* name) {
  return reinterpret_cast<Function*>(::dlsym(library, name));
}

std::string StoredModuleFolderOf(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  const std::size_t dot = path.rfind('.');
  return path.substr(0, dot) + "\\";
}

TEST(RegistryLoading, EachLoadRegistersEveryTypeOnceAndUnloadingFreesThem) {
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    void* library = ::dlopen(kProbePath, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    // A second instance in the loaded library shares everything.
    void* second = ::dlopen(kProbePath, RTLD_NOW | RTLD_LOCAL);
    EXPECT_EQ(second, library);

    auto* type_count = Symbol<int()>(library, "ov_probe_type_count");
    auto* message_count = Symbol<int()>(library, "ov_probe_message_count");
    auto* declarations = Symbol<int(const char*)>(library, "ov_probe_declaration_count");
    auto* living_engines = Symbol<int()>(library, "ov_probe_living_engine_objects");
    auto* module_folder = Symbol<const char*()>(library, "ov_probe_module_folder");
    ASSERT_TRUE(type_count && message_count && declarations && living_engines && module_folder);

    EXPECT_EQ(type_count(), 137);  // the catalogue and the library's two types
    EXPECT_EQ(message_count(), 0);  // no name came twice
    EXPECT_EQ(declarations("Probe Type A"), 2);
    EXPECT_EQ(declarations("Probe Type B"), 2);
    for (const char* name : {"Moog Filter", "Filter2 obsolete", "Filter obs"}) {
      EXPECT_EQ(declarations(name), 2) << name;
    }
    EXPECT_EQ(declarations("VCA"), -1);  // its class is not in the library
    EXPECT_EQ(living_engines(), 0);
    EXPECT_EQ(std::string(module_folder()), StoredModuleFolderOf(kProbePath));

    EXPECT_EQ(::dlclose(second), 0);
    EXPECT_EQ(::dlclose(library), 0);
    EXPECT_EQ(::dlopen(kProbePath, RTLD_NOW | RTLD_NOLOAD), nullptr) << "still loaded";
  }
}

}  // namespace
