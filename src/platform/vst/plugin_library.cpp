#include "platform/vst/plugin_library.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "platform/vst/load_error.h"

namespace ov::vst {

namespace {

// The hexadecimal number at the start of the text (0 when none), the text after it.
std::uintptr_t TakeHex(std::string_view& text) {
  std::uintptr_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return error == std::errc() ? value : 0;
}

void SkipField(std::string_view& text) {
  const std::size_t space = text.find(' ');
  text.remove_prefix(space == std::string_view::npos ? text.size() : space);
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
}

// The inode of the file mapped at the address, from the process's map list ("start-end perms
// offset device inode path"); 0 when the address is in no mapping of a file.
ino_t MappedInode(std::uintptr_t address) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::string_view text(line);
    const std::uintptr_t start = TakeHex(text);
    text.remove_prefix(std::min<std::size_t>(1, text.size()));  // '-'
    const std::uintptr_t end = TakeHex(text);
    if (address < start || address >= end) continue;
    for (int field = 0; field < 4; ++field) SkipField(text);  // to the inode
    ino_t inode = 0;
    std::from_chars(text.data(), text.data() + text.size(), inode);
    return inode;
  }
  return 0;
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path)
    : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    throw LoadError(LoadFailure::library, path, reason != nullptr ? reason : "unknown error");
  }
}

PluginLibrary::~PluginLibrary() { dlclose(handle_); }

// Compared by inode alone: on an overlay file system the map list gives the device of the layer
// below, which is not the one the path reports.
bool PluginLibrary::isImageOf(const std::string& path) const {
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) return false;
  link_map* image = nullptr;
  if (dlinfo(handle_, RTLD_DI_LINKMAP, &image) != 0 || image == nullptr) return true;
  // The dynamic section lies in a mapping of the image's file.
  const ino_t mapped = MappedInode(reinterpret_cast<std::uintptr_t>(image->l_ld));
  return mapped == 0 || mapped == file.st_ino;
}

VstPluginEntryProc PluginLibrary::entryPoint() const {
  for (const char* name : {"main", "VSTPluginMain"}) {
    if (void* symbol = dlsym(handle_, name)) {
      return reinterpret_cast<VstPluginEntryProc>(symbol);
    }
  }
  return nullptr;
}

}  // namespace ov::vst
