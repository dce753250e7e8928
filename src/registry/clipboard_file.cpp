/*
 * Keeps one process-wide byte buffer, made on first use, that callers copy out or replace whole
 * under its mutex.
 */
#include "registry/clipboard_file.h"

#include <utility>

ClipboardFile& ClipboardFile::Instance() {
  static ClipboardFile clipboard;
  return clipboard;
}

std::vector<std::uint8_t> ClipboardFile::Contents() const {
  const std::lock_guard lock(m_mutex);
  return m_contents;
}

void ClipboardFile::Replace(std::vector<std::uint8_t> contents) {
  const std::lock_guard lock(m_mutex);
  m_contents = std::move(contents);
}
