// Puts plug-in libraries into the module folder under their stored ".dll" names, as a project's
// embedded files land there. Each is a link to the library, so that the loader hands the module
// the image a test already holds; the registry lists each name once. Test processes run side by
// side: a link that is there is kept, and a new one appears whole (made aside, then renamed).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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
  char target[4096];
  const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
  if (length < 0 || std::string(target, static_cast<std::size_t>(length)) != library) {
    const std::string aside = link + "." + std::to_string(::getpid());
    if (::symlink(library.c_str(), aside.c_str()) != 0 || ::rename(aside.c_str(), link.c_str()) != 0) return {};
  }
  if (listed.insert(dllName).second) ModuleRegistry::Instance().AddModuleFile("", dllName, link);
  return link;
}

}  // namespace vst_test
