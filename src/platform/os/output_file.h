#pragma once
// A file that a module writes while the engine runs (a recording, say). Writes and seeks make
// no allocation and report failure instead of throwing, so the audio thread may use them.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::os {

class OutputFile {
 public:
  // Open flags as projects' modules pass them; binary is the only mode there is here.
  static constexpr int kWrite = 0x1;
  static constexpr int kCreate = 0x1000;  // create, or empty an existing file once held
  static constexpr int kBinary = 0x8000;

  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Closes a file already open, then opens the native path for writing (kWrite is required)
  // and holds it exclusively until it is closed; false when it cannot, or another holds it.
  // The path is kept either way, for messages.
  bool Open(std::string native_path, int flags);
  bool IsOpen() const { return fd_ >= 0; }
  // The bytes that reached the file; fewer than count after an error (a full disk, the size
  // limit) or when the file is not open.
  std::size_t Write(const void* bytes, std::size_t count);
  bool Seek(std::uint64_t position);
  // Cuts the file (or lengthens it with zeros) to the size.
  bool Truncate(std::uint64_t size);
  void Close();
  const std::string& GetFilePath() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace platform::os
