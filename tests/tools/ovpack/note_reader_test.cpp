// The embedded-project note reader over hand-laid ELF files: where it finds the project, where
// it finds none, and that every kind of damage gives the file error instead of a crash.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/os/files.h"
#include "plugin/embedded_project.h"
#include "tools/ovpack/elf_fixture.h"
#include "tools/ovpack/scratch_folder.h"

namespace ovpack_test {
namespace {

using platform::os::FileException;
using Bytes = std::vector<std::uint8_t>;

// The explicit length keeps the NUL, which belongs to the owner name; without it the string would
// stop at three characters.
const std::string kOwner("OV1\0", 4);
const Bytes kProject{'a', 'b', 'c'};

// The usual shape: a build-id style note before the project's own section.
ElfFixture PackedElf() {
  // The tests below depend on this layout: two 20-byte sections at 64 and 84, the names at 104,
  // and four section headers from 144 to the end at 400.
  return BuildElf({{".note.gnu.build-id", kNote, NoteBytes(std::string("GNU\0", 4), 3, {1, 2, 3, 4})},
                   {".note.ov1", kNote, NoteBytes(kOwner, 165, kProject)}});
}
constexpr std::size_t kOv1 = 1;  // index of ".note.ov1" among PackedElf's sections

// An expected std::nullopt means no project note, which is a different answer from an empty
// descriptor. The case name becomes part of the test name, so it must be unique and hold just
// letters, digits and underscores.
struct ReaderCase {
  const char* name;
  std::function<ElfFixture()> build;
  std::optional<Bytes> expected;
};

class NoteFound : public testing::TestWithParam<ReaderCase> {};

TEST_P(NoteFound, AnswersTheDescriptorOrNone) {
  const ElfFixture elf = GetParam().build();
  EXPECT_EQ(plugin::FindProjectNote(elf.image), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NoteFound,
    testing::Values(
        ReaderCase{"packed", PackedElf, kProject},
        ReaderCase{"after_a_foreign_note_in_the_section",
                   [] {
                     // The foreign note has the project's type, 165, so the type alone cannot
                     // decide. The reader has to compare the owner too, and step over 12 + 4 + 4 =
                     // 20 bytes to reach the second note.
                     return BuildElf({{".note.ov1", kNote,
                                       Concat(NoteBytes(std::string("GNU\0", 4), 165, {9}),
                                              NoteBytes(kOwner, 165, kProject))}});
                   },
                   kProject},
        ReaderCase{"empty_project",
                   [] { return BuildElf({{".note.ov1", kNote, NoteBytes(kOwner, 165, {})}}); }, Bytes{}},
        ReaderCase{"no_section",
                   [] { return BuildElf({{".text", kProgbits, {0xc3}}}); }, std::nullopt},
        ReaderCase{"other_type_of_owner_OV1",
                   [] { return BuildElf({{".note.ov1", kNote, NoteBytes(kOwner, 1, kProject)}}); },
                   std::nullopt},
        ReaderCase{"owner_without_the_digit",
                   [] {
                     // Owner size 3 instead of 4: a near miss that is still a well-formed note,
                     // hence no error.
                     return BuildElf({{".note.ov1", kNote, NoteBytes(std::string("OV\0", 3), 165, kProject)}});
                   },
                   std::nullopt},
        ReaderCase{"empty_section", [] { return BuildElf({{".note.ov1", kNote, {}}}); }, std::nullopt},
        ReaderCase{"project_note_in_another_section",
                   [] { return BuildElf({{".note.other", kNote, NoteBytes(kOwner, 165, kProject)}}); },
                   std::nullopt},
        ReaderCase{"section_headers_stripped",
                   [] {
                     ElfFixture elf = PackedElf();
                     // The table's offset and bytes stay in place; a count of 0 alone must mean
                     // that there are no sections to search.
                     elf.Put16(kSectionCount, 0);
                     return elf;
                   },
                   std::nullopt},
        ReaderCase{"sections_without_names",
                   [] {
                     ElfFixture elf = PackedElf();
                     // Index 0 is the null section, ELF's way to say that the file has no section
                     // name table. No section can then be matched by name.
                     elf.Put16(kNamesIndex, 0);
                     return elf;
                   },
                   std::nullopt}),
    [](const testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

// The damage function edits a fresh PackedElf in place, so cases cannot affect one another. The
// message ties each case to the check it is meant to hit; without it, a different check failing
// first would go unnoticed.
struct DamageCase {
  const char* name;
  std::function<void(ElfFixture&)> damage;
  const char* message;  // part of the error's text
};

class DamagedFile : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, RaisesTheFileError) {
  ElfFixture elf = PackedElf();
  GetParam().damage(elf);
  try {
    plugin::FindProjectNote(elf.image);
    // Reached when the damage was accepted. An exception of another type is not caught here and
    // fails the test as well.
    FAIL() << "no error";
  } catch (const FileException& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
  }
}

// The values sit at the edges of the reader's checks. A table offset of 2^64 - 9 plus 4 * 64 bytes
// wraps to 247, inside the 400-byte image, so a plain sum would pass. A descriptor size of
// 0xfffffffe rounded up to a multiple of 4 wraps to 0 in 32 bits. A size of 5 needs 12 + 4 + 5 =
// 21 bytes where the section has 20. Name table index 4 is the first one past the four headers.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFile,
    testing::Values(
        DamageCase{"not_elf", [](ElfFixture& e) { e.image[1] = 'X'; }, "not an ELF file"},
        DamageCase{"empty_file", [](ElfFixture& e) { e.image.clear(); }, "not an ELF file"},
        DamageCase{"32_bit", [](ElfFixture& e) { e.image[4] = 1; }, "64-bit little-endian"},
        DamageCase{"big_endian", [](ElfFixture& e) { e.image[5] = 2; }, "64-bit little-endian"},
        DamageCase{"section_headers_past_the_end",
                   [](ElfFixture& e) { e.Put64(kSectionTableOffset, e.image.size()); }, "section header table"},
        DamageCase{"section_header_offset_wraps",
                   [](ElfFixture& e) { e.Put64(kSectionTableOffset, ~std::uint64_t{0} - 8); }, "section header table"},
        DamageCase{"huge_section_count", [](ElfFixture& e) { e.Put16(kSectionCount, 0xffff); }, "section header table"},
        DamageCase{"entries_too_small", [](ElfFixture& e) { e.Put16(kSectionEntrySize, 32); }, "entries too small"},
        DamageCase{"name_table_index_past_the_count", [](ElfFixture& e) { e.Put16(kNamesIndex, 4); }, "index"},
        DamageCase{"name_table_index_reserved",
                   [](ElfFixture& e) {
                     // The image grows to hold all 0xffff headers, so the table itself fits and
                     // the index check is reached. Valid indexes then end at 0xfffe, and 0xffff is
                     // also the value that ELF reserves for an index kept elsewhere.
                     e.Put16(kSectionCount, 0xffff);
                     e.image.resize(e.sectionHeaders + 0xffff * 64);
                     e.Put16(kNamesIndex, 0xffff);
                   },
                   "index"},
        DamageCase{"name_table_past_the_end",
                   [](ElfFixture& e) { e.Put64(e.NamesHeader() + kSectionOffset, e.image.size()); },
                   "name table outside"},
        DamageCase{"name_table_size_huge",
                   [](ElfFixture& e) { e.Put64(e.NamesHeader() + kSectionSize, ~std::uint64_t{0}); },
                   "name table outside"},
        DamageCase{"section_name_outside_the_table",
                   [](ElfFixture& e) { e.Put32(e.HeaderOf(0) + kSectionName, 100000); }, "outside the name table"},
        DamageCase{"name_table_cut_inside_a_name",
                   // The table now ends inside the first section's name.
                   [](ElfFixture& e) { e.Put64(e.NamesHeader() + kSectionSize, 5); },
                   "without its NUL"},
        DamageCase{"project_section_not_a_note",
                   [](ElfFixture& e) { e.Put32(e.HeaderOf(kOv1) + kSectionType, kProgbits); }, "not a note"},
        DamageCase{"project_section_past_the_end",
                   [](ElfFixture& e) { e.Put64(e.HeaderOf(kOv1) + kSectionOffset, e.image.size() - 4); },
                   ".note.ov1 outside"},
        DamageCase{"project_section_size_huge",
                   [](ElfFixture& e) { e.Put64(e.HeaderOf(kOv1) + kSectionSize, std::uint64_t{1} << 62); },
                   ".note.ov1 outside"},
        DamageCase{"project_section_ends_inside_a_note_header",
                   [](ElfFixture& e) { e.Put64(e.HeaderOf(kOv1) + kSectionSize, 8); }, "inside a note header"},
        DamageCase{"note_name_size_huge",
                   [](ElfFixture& e) { e.Put32(e.sectionData[kOv1] + kNoteNameSize, 0xffffffff); }, "name runs past"},
        DamageCase{"note_descriptor_size_huge",
                   [](ElfFixture& e) { e.Put32(e.sectionData[kOv1] + kNoteDescriptorSize, 0xfffffffe); },
                   "descriptor runs past"},
        DamageCase{"note_descriptor_one_past_its_padding",
                   [](ElfFixture& e) { e.Put32(e.sectionData[kOv1] + kNoteDescriptorSize, 5); }, "descriptor runs past"},
        DamageCase{"note_name_without_its_nul",
                   [](ElfFixture& e) { e.image[e.sectionData[kOv1] + kNoteName + 3] = 'X'; }, "without its NUL"},
        DamageCase{"a_foreign_note_damaged_before_ours",
                   [](ElfFixture& e) {
                     // Turn the build-id section into a second ".note.ov1" whose note overruns.
                     e.Put32(e.HeaderOf(0) + kSectionName, e.image[e.HeaderOf(kOv1) + kSectionName]);
                     // The section still has 20 bytes, 4 of them descriptor, so a claimed 64
                     // overruns it. The project's note in the next section is intact: the reader
                     // must report the damage rather than pass over it to the good note.
                     e.Put32(e.sectionData[0] + kNoteDescriptorSize, 64);
                   },
                   "descriptor runs past"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// Holds for each length because the section header table comes last in the image. Losing even one
// byte cuts the name table's header, so no shorter prefix is a complete file. A fixture with
// anything after that table would break this.
TEST(DamagedFile, EveryTruncationRaisesTheFileError) {
  const ElfFixture elf = PackedElf();
  for (std::size_t length = 0; length < elf.image.size(); ++length) {
    const std::span<const std::uint8_t> cut(elf.image.data(), length);
    EXPECT_THROW(plugin::FindProjectNote(cut), FileException) << "cut at " << length;
  }
}

// The file entry reads the same pieces through the file system.
class NoteFile : public testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so the tests do not share a
  // ScratchFolder.
  ScratchFolder m_scratch;
};

TEST_F(NoteFile, ReadsTheDescriptorFromTheFile) {
  // The result is an optional, so a missing note compares unequal to the project and fails here
  // too.
  EXPECT_EQ(plugin::ReadProjectNote(m_scratch.Write("Pad.so", PackedElf().image)), kProject);
}

TEST_F(NoteFile, DamageAndMissingFilesRaiseTheFileError) {
  const Bytes image = PackedElf().image;
  // One byte less cuts the last section header, the same damage as the longest cut in the
  // truncation test, now met through the file system.
  const std::string truncated = m_scratch.Write("Cut.so", Bytes(image.begin(), image.end() - 1));
  // The causes must stay distinct: damaged content is generic, a missing file is fileNotFound, and
  // a folder given as the file is accessDenied.
  const struct {
    std::string path;
    FileException::Cause cause;
  } cases[] = {
      {truncated, FileException::Cause::generic},
      {m_scratch.Path("Missing.so"), FileException::Cause::fileNotFound},
      {m_scratch.Folder(), FileException::Cause::accessDenied},
  };
  for (const auto& c : cases) {
    try {
      plugin::ReadProjectNote(c.path);
      // Records the failure without leaving the function, so the remaining cases still run.
      ADD_FAILURE() << c.path << ": no error";
    } catch (const FileException& error) {
      EXPECT_EQ(error.GetCause(), c.cause) << c.path;
      // The error has to carry the path as it was passed in, also when the content and not the
      // access was at fault.
      EXPECT_EQ(error.GetPath(), c.path);
    }
  }
}

// The reader tests feed on NoteBytes, so equality here ties the encoder to the layout they cover.
// For "abc" that is sizes 4 and 3, type 165, the owner with its NUL, then the three bytes and one
// zero: 20 bytes. The empty project gives the 16 bytes of header and owner alone.
TEST(NoteEncoding, MatchesTheLayoutTheReaderExpects) {
  EXPECT_EQ(plugin::EncodeProjectNote(kProject), NoteBytes(kOwner, 165, kProject));
  EXPECT_EQ(plugin::EncodeProjectNote({}), NoteBytes(kOwner, 165, {}));
}

}  // namespace
}  // namespace ovpack_test
