// The clipboard: one memory file for the whole process, shared by every plug-in instance, that
// holds what a container copied (a 32-bit count, then the objects in archive form) until the
// next copy. It is empty at load and outlives the module registry at unload.
//
// Instances may make their window calls on different host threads, so the file is read and
// replaced whole, under a lock of its own.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

class ClipboardFile {
 public:
  static ClipboardFile& Instance();

  // A copy of what the file holds.
  std::vector<std::uint8_t> Contents() const;
  void Replace(std::vector<std::uint8_t> contents);

 private:
  ClipboardFile() = default;

  mutable std::mutex m_mutex;
  std::vector<std::uint8_t> m_contents;
};
