#pragma once
// Path helpers for the Windows-form names that projects store. Both '\' and '/' separate;
// a path is absolute when it starts with a separator or a drive letter. Nothing here changes
// the case of a path: a name that is not found as written is looked up ignoring case instead.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::os {

bool IsPathSeparator(char c);
bool IsAbsolutePath(std::string_view path);
// True for a name that stays inside the folder it is looked up in: not absolute, no "..", no
// NUL.
bool IsNameInsideFolder(std::string_view name);
// A name inside the folder that names one file there: not empty, no separator of either kind.
bool IsBareFileName(std::string_view name);

// Index of the last separator of either kind, or npos.
std::size_t LastSeparator(std::string_view path);
// The part after the last separator of either kind (the whole path when it has none).
std::string_view FileNamePart(std::string_view path);
// The part up to and including the last separator; empty when there is none.
std::string_view FolderPart(std::string_view path);

// The part after the file name's last '.', empty when it has none (a leading '.' starts none).
std::string_view ExtensionPart(std::string_view path);

// The path with every '\' turned into '/', as the system calls want it.
std::string ToNativePath(std::string_view path);

// ASCII letters compare without regard to case; every other byte must be equal.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// The byte with an ASCII capital turned into its small letter.
char FoldAscii(char c);

// The native form of the folder, a '/' unless it ends in one, then the name.
std::string JoinNative(std::string_view folder, std::string_view name);
// The process's current folder; empty when it cannot be told.
std::string CurrentFolder();

// The native path of a regular file in the folder whose name equals `name` ignoring case: the
// exact spelling when it exists, else the first match in byte order. The empty folder is the
// current one.
std::optional<std::string> FindFileIgnoringCase(std::string_view folder, std::string_view name);

// The native path of the file: as written when it can be opened for reading, otherwise with
// each name of its path (folders and file) matched ignoring case where it is not found as
// written.
std::optional<std::string> LocateFile(std::string_view path);

}  // namespace platform::os
