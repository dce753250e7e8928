#pragma once
// File names as texts hold them and as the file system holds them. Texts, and the names that
// projects store, are code page 1252; the file system's names are UTF-8, as other programs
// write them. The functions of this layer that reach the system convert each name of a path
// that is not valid UTF-8 from the code page (SystemPath), so that "café" typed or stored opens
// the café.wav that another program wrote, and a file made gets a UTF-8 name; a valid UTF-8 name
// passes as it is, so a path converted once is not converted again. Names listed from a folder
// come back into the code page (ListedName), where it spells them and the result converts back
// to the same bytes; any other name keeps its bytes, which name it as they are.

#include <string>
#include <string_view>

namespace platform::os {

bool IsValidUtf8(std::string_view text);

// One name (no separator) as the system holds it, and as a listing gives it to texts.
std::string SystemName(std::string_view name);
std::string ListedName(std::string_view name);

// The path with '\' made '/' and each name between separators as SystemName gives it.
std::string SystemPath(std::string_view path);
// The path with each name as ListedName gives it, its separators kept.
std::string ListedPath(std::string_view path);

// For reading: SystemPath, unless only the path's own bytes (with '/' separators) name
// something, as a file that an earlier version wrote under the code page's bytes does.
std::string ReadablePath(std::string_view path);

}  // namespace platform::os
