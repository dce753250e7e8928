/*
 * Opens, reads, replaces and lists files through POSIX calls. The public open functions go through
 * OpenIfRegular, which leaves its reason in errno; ReadFileBytes turns that into a FileException,
 * while the other operations report failure by their return value. WriteFileReplacing fills a
 * temporary file from MakeFileBeside and renames it over the target, so the old contents stay in
 * place until the new ones are complete.
 */
#include "platform/os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/os/paths.h"
#include "platform/os/system_names.h"

namespace platform::os {
namespace {

// Closes the descriptor on every way out.
class Descriptor {
 public:
  // A failed open leaves a negative descriptor, which the destructor skips.
  explicit Descriptor(const std::string& path) : m_fd(OpenRegularFile(path)) {}
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

// Writes every byte; false on the first failure.
bool WriteAll(int fd, std::span<const std::uint8_t> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // write may take fewer bytes than asked: if 4 of 10 go out, the next round starts at offset 4
    // with 6 left. A call interrupted by a signal is repeated.
    const ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    // Zero counts as a failure too, or the loop could run forever without progress.
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// EISDIR is also what RefuseKind sets, so opening a folder as a file ends as accessDenied, and a
// FIFO or device as fileNotFound.
FileException::Cause CauseOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
      return FileException::Cause::fileNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return FileException::Cause::accessDenied;
    case EMFILE:
    case ENFILE:
      return FileException::Cause::tooManyOpenFiles;
    case EIO:
      return FileException::Cause::hardIO;
    default:
      return FileException::Cause::generic;
  }
}

// Sets errno for a name that is there but not a regular file: not found, or a folder.
int RefuseKind(const struct stat& info) {
  errno = S_ISDIR(info.st_mode) ? EISDIR : ENOENT;
  return -1;
}

// Opens the path with the flags when it names a regular file (or, with O_CREAT, nothing yet).
// Never blocking: a FIFO would hold the open until its other end came, so it is refused before
// the open, and, in case the name has become one since, the open itself does not wait.
int OpenIfRegular(const std::string& path, int flags) {
  // A missing name goes on to the open only with O_CREAT; any other failure of stat returns with
  // its errno.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return RefuseKind(info);
  } else if (errno != ENOENT || (flags & O_CREAT) == 0) {
    return -1;
  }
  // O_NOCTTY keeps a terminal from becoming the process's controlling one, and O_CLOEXEC keeps the
  // descriptor out of programs started later.
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return -1;
  // Looks at the opened file itself, not the name. O_NONBLOCK was meant for the open alone and is
  // cleared again, so the caller gets a descriptor in the usual blocking mode.
  const int status = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? ::fcntl(fd, F_GETFL) : -1;
  if (status >= 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0) return fd;
  ::close(fd);
  return RefuseKind(info);
}

// A new file beside the path for the whole contents, made with the mode (less the umask); -1
// when none can be made.
int MakeFileBeside(const std::string& path, mode_t mode, std::string& made) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    // For "a.txt" in process 123 the first name is "a.txt.ov123-0". The process id separates
    // processes and the atomic counter threads. Staying in the same folder keeps the later rename
    // within one file system.
    made = path + ".ov" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    // O_EXCL refuses a name that is taken, even by a link, so nothing is overwritten; only that
    // case tries the next number.
    const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

FileException::FileException(Cause cause, std::string path, const std::string& message)
    : std::runtime_error(message + ": " + path), m_cause(cause), m_path(std::move(path)) {}

FileException FileException::FromErrno(int error, std::string path) {
  return FileException(CauseOf(error), std::move(path), std::strerror(error));
}

int OpenRegularFile(const std::string& nativePath) { return OpenIfRegular(ReadablePath(nativePath), O_RDONLY); }

int OpenRegularFileForWriting(const std::string& nativePath, bool create) {
  // With create the file must not exist yet: O_EXCL makes the open fail on an existing one.
  // Without it the old contents are kept, as nothing truncates them.
  return OpenIfRegular(SystemPath(nativePath), O_WRONLY | (create ? O_CREAT | O_EXCL : 0));
}

// Returns the name at the end of a chain of links, or an empty string when a link cannot be read
// or the chain is too long.
std::string FollowLinks(std::string nativePath) {
  constexpr int kMostLinks = 40;  // as the system's own limit
  std::string path = SystemPath(nativePath);
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat info {};
    // A name that is not there ends the walk as well, so a link to a missing file gives the name
    // under which it can be made.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    // readlink cuts a long target without saying so; a full buffer is therefore taken as a
    // failure.
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return {};
    target.resize(static_cast<std::size_t>(length));
    if (target.empty()) return {};
    if (target.front() != '/') {
      const std::size_t slash = path.rfind('/');
      // A relative target counts from the link's own folder: "/a/b/link" to "../c" gives
      // "/a/b/../c".
      target = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
    }
    path = std::move(target);
  }
  errno = ELOOP;
  return {};
}

bool CanOpenForReading(std::string_view path) {
  return !path.empty() && Descriptor(ToNativePath(path)).Get() >= 0;
}

bool NamesRegularFile(std::string_view folder, std::string_view name) {
  char path[PATH_MAX];
  // Equal sizes are refused too, as the closing zero needs one byte. Folder and name are joined as
  // they are, so the folder must bring its own separator.
  if (folder.size() + name.size() >= sizeof path) return false;
  char* end = std::copy(folder.begin(), folder.end(), path);
  end = std::copy(name.begin(), name.end(), end);
  *end = '\0';
  std::replace(path, end, '\\', '/');
  struct stat info {};
  return ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::uint8_t> ReadFileBytes(std::string_view path, std::size_t maxBytes) {
  const std::string native = ToNativePath(path);
  const Descriptor file(native);
  if (file.Get() < 0) throw FileException::FromErrno(errno, native);
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) throw FileException::FromErrno(errno, native);
  // Checked before the buffer is made, so the limit also bounds the memory used.
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    throw FileException(FileException::Cause::tooLarge, native, "file too large");
  }

  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw FileException::FromErrno(errno, native);
    if (got == 0) break;  // the file shrank while we read it
    done += static_cast<std::size_t>(got);
  }
  // Cuts the buffer to what was really read.
  bytes.resize(done);
  return bytes;
}

bool WriteFileReplacing(std::string_view path, std::span<const std::uint8_t> data, LinkAtPath link) {
  const std::string native = SystemPath(path);
  // When followed, the links stay and the file at their end is replaced; otherwise the rename puts
  // the new file in the link's own place.
  const std::string target = link == LinkAtPath::followed ? FollowLinks(native) : native;
  if (target.empty()) return false;
  struct stat info {};
  // A link that is replaced counts as no file.
  const bool found = ::lstat(target.c_str(), &info) == 0;
  // Only a missing name counts as free; a folder that cannot be searched, for instance, stops
  // here.
  if (!found && errno != ENOENT) return false;
  if (found && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return false;
  const bool existing = found && S_ISREG(info.st_mode);
  // A private file stays private: the old mode, set once the umask no longer applies.
  std::string temporary;
  // For an existing file the temporary one is open to its owner alone until fchmod gives it the
  // old mode, which happens before any contents are written. A new file gets 0666 less the umask.
  const int fd = MakeFileBeside(target, existing ? S_IRUSR | S_IWUSR : 0666, temporary);
  if (fd < 0) return false;
  const bool written = (!existing || ::fchmod(fd, info.st_mode & 07777) == 0) && WriteAll(fd, data);
  // Closed whether or not the writing worked; an error reported only at close also stops the
  // rename.
  const bool closed = ::close(fd) == 0;
  // rename swaps the name in one step, so a reader finds either the old file or the whole new one.
  // After a failure the temporary file is removed.
  if (written && closed && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

bool IsFolder(std::string_view path) {
  struct stat info {};
  return !path.empty() && ::stat(ReadablePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PathExists(std::string_view path) {
  struct stat info {};
  // lstat does not follow a final link, so a link whose target is gone still exists here, while
  // IsFolder looks at the target.
  return !path.empty() && ::lstat(ReadablePath(path).c_str(), &info) == 0;
}

FolderListing ListFolder(std::string_view folder, std::size_t maxEntries) {
  FolderListing listing;
  const std::string native = folder.empty() ? std::string(".") : ReadablePath(folder);
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(native.c_str()), ::closedir);
  if (!dir) return listing;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    // Tested before adding, so cut is set only when there is an entry beyond the limit; a folder
    // with exactly maxEntries is not cut.
    if (listing.entries.size() == maxEntries) {
      listing.cut = true;
      break;
    }
    bool isFolder = entry->d_type == DT_DIR;
    // The entry type of a link does not tell what it points to, and some file systems give no
    // type; both need a stat.
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      isFolder = IsFolder(JoinNative(native, name));
    }
    listing.entries.push_back({ListedName(name), isFolder});
  }
  return listing;
}

std::int64_t FileWriteTime(std::string_view path) {
  struct stat info {};
  if (::lstat(ReadablePath(path).c_str(), &info) != 0) return 0;
  // In nanoseconds: 2 seconds and 5 nanoseconds give 2,000,000,005. For a link it is the link's
  // own time.
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

}  // namespace platform::os
