/*
 * Converts between a hosted plug-in's programs and the bytes of parameter-form program and bank
 * files. Parse checks the leading header, then walks the records with one running offset, copying
 * out names and values. The append functions build a file front to back in one growing vector:
 * AppendBankHeader first for a bank, then AppendProgram once per program; a program file is a
 * single AppendProgram.
 */
#include "hosting/vst_parameter_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/utility.h"
#include "document/program_file.h"
#include "platform/vst/vst_text.h"

namespace vst_parameter_file {

namespace {

// Both kinds of header open with the seven 4-byte words AppendHeader writes: the id is the fifth
// (4 * 4 = 16), the count the seventh (6 * 4 = 24).
constexpr std::size_t kFxIdOffset = 16;
constexpr std::size_t kCountOffset = 24;

void AppendWord(std::vector<std::uint8_t>& file, std::int32_t value) {
  const std::size_t at = file.size();
  file.resize(at + 4);
  program_file::WriteBigEndian(file.data() + at, value);
}

void AppendHeader(std::vector<std::uint8_t>& file, const char* fxMagic, std::int32_t fxId,
                  std::int32_t fxVersion, std::int32_t count) {
  AppendWord(file, MakeFourCharCode("CcnK"));
  AppendWord(file, 0);
  AppendWord(file, MakeFourCharCode(fxMagic));
  AppendWord(file, 1);
  AppendWord(file, fxId);
  AppendWord(file, fxVersion);
  AppendWord(file, count);
}

}  // namespace

ParsedFile Parse(std::span<const std::uint8_t> bytes, bool program, int parameterCount, int maxPrograms) {
  program_file::CheckHeader(bytes, program ? kProgramHeaderSize : kBankHeaderSize, program ? "FxCk" : "FxBk");
  ParsedFile parsed;
  std::size_t at = 0;
  if (!program) {
    parsed.bankFxId = program_file::ReadBigEndian(bytes.data() + kFxIdOffset);
    at = kBankHeaderSize;
  }
  const int wanted = program ? 1 : std::max(maxPrograms, 0);
  // The unsigned subtraction cannot wrap: CheckHeader covers the first header, and each later step
  // moves at by no more than the bytes left.
  for (int p = 0; p < wanted && bytes.size() - at >= kProgramHeaderSize; ++p) {
    const std::uint8_t* header = bytes.data() + at;
    ProgramRecord record;
    record.fxId = program_file::ReadBigEndian(header + kFxIdOffset);
    const std::int32_t stored = program_file::ReadBigEndian(header + kCountOffset);
    const char* name = reinterpret_cast<const char*>(header + kCountOffset + 4);
    record.name.assign(name, strnlen(name, kNameSize));
    at += kProgramHeaderSize;
    // A short file ends inside the values: those that are there still count.
    const std::size_t present = std::min<std::size_t>(stored > 0 ? static_cast<std::size_t>(stored) : 0,
                                                      (bytes.size() - at) / 4);
    const std::size_t kept = std::min<std::size_t>(present, static_cast<std::size_t>(std::max(parameterCount, 0)));
    record.values.resize(kept);
    for (std::size_t i = 0; i < kept; ++i) {
      record.values[i] = std::bit_cast<float>(program_file::ReadBigEndian(bytes.data() + at + 4 * i));
    }
    // Steps over the values that were not kept too, or the next record would be read from the
    // wrong place: with 10 present and parameterCount 4, 4 are kept and at moves by 40.
    at += 4 * present;
    parsed.programs.push_back(std::move(record));
  }
  return parsed;
}

void AppendBankHeader(std::vector<std::uint8_t>& file, std::int32_t fxId, std::int32_t fxVersion,
                      std::int32_t numPrograms) {
  AppendHeader(file, "FxBk", fxId, fxVersion, numPrograms);
  file.resize(file.size() + 128, 0);
}

void AppendProgram(std::vector<std::uint8_t>& file, std::int32_t fxId, std::int32_t fxVersion,
                   const std::string& name, const std::vector<float>& values) {
  AppendHeader(file, "FxCk", fxId, fxVersion, static_cast<std::int32_t>(values.size()));
  const std::size_t at = file.size();
  // The zero fill pads a short name; 28 + 28 bytes make the 56-byte header.
  file.resize(at + kNameSize, 0);
  std::memcpy(file.data() + at, name.data(), VstTextCutLength(name, kNameSize));
  for (float value : values) AppendWord(file, std::bit_cast<std::int32_t>(value));
}

}  // namespace vst_parameter_file
