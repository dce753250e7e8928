// Writes on a file system that is already full: the check runs in a child process, where the
// folder is a small tmpfs of its own (in a mount namespace of the child's) filled to the last
// block, so that a write fails with ENOSPC as on a full disk. Where no mount can be made, the
// child's files may not grow at all, which fails the first write the same way.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <functional>
#include <string>

namespace engine_test {

namespace full_file_system_detail {

inline bool WriteText(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return ::close(fd) == 0 && written;
}

// A mount namespace of the process's own, as root or as the root of a user namespace.
inline bool UnshareMounts() {
  if (::unshare(CLONE_NEWNS) == 0) return true;
  const std::string uid = std::to_string(::getuid());
  const std::string gid = std::to_string(::getgid());
  return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && WriteText("/proc/self/setgroups", "deny") &&
         WriteText("/proc/self/uid_map", "0 " + uid + " 1") && WriteText("/proc/self/gid_map", "0 " + gid + " 1");
}

// The folder becomes a full tmpfs, holding what prepare writes and one file that takes the rest.
inline bool MountFull(const std::string& folder, const std::function<void()>& prepare) {
  if (!UnshareMounts() || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0) {
    return false;
  }
  prepare();
  const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::array<char, 4096> block{};
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  // The last block may hold a few bytes still.
  while (::write(fd, block.data(), 1) > 0) {
  }
  return ::close(fd) == 0;
}

}  // namespace full_file_system_detail

// True when the check, run in the child once the folder is full, answered true. Prepare writes
// what the folder holds before it fills (an old take, a link).
inline bool PassesOnAFullFileSystem(const std::string& folder, const std::function<bool()>& check,
                                    const std::function<void()>& prepare = [] {}) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (!full_file_system_detail::MountFull(folder, prepare)) {
      prepare();
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit none{0, 0};
      ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace engine_test
