/*
 * Reads and writes the framing of program and bank files: big-endian numbers, magic checks and an
 * opaque chunk behind a fixed-size header. Parse checks the header before it reads any field and
 * throws FormatError on bad input, while SaveFile reports a failed write in a message.
 */
#include "document/program_file.h"

#include <cstring>

#include "platform/os/files.h"
#include "platform/os/messages.h"

namespace program_file {

std::int32_t ReadBigEndian(const std::uint8_t* at) {
  // Widened to unsigned first, so a top byte of 0x80 or more does not shift into a sign bit. Bytes
  // 0, 0, 1, 2 give 258.
  const std::uint32_t value = (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) |
                              (std::uint32_t{at[2]} << 8) | std::uint32_t{at[3]};
  return static_cast<std::int32_t>(value);
}

void WriteBigEndian(std::uint8_t* at, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  at[0] = static_cast<std::uint8_t>(bits >> 24);
  at[1] = static_cast<std::uint8_t>(bits >> 16);
  at[2] = static_cast<std::uint8_t>(bits >> 8);
  at[3] = static_cast<std::uint8_t>(bits);
}

void CheckHeader(std::span<const std::uint8_t> bytes, std::size_t headerSize, const char* fxMagic) {
  if (bytes.size() < headerSize) throw FormatError("the file ends inside its header");
  if (std::memcmp(bytes.data(), "CcnK", 4) != 0 || std::memcmp(bytes.data() + 8, fxMagic, 4) != 0) {
    throw FormatError(std::string("not a '") + fxMagic + "' file");
  }
}

std::string FormatErrorMessage(bool program, const std::string& path) {
  return (program ? "Not a program file: " : "Not a bank file: ") + path;
}

void SaveFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (!platform::os::WriteFileReplacing(path, bytes, platform::os::LinkAtPath::followed)) platform::os::ShowMessage("Couldn't save file: " + path);
}

ChunkFile Parse(std::span<const std::uint8_t> bytes, bool program) {
  const std::size_t headerSize = program ? kProgramHeaderSize : kBankHeaderSize;
  CheckHeader(bytes, headerSize, program ? "FPCh" : "FBCh");
  ChunkFile file;
  file.fxId = ReadBigEndian(bytes.data() + 16);
  if (program) {
    const auto* name = reinterpret_cast<const char*>(bytes.data() + kNameOffset);
    // A name that fills the whole field has no terminating zero, so the length is capped.
    file.programName.assign(name, strnlen(name, kNameFieldSize));
  }
  const auto size = static_cast<std::uint32_t>(ReadBigEndian(bytes.data() + headerSize - 4));
  // Subtracting cannot wrap, as CheckHeader ensured a full header. A negative size reads as a huge
  // unsigned one and fails here.
  if (size > bytes.size() - headerSize) throw FormatError("the file ends inside its chunk");
  // A view into the caller's bytes, which must outlive the result.
  file.chunk = bytes.subspan(headerSize, size);
  return file;
}

}  // namespace program_file
