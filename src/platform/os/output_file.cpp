#include "platform/os/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform::os {

OutputFile::~OutputFile() { Close(); }

bool OutputFile::Open(const std::string& native_path, int flags) {
  Close();
  path_ = native_path;
  if ((flags & kWrite) == 0) return false;
  int mode = O_WRONLY | O_CLOEXEC;
  if ((flags & kCreate) != 0) mode |= O_CREAT | O_TRUNC;
  fd_ = ::open(native_path.c_str(), mode, 0666);
  return fd_ >= 0;
}

std::size_t OutputFile::Write(const void* bytes, std::size_t count) {
  if (fd_ < 0) return 0;
  std::size_t done = 0;
  while (done < count) {
    const ssize_t wrote = ::write(fd_, static_cast<const char*>(bytes) + done, count - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  return done;
}

bool OutputFile::Seek(std::uint64_t position) {
  return fd_ >= 0 && ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) >= 0;
}

bool OutputFile::Truncate(std::uint64_t size) {
  return fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace platform::os
