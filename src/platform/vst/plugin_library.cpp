#include "platform/vst/plugin_library.h"

#include <dlfcn.h>

#include "platform/vst/load_error.h"

namespace ov::vst {

PluginLibrary::PluginLibrary(const std::string& path)
    : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    throw LoadError(LoadFailure::library, path, reason != nullptr ? reason : "unknown error");
  }
}

PluginLibrary::~PluginLibrary() { dlclose(handle_); }

VstPluginEntryProc PluginLibrary::entryPoint() const {
  for (const char* name : {"main", "VSTPluginMain"}) {
    if (void* symbol = dlsym(handle_, name)) {
      return reinterpret_cast<VstPluginEntryProc>(symbol);
    }
  }
  return nullptr;
}

}  // namespace ov::vst
