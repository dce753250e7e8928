#pragma once
// VST program ("fxp") and bank ("fxb") files in their opaque-chunk form. Every 32-bit header
// field is big-endian; four-character codes read as text in the file.
//
//   fxp: 'CcnK', byte size, 'FPCh', 1, fx id, fx version, 1, name (28 bytes), chunk size n, chunk
//   fxb: 'CcnK', byte size, 'FBCh', 1, fx id, fx version, program count, 128 reserved bytes,
//        chunk size n, chunk

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace program_file {

inline constexpr std::size_t kProgramHeaderSize = 60;
inline constexpr std::size_t kBankHeaderSize = 160;
inline constexpr std::size_t kNameOffset = 28;
inline constexpr std::size_t kNameFieldSize = 28;
// A stored program name keeps this many characters of the name.
inline constexpr std::size_t kStoredNameLength = 20;
// Program and bank files larger than this are not read.
inline constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

// A file shorter than its header, or one whose header is not that of the kind of file being read.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ChunkFile {
  std::int32_t fxId = 0;
  std::string programName;  // program files only
  std::span<const std::uint8_t> chunk;
};

// Reads a program (or bank) file; FormatError when the bytes end inside its header or its chunk,
// or it does not begin with 'CcnK' and that kind's fx magic.
ChunkFile Parse(std::span<const std::uint8_t> bytes, bool program);

// FormatError unless the bytes hold headerSize bytes and begin with 'CcnK' and the fx magic; the
// chunk and parameter forms share it.
void CheckHeader(std::span<const std::uint8_t> bytes, std::size_t headerSize, const char* fxMagic);
// What the user is told of a file that a FormatError refused: "Not a program file: <path>" (or bank).
std::string FormatErrorMessage(bool program, const std::string& path);

// Saves a program or bank file of either form whole or not at all (platform::os::
// WriteFileReplacing), through a symbolic link into its target, in the old file's mode; when
// that fails, or the path names no regular file, the user is told "Couldn't save file: <path>".
void SaveFile(const std::string& path, std::span<const std::uint8_t> bytes);

std::int32_t ReadBigEndian(const std::uint8_t* at);
void WriteBigEndian(std::uint8_t* at, std::int32_t value);

}  // namespace program_file
