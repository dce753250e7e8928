#pragma once
// The project that a plug-in library carries. tools/ovpack adds it to a built library as an ELF
// note (owner "OV1", type 165) in a section ".note.ov1" of its own; the note's descriptor holds
// the scrambled project bytes. The section is not loaded into memory, so the plug-in reads it
// from its own file. A library without the note reads its project from the ".dat" file beside it.
//
// The readers treat the file as hostile: a file without section headers, without the section or
// without the note in it has no project; a damaged one (an offset or size outside the file, a
// note that runs past its section, a name without its NUL) raises platform::os::FileException.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plugin {

inline constexpr char kProjectNoteSection[] = ".note.ov1";
inline constexpr char kProjectNoteOwner[] = "OV1";
inline constexpr std::uint32_t kProjectNoteType = 165;

// The descriptor of the project note (still scrambled) of the ELF image in memory.
std::optional<std::vector<std::uint8_t>> FindProjectNote(std::span<const std::uint8_t> image);
// The same for the library file at the path; only the parts that lead to the note are read.
// FileException also when the file cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadProjectNote(const std::string& libraryPath);
// The same for the library that holds this code, found through the loader.
std::optional<std::vector<std::uint8_t>> ReadOwnProjectNote();

// The bytes of one project note as the section holds them: the name and the descriptor each
// padded to 4 bytes.
std::vector<std::uint8_t> EncodeProjectNote(std::span<const std::uint8_t> descriptor);

// The ".dat" file beside the library: the extension after the last '.' that follows the last
// '/' or '\' removed, then ".dat" appended (Pad.so -> Pad.dat, Pad -> Pad.dat).
std::string DataFilePath(std::string_view libraryPath);

}  // namespace plugin
