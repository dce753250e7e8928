#include "platform/os/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/os/files.h"

namespace platform::os {

OutputFile::~OutputFile() { Close(); }

bool OutputFile::Open(std::string native_path, int flags) {
  Close();
  path_ = std::move(native_path);
  if ((flags & kWrite) == 0) return false;
  const bool create = (flags & kCreate) != 0;
  // A file that another open made, then removed when its lock was refused, is opened afresh.
  constexpr int kAttempts = 3;
  Held held = Held::kRemoved;
  for (int attempt = 0; attempt < kAttempts && held == Held::kRemoved; ++attempt) held = OpenAndLock(create);
  if (held != Held::kYes) {
    Close();
    return false;
  }
  // Emptied only once held: a file that another recording holds is left as it is.
  if (create && (flags & kNoTruncate) == 0 && ::ftruncate(fd_, 0) != 0) {
    CloseUnused();
    return false;
  }
  return true;
}

OutputFile::Held OutputFile::OpenAndLock(bool create) {
  Close();
  fd_ = OpenRegularFileForWriting(path_, false);
  if (fd_ < 0 && create && errno == ENOENT) {
    // A dangling link stays, and its target is made, as program and bank saves make it.
    std::string target = FollowLinks(path_);
    fd_ = target.empty() ? -1 : OpenRegularFileForWriting(target, true);
    if (fd_ >= 0) made_ = std::move(target);
  }
  // Refused when another open holds the file: what this one made is that one's now.
  if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) return Held::kNo;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return Held::kNo;
  return info.st_nlink > 0 ? Held::kYes : Held::kRemoved;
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

std::size_t OutputFile::WriteAt(std::uint64_t position, const void* bytes, std::size_t count) {
  if (fd_ < 0) return 0;
  std::size_t done = 0;
  while (done < count) {
    const ssize_t wrote = ::pwrite(fd_, static_cast<const char*>(bytes) + done, count - done,
                                   static_cast<off_t>(position + done));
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
  made_.clear();
}

// Only while held: an open that was refused never removes the file another records into.
void OutputFile::CloseUnused() {
  if (fd_ >= 0 && !made_.empty()) ::unlink(made_.c_str());
  Close();
}

}  // namespace platform::os
