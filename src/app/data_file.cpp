/*
 * Gives disk files and byte ranges in memory one reading interface. Each reader keeps its own
 * position, which Read advances by the bytes delivered and Seek limits to the length. A short
 * count is how a caller learns of the end.
 */
#include "app/data_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/os/files.h"

namespace {

// Owns the descriptor from construction on; a copy would close it twice.
class DiskFile final : public DataFile {
 public:
  DiskFile(int fd, std::uint64_t length, std::string path) : fd_(fd), length_(length), path_(std::move(path)) {}
  ~DiskFile() override { ::close(fd_); }
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  std::size_t Read(void* buffer, std::size_t count) override {
    std::size_t done = 0;
    // One pread may deliver less than asked, so the loop goes on until the count is met, the end
    // is reached or an error occurs. With 2 bytes left and 4 wanted, it gets 2, then 0, and
    // returns 2.
    while (done < count) {
      const ssize_t got = ::pread(fd_, static_cast<char*>(buffer) + done, count - done,
                                  static_cast<off_t>(position_));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
      position_ += static_cast<std::uint64_t>(got);
    }
    return done;
  }
  void Seek(std::uint64_t position) override { position_ = std::min(position, length_); }
  std::uint64_t GetPosition() const override { return position_; }
  std::uint64_t GetLength() const override { return length_; }
  const std::string& GetFilePath() const override { return path_; }
  bool IsMemoryView() const override { return false; }

 private:
  int fd_;
  std::uint64_t length_;
  std::uint64_t position_ = 0;
  std::string path_;
};

// Only refers to the bytes, so their owner must outlive this object.
class MemoryFile final : public DataFile {
 public:
  MemoryFile(std::span<const std::uint8_t> bytes, std::string name) : bytes_(bytes), name_(std::move(name)) {}

  std::size_t Read(void* buffer, std::size_t count) override {
    // Cannot wrap: both Read and Seek keep the position within the size.
    const std::size_t n = std::min(count, bytes_.size() - position_);
    // An empty span may have a null pointer, which memcpy must not get.
    if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
  }
  void Seek(std::uint64_t position) override {
    // Compared in 64 bits before narrowing, so a huge position ends at the size instead of being
    // truncated.
    position_ = static_cast<std::size_t>(std::min<std::uint64_t>(position, bytes_.size()));
  }
  std::uint64_t GetPosition() const override { return position_; }
  std::uint64_t GetLength() const override { return bytes_.size(); }
  const std::string& GetFilePath() const override { return name_; }
  bool IsMemoryView() const override { return true; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  std::string name_;
};

}  // namespace

std::unique_ptr<DataFile> OpenDiskFile(const std::string& native_path) {
  const int fd = platform::os::OpenRegularFile(native_path);
  if (fd < 0) return nullptr;
  struct stat info {};
  // No DiskFile owns the descriptor yet, so failure must close it here.
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<DiskFile>(fd, static_cast<std::uint64_t>(info.st_size), native_path);
}

std::unique_ptr<DataFile> MakeMemoryFile(std::span<const std::uint8_t> bytes, std::string name) {
  return std::make_unique<MemoryFile>(bytes, std::move(name));
}
