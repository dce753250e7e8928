#pragma once
// ovpack: a copy of a built plug-in library that carries a project as its embedded-project note
// (see plugin/embedded_project.h). objcopy, from binutils, writes the copy.

#include <ostream>
#include <stdexcept>
#include <string>

namespace ovpack {

class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the copy keeps of the library: a user installs the copy, which needs neither debug
// information (most of a build's size) nor the static symbol table (the loader reads only the
// dynamic one); a build tree keeps both for the debugger.
enum class DebugInfo { kStrip, kKeep };

// Writes to outputPath a copy of the library whose note holds the project file's bytes,
// scrambled; a note the library already has is replaced. PackError on every failure, and then
// no output is left behind.
void PackLibrary(const std::string& libraryPath, const std::string& projectPath,
                 const std::string& outputPath, DebugInfo debugInfo = DebugInfo::kStrip);

// The command line `ovpack [--keep-debug] <library.so> <project file> <output.so>`: the exit
// code, 0 when the output was written; messages go to err.
int RunOvpack(int argc, const char* const argv[], std::ostream& err);

}  // namespace ovpack
