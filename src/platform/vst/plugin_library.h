// A plug-in library loaded into the process, unloaded when this object goes.
#pragma once

#include <string>

#include "platform/vst/aeffect.h"

namespace ov::vst {

class PluginLibrary {
 public:
  // dlopen with RTLD_NOW | RTLD_LOCAL: unresolved symbols fail here, not inside a later call, and
  // the plug-in's symbols cannot clash with another's. Throws LoadError (library).
  explicit PluginLibrary(const std::string& path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // "main", else "VSTPluginMain"; null when it has neither.
  VstPluginEntryProc entryPoint() const;

 private:
  void* handle_;
};

}  // namespace ov::vst
