/*
 * Splits, classifies and joins paths written with either separator, and finds files whose names
 * differ from the written ones in case only. LocateFile tries the path as written, then resolves
 * its folder name by name and looks for the file in the folder found. Both steps share one
 * directory search, which takes a test for the kind of entry wanted. Nothing is cached: each
 * lookup reads the file system again.
 */
#include "platform/os/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "platform/os/files.h"
#include "platform/os/system_names.h"

namespace platform::os {
namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(ReadablePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

// Only A to Z are folded, whatever the locale; other bytes, such as those of accented letters in
// UTF-8, must match exactly.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string JoinNative(std::string_view folder, std::string_view name) {
  std::string path = ToNativePath(folder);
  // An empty folder adds no separator, since "/name" would turn a relative path into one from the
  // root.
  if (!path.empty() && path.back() != '/') path += '/';
  // The name is not converted: a backslash is an ordinary character in a native name, and a listed
  // entry must keep its spelling.
  path += name;
  return path;
}

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAbsolutePath(std::string_view path) {
  if (!path.empty() && IsPathSeparator(path[0])) return true;
  // A drive letter and colon are enough, so "C:kick.wav" counts as absolute too.
  return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':';
}

bool IsNameInsideFolder(std::string_view name) {
  // Any ".." refuses the name, even inside "a..b". A NUL is refused because system calls would end
  // the name there.
  return !IsAbsolutePath(name) && name.find("..") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool IsBareFileName(std::string_view name) {
  return !name.empty() && IsNameInsideFolder(name) && name.find_first_of("\\/") == std::string_view::npos;
}

std::size_t LastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

std::string_view FileNamePart(std::string_view path) {
  const std::size_t separator = LastSeparator(path);
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string_view FolderPart(std::string_view path) {
  const std::size_t separator = LastSeparator(path);
  // The separator stays on: "/kick.wav" gives "/", distinct from the empty result of a path
  // without a folder.
  return separator == std::string_view::npos ? std::string_view{} : path.substr(0, separator + 1);
}

std::string_view ExtensionPart(std::string_view path) {
  const std::string_view name = FileNamePart(path);
  const std::size_t dot = name.rfind('.');
  // A leading dot starts a hidden name, not an extension: ".kit" has none, "a.tar.gz" has "gz".
  return dot == std::string_view::npos || dot == 0 ? std::string_view{} : name.substr(dot + 1);
}

std::string ToNativePath(std::string_view path) {
  std::string native(path);
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

namespace {

// The native path of the entry of the folder that equals `name` ignoring case and passes `fits`:
// the exact spelling first, then byte order.
std::optional<std::string> FindEntryIgnoringCase(std::string_view folder, std::string_view name,
                                                 bool (*fits)(const std::string&)) {
  if (name.empty()) return std::nullopt;
  // opendir needs "." for the current folder, while the result is joined to the empty folder and
  // so stays a plain relative name.
  const std::string nativeFolder = folder.empty() ? std::string(".") : ReadablePath(folder);
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(nativeFolder.c_str()), ::closedir);
  if (!dir) return std::nullopt;

  std::vector<std::string> matches;
  while (const dirent* entry = ::readdir(dir.get())) {
    std::string entryName = ListedName(entry->d_name);
    if (EqualsIgnoringCase(entryName, name)) matches.push_back(std::move(entryName));
  }
  // Sorting makes the choice independent of the directory's order. For "Kick.wav" the candidates
  // may be tried as "Kick.wav", "KICK.WAV", "kick.wav".
  std::sort(matches.begin(), matches.end());
  std::stable_partition(matches.begin(), matches.end(),
                        [name](const std::string& match) { return match == name; });
  for (const std::string& match : matches) {
    std::string path = JoinNative(folder, match);
    // A match of the wrong kind, such as a folder named like the file, is passed over for the next
    // spelling.
    if (fits(path)) return path;
  }
  return std::nullopt;
}

// The folder part of the path with each of its names as written when that folder exists, else
// matched ignoring case; nullopt when one of them is not found either way.
std::optional<std::string> LocateFolder(std::string_view folder) {
  std::string located = !folder.empty() && IsPathSeparator(folder.front()) ? "/" : "";
  std::size_t start = 0;
  while (start < folder.size()) {
    std::size_t end = folder.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = folder.size();
    const std::string_view part = folder.substr(start, end - start);
    start = end + 1;
    // Leading, doubled and trailing separators give empty parts.
    if (part.empty()) continue;
    std::string asWritten = JoinNative(located, part);
    // No longer name can be opened; stopping here keeps a hostile name's walk linear.
    if (asWritten.size() >= PATH_MAX) return std::nullopt;
    // A folder that exists as written is final: if both "Kits" and "kits" exist, "Kits/x" never
    // leads to "kits", even when x is only there.
    if (part == "." || part == ".." || IsFolder(asWritten)) {
      located = std::move(asWritten);
    } else if (std::optional<std::string> match = FindEntryIgnoringCase(
                   located, part, [](const std::string& entry) { return IsFolder(entry); })) {
      located = std::move(*match);
    } else {
      return std::nullopt;
    }
  }
  // Empty but present for a path without folders, which the search reads as the current folder.
  return located;
}

}  // namespace

std::optional<std::string> FindFileIgnoringCase(std::string_view folder, std::string_view name) {
  return FindEntryIgnoringCase(folder, name, &IsRegularFile);
}

std::optional<std::string> LocateFile(std::string_view path) {
  std::string native = ToNativePath(path);
  // The spelling as written wins, and no directory is listed for it.
  if (CanOpenForReading(native)) return native;
  const std::optional<std::string> folder = LocateFolder(FolderPart(path));
  if (!folder) return std::nullopt;
  return FindFileIgnoringCase(*folder, FileNamePart(path));
}

}  // namespace platform::os
