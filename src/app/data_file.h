#pragma once
// A data file that a module reads: a file on disk or a read-only view of a file the project
// carries. Reads and seeks do not allocate, so modules may use them on the audio thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class DataFile {
 public:
  virtual ~DataFile() = default;
  // Up to count bytes from the position on; answers how many were read (0 at the end).
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // Moves to the position, at most the length.
  virtual void Seek(std::uint64_t position) = 0;
  virtual std::uint64_t GetPosition() const = 0;
  virtual std::uint64_t GetLength() const = 0;
  // The path it was opened as; for an embedded file, its stored name.
  virtual const std::string& GetFilePath() const = 0;
  // True for a view of bytes in memory: positions inside it are not places in any disk file.
  virtual bool IsMemoryView() const = 0;
};

// Opens the native path for reading; null when it cannot be opened or is not a regular file.
std::unique_ptr<DataFile> OpenDiskFile(const std::string& native_path);
// A view of bytes that must outlive it.
std::unique_ptr<DataFile> MakeMemoryFile(std::span<const std::uint8_t> bytes, std::string name);
