// The folders beside the plug-in library, in the stored (Windows) form: '\' separators and a
// trailing '\'. Use the path helpers of platform/os, which take both separators, to reach them
// on disk. The case of the path is kept as it is.
#pragma once

#include <string>
#include <string_view>

// The path of the library (or program) file that holds this code, as the system names it.
std::string OwnLibraryPath();
// The folder of that file.
std::string ProgramFolder();
// The program folder, the library's file name without its extension, and '\'.
std::string ModuleFolder();
// Where a user's host can write when the program folder is read-only: $XDG_CACHE_HOME (an
// absolute path), else ~/.cache, then CacheFolderName of the library and '\'. Empty when
// neither folder is known.
std::string UserCacheModuleFolder();
// The library's file name without its extension, '-' and 16 hex digits of its whole path: two
// plug-ins of one file name in other folders (two versions installed) keep their embedded
// libraries apart, as their folders beside them do.
std::string CacheFolderName(std::string_view libraryPath);
