#pragma once
// Reading whole files, with the file error that readers of outside data raise. Paths may use
// either separator (see paths.h).

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::os {

class FileException : public std::runtime_error {
 public:
  enum class Cause { generic, fileNotFound, accessDenied, tooManyOpenFiles, hardIO, tooLarge };

  FileException(Cause cause, std::string path, const std::string& message);
  // The cause that matches a system error number.
  static FileException FromErrno(int error, std::string path);

  Cause GetCause() const noexcept { return m_cause; }
  const std::string& GetPath() const noexcept { return m_path; }

 private:
  Cause m_cause;
  std::string m_path;
};

// A descriptor (close-on-exec, reads that block) of the regular file at the native path, or -1
// with errno set. Nothing but a regular file is opened, so that a name of a FIFO, whose open
// would wait for a writer, or of a device cannot hang a reader: such a name is not found
// (ENOENT), a folder is EISDIR.
int OpenRegularFile(const std::string& nativePath);
// The same for writing (writes that block). With create the file is made new, and one that is
// there by then fails (EEXIST); without it a missing file is ENOENT. A FIFO, whose open would
// wait for a reader, or a device is refused as for reading; nothing is emptied here.
int OpenRegularFileForWriting(const std::string& nativePath, bool create);

// The system's path (SystemPath) that a chain of symbolic links ends at (the path itself when it
// is none): the file that writing through the link makes or changes. Empty, with errno ELOOP, for a chain that does
// not end.
std::string FollowLinks(std::string nativePath);

// True when the path names a regular file that can be opened for reading.
bool CanOpenForReading(std::string_view path);
// Any thread, allocating nothing: whether the folder and the name joined, their bytes as they
// are with '\' made '/', name a regular file; false for a path longer than the system takes.
bool NamesRegularFile(std::string_view folder, std::string_view name);

// The whole contents of the regular file. FileException when it cannot be opened or read, or
// when it holds more than maxBytes.
std::vector<std::uint8_t> ReadFileBytes(std::string_view path, std::size_t maxBytes);

// What a symbolic link at the path of a written file stands for: the file the user keeps
// elsewhere (followed: its target is replaced and the link stays), or a name that outside data
// must not write through (replaced by the file).
enum class LinkAtPath { followed, replaced };

// Writes the bytes to a new file beside the path, then renames it over the path once every byte
// is written: readers, and the old file when anything fails, see either the old file or the
// whole new one. False, with nothing left behind, when it fails or when the path names anything
// but a regular file or a link (a FIFO, a device, a folder). The new file keeps the old one's
// mode; a file made new takes the process's default (0666 less the umask).
bool WriteFileReplacing(std::string_view path, std::span<const std::uint8_t> data, LinkAtPath link);

// Whether the path names a folder (following links), or anything at all.
bool IsFolder(std::string_view path);
bool PathExists(std::string_view path);

// One entry of a folder; a symbolic link counts as what it points to.
struct FolderEntry {
  std::string name;
  bool folder = false;
};

struct FolderListing {
  std::vector<FolderEntry> entries;
  // The folder holds more entries than were read.
  bool cut = false;
};

// At most maxEntries entries of the folder, "." and ".." left out, in the system's order; an
// unreadable folder lists none.
FolderListing ListFolder(std::string_view folder, std::size_t maxEntries);

// A file's last-write time in nanoseconds since 1970, or 0 when there is no such file. A
// symbolic link answers its own time.
std::int64_t FileWriteTime(std::string_view path);

}  // namespace platform::os
