/*
 * Lays out a small ELF64 file in memory and encodes single notes for it. BuildElf appends the
 * parts in file order and records where each one lands, then goes back to fill in the header
 * fields that depend on those positions. The Put methods overwrite bytes in place and serve both
 * that last step and tests that damage a finished image. Note bytes are made first and passed in
 * as a section's content.
 */
#include "tools/ovpack/elf_fixture.h"

namespace ovpack_test {
namespace {

// Little-endian, low byte first: 62 in 2 bytes becomes 3E 00. The count must not exceed 8, the
// width of the value.
void Append(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PadTo4(std::vector<std::uint8_t>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

}  // namespace

// The Put methods do not grow the image: at() throws std::out_of_range when the offset lies past
// its end.
void ElfFixture::Put16(std::size_t offset, std::uint16_t value) {
  for (int i = 0; i < 2; ++i) image.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}
void ElfFixture::Put32(std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) image.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}
void ElfFixture::Put64(std::size_t offset, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) image.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

ElfFixture BuildElf(const std::vector<FixtureSection>& sections) {
  ElfFixture elf;
  std::vector<std::uint8_t>& out = elf.image;
  // The identification bytes, padded to their 16 in the list: g++ 12 at -O3 wrongly warns of
  // the growth from 8.
  out = {0x7f, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Append(out, 3, 2);   // a shared object
  Append(out, 62, 2);  // x86-64
  Append(out, 1, 4);
  out.resize(64, 0);   // entry, program headers, flags: none needed here

  // The leading NUL makes offset 0 the empty name, which the null section uses.
  std::vector<std::uint8_t> names{0};
  std::vector<std::uint32_t> nameOffsets;
  for (const FixtureSection& section : sections) {
    // The first section starts at 64, right behind the header. The offset is taken before the
    // bytes go in, and the padding after them keeps the next start a multiple of 4.
    elf.sectionData.push_back(out.size());
    out.insert(out.end(), section.bytes.begin(), section.bytes.end());
    PadTo4(out);
    // With ".note.gnu.build-id" first, its name is at 1 and the next one at 1 + 18 + 1 = 20.
    nameOffsets.push_back(static_cast<std::uint32_t>(names.size()));
    names.insert(names.end(), section.name.begin(), section.name.end());
    names.push_back(0);
  }
  const std::uint32_t namesName = static_cast<std::uint32_t>(names.size());
  for (char c : std::string(".shstrtab")) names.push_back(static_cast<std::uint8_t>(c));
  names.push_back(0);
  elf.namesData = out.size();
  out.insert(out.end(), names.begin(), names.end());
  while (out.size() % 8 != 0) out.push_back(0);

  elf.sectionHeaders = out.size();
  // The fields add up to 64 bytes, which must match the entry size stored below and the stride in
  // HeaderOf.
  auto header = [&out](std::uint32_t name, std::uint32_t type, std::size_t offset, std::size_t size) {
    Append(out, name, 4);
    Append(out, type, 4);
    Append(out, 0, 8);  // flags
    Append(out, 0, 8);  // address
    Append(out, offset, 8);
    Append(out, size, 8);
    Append(out, 0, 8);  // link, info
    Append(out, 1, 8);  // alignment
    Append(out, 0, 8);  // entry size
  };
  header(0, 0, 0, 0);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    // The size is that of the given bytes, without the padding added behind them.
    header(nameOffsets[i], sections[i].type, elf.sectionData[i], sections[i].bytes.size());
  }
  header(namesName, 3, elf.namesData, names.size());

  // The two extra entries are the null section and the name table, which is last and so has index
  // count - 1.
  const std::size_t count = sections.size() + 2;
  elf.Put64(kSectionTableOffset, elf.sectionHeaders);
  elf.Put16(52, 64);  // ELF header size
  elf.Put16(kSectionEntrySize, 64);
  elf.Put16(kSectionCount, static_cast<std::uint16_t>(count));
  elf.Put16(kNamesIndex, static_cast<std::uint16_t>(count - 1));
  return elf;
}

std::vector<std::uint8_t> NoteBytes(const std::string& ownerWithNul, std::uint32_t type,
                                    const std::vector<std::uint8_t>& descriptor) {
  std::vector<std::uint8_t> out;
  // Both sizes leave out padding, and the owner's includes its NUL. "OV1" with its NUL and a
  // 3-byte descriptor give sizes 4 and 3 and a note of 12 + 4 + 4 = 20 bytes.
  Append(out, ownerWithNul.size(), 4);
  Append(out, descriptor.size(), 4);
  Append(out, type, 4);
  out.insert(out.end(), ownerWithNul.begin(), ownerWithNul.end());
  PadTo4(out);
  out.insert(out.end(), descriptor.begin(), descriptor.end());
  PadTo4(out);
  return out;
}

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace ovpack_test
