#pragma once
// A file that a module writes while the engine runs (a recording, say). Writes and seeks make
// no allocation and report failure instead of throwing, so the audio thread may use them; the
// open is for the engine's start, never for the audio thread.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::os {

class OutputFile {
 public:
  // Open flags as projects' modules pass them; binary is the only mode there is here.
  static constexpr int kWrite = 0x1;
  static constexpr int kCreate = 0x1000;      // create, or empty an existing file once held
  static constexpr int kNoTruncate = 0x2000;  // with kCreate: an existing file is kept as it is
  static constexpr int kBinary = 0x8000;

  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Closes a file already open, then opens the native path for writing (kWrite is required)
  // and holds it exclusively until it is closed; false when it cannot, when another holds it,
  // or when the path names anything but a regular file (a FIFO, a device, a folder), which is
  // refused without waiting. A link is written through: a dangling one makes its target. The
  // path is kept either way, for messages.
  bool Open(std::string native_path, int flags);
  bool IsOpen() const { return fd_ >= 0; }
  // The bytes that reached the file; fewer than count after an error (a full disk, the size
  // limit) or when the file is not open.
  std::size_t Write(const void* bytes, std::size_t count);
  // The same at the position, which Write's position does not follow.
  std::size_t WriteAt(std::uint64_t position, const void* bytes, std::size_t count);
  bool Seek(std::uint64_t position);
  // Cuts the file (or lengthens it with zeros) to the size.
  bool Truncate(std::uint64_t size);
  void Close();
  // Closes the file and removes it when this open made it; a file that was there stays.
  void CloseUnused();
  const std::string& GetFilePath() const { return path_; }

 private:
  enum class Held { kYes, kNo, kRemoved };
  // Opens (or makes) the file and locks it; kRemoved when the file lost its name before the lock.
  Held OpenAndLock(bool create);

  int fd_ = -1;
  std::string made_;  // the file the open made (a link's target, say), or empty
  std::string path_;
};

}  // namespace platform::os
