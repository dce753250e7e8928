#include "platform/os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/os/paths.h"

namespace platform::os {
namespace {

// Closes the descriptor on every way out.
class Descriptor {
 public:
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
    const ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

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

}  // namespace

FileException::FileException(Cause cause, std::string path, const std::string& message)
    : std::runtime_error(message + ": " + path), m_cause(cause), m_path(std::move(path)) {}

FileException FileException::FromErrno(int error, std::string path) {
  return FileException(CauseOf(error), std::move(path), std::strerror(error));
}

int OpenRegularFile(const std::string& nativePath) {
  struct stat info {};
  if (::stat(nativePath.c_str(), &info) != 0) return -1;
  const auto refuse = [&info](int fd) {
    if (fd >= 0) ::close(fd);
    errno = S_ISDIR(info.st_mode) ? EISDIR : ENOENT;
    return -1;
  };
  if (!S_ISREG(info.st_mode)) return refuse(-1);
  // Not blocking, in case the name has become a FIFO since it was looked at.
  const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return refuse(fd);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return refuse(fd);
  return fd;
}

bool CanOpenForReading(std::string_view path) {
  return !path.empty() && Descriptor(ToNativePath(path)).Get() >= 0;
}

std::vector<std::uint8_t> ReadFileBytes(std::string_view path, std::size_t maxBytes) {
  const std::string native = ToNativePath(path);
  const Descriptor file(native);
  if (file.Get() < 0) throw FileException::FromErrno(errno, native);
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) throw FileException::FromErrno(errno, native);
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
  bytes.resize(done);
  return bytes;
}

bool WriteFileReplacing(std::string_view path, std::span<const std::uint8_t> data) {
  const std::string native = ToNativePath(path);
  std::string temporary = native + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, data);
  const bool closed = ::close(fd) == 0;
  if (written && closed && ::rename(temporary.c_str(), native.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

bool IsFolder(std::string_view path) {
  struct stat info {};
  return !path.empty() && ::stat(ToNativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PathExists(std::string_view path) {
  struct stat info {};
  return !path.empty() && ::lstat(ToNativePath(path).c_str(), &info) == 0;
}

FolderListing ListFolder(std::string_view folder, std::size_t maxEntries) {
  FolderListing listing;
  const std::string native = folder.empty() ? std::string(".") : ToNativePath(folder);
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(native.c_str()), ::closedir);
  if (!dir) return listing;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (listing.entries.size() == maxEntries) {
      listing.cut = true;
      break;
    }
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      isFolder = IsFolder(JoinNative(native, name));
    }
    listing.entries.push_back({std::string(name), isFolder});
  }
  return listing;
}

std::int64_t FileWriteTime(std::string_view path) {
  struct stat info {};
  if (::lstat(ToNativePath(path).c_str(), &info) != 0) return 0;
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

}  // namespace platform::os
