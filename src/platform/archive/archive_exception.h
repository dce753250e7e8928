#pragma once
// The error of damaged or misused archives. Readers of outside data raise it (or the file error
// of platform/os/files.h) and the caller that started the read catches it.

#include <stdexcept>
#include <string>

namespace platform::archive {

class ArchiveException : public std::runtime_error {
 public:
  enum class Cause {
    generic,
    readOnly,   // a write to an archive that loads
    writeOnly,  // a read from an archive that stores
    endOfFile,  // the data ends before what it announces
    badIndex,   // an object or class index that does not name what it must
    badClass,   // an unknown class, or one other than the reader asked for
    badSchema,  // a stored schema that the class record does not accept
  };

  explicit ArchiveException(Cause cause, const std::string& detail = {});

  Cause GetCause() const noexcept { return m_cause; }

 private:
  Cause m_cause;
};

}  // namespace platform::archive
