#pragma once
// A small ELF64 little-endian file laid out by hand, for the note reader: the ELF header, each
// section's bytes, the section name table, then the section header table (the null section
// first, the name table last). Offsets are kept so that tests can damage one field at a time.

#include <cstdint>
#include <string>
#include <vector>

namespace ovpack_test {

inline constexpr std::uint32_t kProgbits = 1;
inline constexpr std::uint32_t kNote = 7;

// Field offsets in the ELF header, a section header and a note.
inline constexpr std::size_t kSectionTableOffset = 40;
inline constexpr std::size_t kSectionEntrySize = 58;
inline constexpr std::size_t kSectionCount = 60;
inline constexpr std::size_t kNamesIndex = 62;
inline constexpr std::size_t kSectionName = 0;
inline constexpr std::size_t kSectionType = 4;
inline constexpr std::size_t kSectionOffset = 24;
inline constexpr std::size_t kSectionSize = 32;
inline constexpr std::size_t kNoteNameSize = 0;
inline constexpr std::size_t kNoteDescriptorSize = 4;
inline constexpr std::size_t kNoteName = 12;

struct FixtureSection {
  std::string name;
  std::uint32_t type;
  std::vector<std::uint8_t> bytes;
};

struct ElfFixture {
  std::vector<std::uint8_t> image;
  std::size_t sectionHeaders = 0;            // offset of the section header table
  std::vector<std::size_t> sectionData;      // offset of each given section's bytes
  std::size_t namesData = 0;                 // offset of the section name table's bytes

  // Offset of the header of the given section (0 is the first one passed in, after the null).
  std::size_t HeaderOf(std::size_t section) const { return sectionHeaders + (section + 1) * 64; }
  std::size_t NamesHeader() const { return HeaderOf(sectionData.size()); }

  void Put16(std::size_t offset, std::uint16_t value);
  void Put32(std::size_t offset, std::uint32_t value);
  void Put64(std::size_t offset, std::uint64_t value);
};

ElfFixture BuildElf(const std::vector<FixtureSection>& sections);

// One note as the section holds it, written out field by field.
std::vector<std::uint8_t> NoteBytes(const std::string& ownerWithNul, std::uint32_t type,
                                    const std::vector<std::uint8_t>& descriptor);

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b);

}  // namespace ovpack_test
