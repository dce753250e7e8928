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
  // Whether the image in memory was mapped from the file at path as it is now. Not when the file
  // is gone, nor when it was replaced on disk while the old image stayed loaded (another holder
  // kept it), so that opening the path again handed back that old image. True when the process
  // does not tell.
  bool isImageOf(const std::string& path) const;

 private:
  void* handle_;
};

}  // namespace ov::vst
