#pragma once
// Program ("fxp") and bank ("fxb") files of a hosted plug-in in parameter form: big-endian
// headers, then the parameter values as big-endian floats. The bank is a 156-byte header and
// one program record per program.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vst_parameter_file {

inline constexpr std::size_t kProgramHeaderSize = 56;
inline constexpr std::size_t kBankHeaderSize = 156;
inline constexpr std::size_t kNameSize = 28;

struct ProgramRecord {
  std::int32_t fxId = 0;
  std::string name;           // up to its first zero, at most 28 characters
  std::vector<float> values;  // at most the plug-in's count; values past it are read past
};

struct ParsedFile {
  std::int32_t bankFxId = 0;  // banks only
  // In file order; reading stopped where the data ended.
  std::vector<ProgramRecord> programs;
};

// Reads at most maxPrograms records (one for a program file), keeping at most parameterCount
// values of each. program_file::FormatError when the file ends inside its header or does not
// begin with 'CcnK' and 'FxCk' (a bank: 'FxBk').
ParsedFile Parse(std::span<const std::uint8_t> bytes, bool program, int parameterCount, int maxPrograms);

void AppendBankHeader(std::vector<std::uint8_t>& file, std::int32_t fxId, std::int32_t fxVersion,
                      std::int32_t numPrograms);
void AppendProgram(std::vector<std::uint8_t>& file, std::int32_t fxId, std::int32_t fxVersion,
                   const std::string& name, const std::vector<float>& values);

}  // namespace vst_parameter_file
