// Puts plug-in libraries into the module folder under their stored ".dll" names, as a project's
// embedded files land there. Each is a link to the library, so that the loader hands the module
// the image a test already holds; the registry lists each name once.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "platform/os/paths.h"
#include "registry/library_folders.h"
#include "registry/module_registry.h"

namespace vst_test {

inline std::string ModuleFolderPath() { return platform::os::ToNativePath(ModuleFolder()); }

// The link's path.
inline std::string PlaceInModuleFolder(const std::string& library, const std::string& dllName) {
  static std::set<std::string> listed;
  const std::string folder = ModuleFolderPath();
  ::mkdir(folder.c_str(), 0755);
  const std::string link = folder + dllName;
  ::unlink(link.c_str());
  if (::symlink(library.c_str(), link.c_str()) != 0) return {};
  if (listed.insert(dllName).second) ModuleRegistry::Instance().AddModuleFile("", dllName, link);
  return link;
}

}  // namespace vst_test
