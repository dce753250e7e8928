/*
 * Builds the text of an archive error from a fixed phrase for its cause and, where the thrower
 * gave one, a detail.
 */
#include "platform/archive/archive_exception.h"

namespace platform::archive {
namespace {

// With no default case, a compiler can warn when a new cause lacks its phrase.
const char* Describe(ArchiveException::Cause cause) {
  switch (cause) {
    case ArchiveException::Cause::readOnly: return "write to a loading archive";
    case ArchiveException::Cause::writeOnly: return "read from a storing archive";
    case ArchiveException::Cause::endOfFile: return "unexpected end of archive";
    case ArchiveException::Cause::badIndex: return "bad object or class index";
    case ArchiveException::Cause::badClass: return "bad class";
    case ArchiveException::Cause::badSchema: return "bad schema";
    case ArchiveException::Cause::generic: break;
  }
  return "archive error";
}

// badIndex with the detail "no class at index 7" gives "bad object or class index: no class at
// index 7".
std::string Message(ArchiveException::Cause cause, const std::string& detail) {
  std::string message = Describe(cause);
  if (!detail.empty()) message += ": " + detail;
  return message;
}

}  // namespace

ArchiveException::ArchiveException(Cause cause, const std::string& detail)
    : std::runtime_error(Message(cause, detail)), m_cause(cause) {}

}  // namespace platform::archive
