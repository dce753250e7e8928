#include "registry/library_folders.h"

#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/os/paths.h"
#include "base/utility.h"

namespace {

// An object inside this library, whose address tells the loader which file holds it.
const char kAnchor = 0;

// The base address of the loaded file that holds the address; null when none does.
const void* ImageBase(const void* address, Dl_info& info) {
  return ::dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
}

std::string MainProgramPath() {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

// The user's cache folder in native form; empty without one.
std::string UserCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && cache[0] == '/') return cache;
  const char* home = std::getenv("HOME");
  return home != nullptr && home[0] == '/' ? std::string(home) + "/.cache" : std::string();
}

std::string ToStoredForm(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace

std::string OwnLibraryPath() {
  Dl_info own{};
  const void* own_base = ImageBase(&kAnchor, own);
  if (own_base == nullptr) return {};
  // The loader names the main program by its argv[0], which may be a bare name.
  Dl_info main{};
  const void* program_headers = reinterpret_cast<const void*>(::getauxval(AT_PHDR));
  if (own_base == ImageBase(program_headers, main)) return MainProgramPath();
  std::string path = own.dli_fname != nullptr ? own.dli_fname : "";
  if (!path.empty() && path.front() != '/') path = platform::os::CurrentFolder() + '/' + path;
  return path;
}

std::string ProgramFolder() {
  return ToStoredForm(std::string(platform::os::FolderPart(OwnLibraryPath())));
}

std::string ModuleFolder() {
  const std::string path = OwnLibraryPath();
  if (path.empty()) return {};  // not the root folder: files would land there
  return ProgramFolder() + RemoveFileExtension(platform::os::FileNamePart(path)) + '\\';
}

std::string CacheFolderName(std::string_view libraryPath) {
  // FNV-1a of the whole path: stable from run to run, unlike std::hash.
  std::uint64_t hash = 14695981039346656037u;
  for (const char c : libraryPath) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return RemoveFileExtension(platform::os::FileNamePart(libraryPath)) + '-' + digits;
}

std::string UserCacheModuleFolder() {
  const std::string path = OwnLibraryPath();
  const std::string cache = UserCacheFolder();
  if (path.empty() || cache.empty()) return {};
  return ToStoredForm(cache + '/' + CacheFolderName(path)) + '\\';
}
