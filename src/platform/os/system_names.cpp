/*
 * Converts file names between code page 1252 and UTF-8, one name of a path at a time. A strict
 * UTF-8 decoder decides the direction: bytes that pass it are taken as UTF-8, others as code page
 * text. The path functions split at separators and apply the single-name conversions to the
 * pieces, and the one for reading also asks the file system which spelling exists.
 */
#include "platform/os/system_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

#include "platform/os/code_page.h"
#include "platform/os/paths.h"

namespace platform::os {
namespace {

// Writes one to three bytes, so the code must be below U+10000, as the code page's characters are.
// The euro sign, U+20AC, becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The code point that starts at text[at], and its length in bytes; length 0 for a sequence that
// is not UTF-8 (cut, overlong, a surrogate, beyond U+10FFFF).
struct Decoded {
  char32_t code = 0;
  std::size_t length = 0;
};

// Needs at to be inside the text. The lead byte sets the length and the lowest code that length
// may spell: E0 80 80 decodes to 0, below 0x800, and is refused as overlong.
Decoded DecodeAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code = 0;
  char32_t lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, lowest = 0x10000;
  } else {
    return {};
  }
  // Checked before the loop, which would otherwise read past the end of a cut sequence.
  if (text.size() - at < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return {};
    code = code << 6 | (next & 0x3Fu);
  }
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length};
}

// Each name between separators as convert gives it; the separators become '/' when native.
template <class Convert>
std::string EachName(std::string_view path, bool native, Convert convert) {
  std::string out;
  out.reserve(path.size());
  std::size_t start = 0;
  while (start <= path.size()) {
    // With no separator left the search gives npos, which min turns into the path's end; that last
    // name, possibly empty, then leaves the loop.
    const std::size_t end = std::min(path.find_first_of("\\/", start), path.size());
    out += convert(path.substr(start, end - start));
    if (end == path.size()) break;
    out += native ? '/' : path[end];
    start = end + 1;
  }
  return out;
}

bool Names(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a link whose target is gone still counts.
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = DecodeAt(text, at);
    if (decoded.length == 0) return false;
    at += decoded.length;
  }
  return true;
}

// The result is valid UTF-8 either way, so a second call changes nothing. A lone E9 is a cut
// sequence and becomes C3 A9.
std::string SystemName(std::string_view name) {
  if (IsValidUtf8(name)) return std::string(name);
  std::string out;
  out.reserve(name.size() * 2);
  for (const char c : name) AppendUtf8(out, UnicodeOfCp1252(static_cast<std::uint8_t>(c)));
  return out;
}

// The bytes C3 83 C2 A9 would shrink to C3 A9, which is itself valid UTF-8 for another name, so
// such a name stays as it is.
std::string ListedName(std::string_view name) {
  if (!IsValidUtf8(name)) return std::string(name);
  std::string out;
  out.reserve(name.size());
  for (std::size_t at = 0; at < name.size();) {
    const Decoded decoded = DecodeAt(name, at);
    at += decoded.length;
    if (decoded.code < 0x80) {
      out += static_cast<char>(decoded.code);
      continue;
    }
    const std::uint8_t byte = Cp1252OfUnicode(decoded.code);
    // ASCII was handled above, so 0 here means that the code page has no such character; one is
    // enough to keep the whole name.
    if (byte == 0) return std::string(name);
    out += static_cast<char>(byte);
  }
  // Bytes that read as UTF-8 would not come back to this name.
  return out.size() != name.size() && IsValidUtf8(out) ? std::string(name) : out;
}

std::string SystemPath(std::string_view path) { return EachName(path, true, SystemName); }

std::string ListedPath(std::string_view path) { return EachName(path, false, ListedName); }

std::string ReadablePath(std::string_view path) {
  std::string system = SystemPath(path);
  if (Names(system)) return system;
  std::string own = ToNativePath(path);
  // When neither spelling exists the UTF-8 one is returned, so the caller's open fails on that
  // name.
  return own != system && Names(own) ? own : system;
}

}  // namespace platform::os
