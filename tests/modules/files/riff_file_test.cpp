/*
 * Builds small RIFF images in memory and checks what CRiffFile reports for them: a chunk's bytes,
 * its element count and the offset of its data. Most tests go through Walk, which opens the image,
 * registers one record per wanted chunk, reads the chunks and returns one Found per record, to be
 * compared with hand-computed values or with the marks of an untouched one. Each reader is used in
 * the order Open, AddMatch, ReadChunks, and the results are written through the pointers
 * registered in between. The last test runs the same sequence on a real sound bank, from disk and
 * from memory, opened at the start and after 1000 leading bytes.
 */
#include "modules/files/riff_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "modules/files/little_endian.h"
#include "platform/os/temp_folder.h"
#include "reference_bank.h"
#include "support/riff_writer.h"

namespace {

using files_test::Bytes;
using files_test::Chunk;
using files_test::ChunkClaiming;
using files_test::List;
using files_test::Riff;

// What one registered record received; untouched destinations keep these marks.
struct Found {
  // One byte rather than none, so that a record filled with an empty chunk would still differ from
  // an untouched one.
  Bytes data{0xEE};
  std::uint32_t count = 0xDEAD;
  std::uint64_t offset = 0xDEAD;
  bool operator==(const Found&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Found.
// It prints the size of the data and not the bytes: two values that differ in content alone look
// the same in a failure message.
void PrintTo(const Found& found, std::ostream* out) {
  *out << "{" << found.data.size() << " bytes, count " << found.count << ", offset " << found.offset << "}";
}
const Found kUntouched{};

// The array references accept only literals of exactly four characters plus the terminator, so a
// tag of the wrong length, such as "fmt" without its space, does not compile.
struct Wanted {
  const char (&parent)[5];
  const char (&chunk)[5];
  std::uint32_t element_size = 1;
};

// Walks the bytes from the start as a memory view; one result per wanted chunk.
std::vector<Found> Walk(const Bytes& bytes, const std::vector<Wanted>& wanted, std::uint8_t expected_open = 0) {
  std::unique_ptr<DataFile> file = MakeMemoryFile(bytes, "test.riff");
  CRiffFile riff;
  std::uint32_t form = 0xDEAD;
  EXPECT_EQ(riff.Open(*file, form), expected_open);
  // A refused open must also clear the form, which started as 0xDEAD.
  if (expected_open != 0) {
    EXPECT_EQ(form, 0u);
  }
  // Sized once before the loop: the records keep pointers to these elements, so the vector must
  // not grow until ReadChunks has run.
  std::vector<Found> found(wanted.size());
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    riff.AddMatch({"test", wanted[i].parent, wanted[i].chunk, &found[i].data, &found[i].count, wanted[i].element_size,
                   &found[i].offset});
  }
  // Reached after a refused open too, where reading must still return 0 and leave the marks alone.
  EXPECT_EQ(riff.ReadChunks(), 0);
  return found;
}

TEST(RiffFile, WaveChunksAfterAnInfoListAreFoundByTheirDirectList) {
  const Bytes fmt(16, 0x11);
  const Bytes data{1, 2, 3, 4, 5, 6};
  const Bytes wave = Riff("WAVE", {List("INFO", {Chunk("INAM", {'a', 'b', 'c'}), Chunk("ICMT", {7, 8})}),
                                   Chunk("fmt ", fmt), Chunk("data", data)});
  const std::vector<Found> found =
      Walk(wave, {{"WAVE", "fmt ", 16}, {"WAVE", "data", 2}, {"WAVE", "INAM"}, {"INFO", "INAM"}});
  // RIFF header 12, LIST header and type 12, "INAM" 8 + 3 + pad, "ICMT" 8 + 2, "fmt " header 8.
  EXPECT_EQ(found[0], (Found{fmt, 1, 54}));
  EXPECT_EQ(found[1], (Found{data, 3, 78}));
  // "INAM" lies inside the "INFO" list, so a record naming the outer "WAVE" form as its parent
  // gets nothing.
  EXPECT_EQ(found[2], kUntouched);
  EXPECT_EQ(found[3], (Found{{'a', 'b', 'c'}, 3, 32}));
}

TEST(RiffFile, AnOddSizedChunkIsFollowedAfterItsPadByte) {
  const Bytes bytes = Riff("TEST", {Chunk("odd ", {7, 7, 7}), Chunk("next", {9, 9})});
  const std::vector<Found> found = Walk(bytes, {{"TEST", "odd "}, {"TEST", "next"}});
  EXPECT_EQ(found[0], (Found{{7, 7, 7}, 3, 20}));
  // Data of "odd " starts at 20 and ends at 23; the pad byte moves the next header to 24 and its
  // data to 32.
  EXPECT_EQ(found[1], (Found{{9, 9}, 2, 32}));
}

// ReadBankChunks below depends on this rule for its two "phdr" records.
TEST(RiffFile, OfTwoRecordsForOneChunkTheLastRegisteredIsFilled) {
  const std::vector<Found> found = Walk(Riff("TEST", {Chunk("once", {5, 6})}), {{"TEST", "once"}, {"TEST", "once"}});
  EXPECT_EQ(found[0], kUntouched);
  EXPECT_EQ(found[1], (Found{{5, 6}, 2, 20}));
}

TEST(RiffFile, RecordsWithoutDestinationsOnlyPassTheChunk) {
  const Bytes bytes = Riff("TEST", {Chunk("skip", {1, 2, 3, 4}), Chunk("keep", {5})});
  std::unique_ptr<DataFile> file = MakeMemoryFile(bytes, "test.riff");
  CRiffFile riff;
  std::uint32_t form = 0;
  ASSERT_EQ(riff.Open(*file, form), 0);
  EXPECT_EQ(form, FourCharCode("TEST"));
  std::uint32_t count = 0;
  Bytes keep;
  riff.AddMatch({"skipped", "TEST", "skip", nullptr, &count, 2, nullptr});
  riff.AddMatch({"kept", "TEST", "keep", &keep, nullptr, 1, nullptr});
  riff.ReadChunks();
  // Four bytes in elements of 2: the count is given even though the data and offset pointers are
  // null.
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(keep, Bytes{5});
}

// A list nested the given number of times around one chunk, then a chunk after it.
Bytes Nest(int lists) {
  Bytes inner = Chunk("deep", {1});
  for (int i = 0; i < lists; ++i) inner = List("nest", {inner});
  return Riff("TEST", {inner, Chunk("last", {2})});
}

TEST(RiffFile, DamagedFilesEndTheWalkWithinTheirBytes) {
  const Bytes twice = Riff("TEST", {Chunk("same", {1, 2, 3, 4}), Chunk("same", {5, 6})});
  // Offsets count from the start of the file: 12 for the RIFF header and form, 12 for each nested
  // list and 8 for a chunk header. With 29 lists "deep" has its data at 12 + 348 + 8 = 368; it
  // takes 10 bytes with header and pad, so that of "last" is at 378.
  const struct {
    const char* what;
    Bytes bytes;
    Found same, deep, last;
  } cases[] = {
      {"a chunk claiming 0xFFFFFFF0 bytes holds what remains",
       Riff("TEST", {ChunkClaiming("same", 0xFFFFFFF0, {1, 2, 3, 4, 5})}), Found{{1, 2, 3, 4, 5}, 5, 20}, kUntouched,
       kUntouched},
      {"a RIFF claiming more than the file ends at the file's end",
       ChunkClaiming("RIFF", 1000, Bytes{'T', 'E', 'S', 'T', 's', 'a', 'm', 'e', 1, 0, 0, 0, 9}),
       Found{{9}, 1, 20}, kUntouched, kUntouched},
      {"a chunk met twice: the second replaces the first", twice, Found{{5, 6}, 2, 32}, kUntouched, kUntouched},
      {"29 nested lists fit the stack", Nest(29), kUntouched, Found{{1}, 1, 12 + 29 * 12 + 8}, Found{{2}, 1, 12 + 29 * 12 + 10 + 8}},
      {"40 nested lists are passed over whole", Nest(40), kUntouched, kUntouched, Found{{2}, 1, 12 + 40 * 12 + 10 + 8}},
      {"a list too short for its type is passed over",
       Riff("TEST", {ChunkClaiming("LIST", 2, {'n', 'e'}), Chunk("last", {2})}), kUntouched, kUntouched,
       Found{{2}, 1, 30}},
  };
  for (const auto& c : cases) {
    const std::vector<Found> found = Walk(c.bytes, {{"TEST", "same"}, {"nest", "deep"}, {"TEST", "last"}});
    EXPECT_EQ(found[0], c.same) << c.what;
    EXPECT_EQ(found[1], c.deep) << c.what;
    EXPECT_EQ(found[2], c.last) << c.what;
  }
}

// The sizes claimed in the headers stay those of the whole file while the bytes run out, so each
// cut tests a claim against what is there. Below 12 bytes the header and form are incomplete and
// the open must fail; the last pass uses the uncut file.
TEST(RiffFile, EveryTruncatedPrefixOpensOrFailsCleanly) {
  const Bytes whole = Riff("TEST", {List("list", {Chunk("odd ", {1, 2, 3}), Chunk("more", {4, 5, 6, 7})}),
                                    Chunk("last", {8, 9})});
  for (std::size_t size = 0; size <= whole.size(); ++size) {
    const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    const std::vector<Found> found =
        Walk(prefix, {{"list", "odd "}, {"list", "more"}, {"TEST", "last"}}, size < 12 ? 1 : 0);
    for (const Found& f : found) {
      if (f == kUntouched) continue;
      EXPECT_LE(f.offset + f.data.size(), size) << size;
      // The records keep the default element size of 1, so the count equals the bytes actually
      // delivered, even for a chunk cut short.
      EXPECT_EQ(f.count, f.data.size()) << size;
    }
  }
}

TEST(RiffFile, OpenRefusesWhatIsNoRiffFile) {
  // No bytes at all, a wrong outer tag, and a RIFF whose claimed 3 bytes cannot hold the four-byte
  // form.
  const Bytes cases[] = {
      {},
      Chunk("LIST", {'T', 'E', 'S', 'T'}),
      ChunkClaiming("RIFF", 3, {'T', 'E', 'S'}),
  };
  for (const Bytes& bytes : cases) EXPECT_EQ(Walk(bytes, {{"TEST", "same"}}, 1)[0], kUntouched);
}

// The reference bank's chunks: element counts of the nine tables and "smpl", with the offsets of
// "smpl" and "phdr" and the "phdr" table itself.
struct BankChunks {
  // Indexes 0 to 8 follow the order of the tables array in ReadBankChunks; index 9 is "smpl",
  // counted in elements of 2 bytes.
  std::array<std::uint32_t, 10> counts{};
  std::uint64_t smpl_offset = 0;
  std::uint64_t phdr_offset = 0;
  Bytes phdr;
};

BankChunks ReadBankChunks(DataFile& file) {
  BankChunks chunks;
  CRiffFile riff;
  std::uint32_t form = 0;
  EXPECT_EQ(riff.Open(file, form), 0);
  EXPECT_EQ(form, FourCharCode("sfbk"));
  const struct {
    const char (&chunk)[5];
    std::uint32_t size;
  } tables[] = {{"phdr", 38}, {"pbag", 4}, {"pmod", 10}, {"pgen", 4}, {"inst", 22},
                {"ibag", 4},  {"imod", 10}, {"igen", 4}, {"shdr", 46}};
  for (std::size_t i = 0; i < std::size(tables); ++i) {
    riff.AddMatch({"table", "pdta", tables[i].chunk, nullptr, &chunks.counts[i], tables[i].size, nullptr});
  }
  riff.AddMatch({"Sample Data", "sdta", "smpl", nullptr, &chunks.counts[9], 2, &chunks.smpl_offset});
  // Must be registered after the loop, which already holds a "phdr" record without destinations
  // for data and offset: the last one registered is filled. It writes the same count slot, so
  // counts[0] is still set.
  riff.AddMatch({"Preset Headers", "pdta", "phdr", &chunks.phdr, &chunks.counts[0], 38, &chunks.phdr_offset});
  riff.ReadChunks();
  return chunks;
}

TEST(RiffFile, ReferenceBankFromDiskAndMemoryWithTheirOffsets) {
  const Bytes bank = files_test::ReadWholeFile(files_test::kReferenceBank);
  ASSERT_FALSE(bank.empty());
  Bytes prefixed(1000 + bank.size(), 'x');
  std::copy(bank.begin(), bank.end(), prefixed.begin() + 1000);
  const TempFolder temp;
  const std::string prefixed_path =
      temp.Write("prefixed.sf2", std::string_view(reinterpret_cast<const char*>(prefixed.data()), prefixed.size()));

  // The "smpl" data takes 2 * 2'882'168 = 5'764'336 bytes from offset 120; a list header with its
  // type (12) and the "phdr" header (8) then put the table at 5'764'476. After the 1000 leading
  // bytes a memory view reports offsets from where it was opened, while a disk file reports them
  // from the file's start, hence 120 against 1120.
  const struct {
    const char* what;
    std::unique_ptr<DataFile> file;
    std::uint64_t start;
    std::uint64_t smpl_offset, phdr_offset;
  } cases[] = {
      {"disk file", OpenDiskFile(files_test::kReferenceBank), 0, 120, 5'764'476},
      {"memory view opened after 1000 other bytes", MakeMemoryFile(prefixed, "bank.sf2"), 1000, 120, 5'764'476},
      {"disk file opened after 1000 other bytes", OpenDiskFile(prefixed_path), 1000, 1120, 5'765'476},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.file, nullptr) << c.what;
    // Open reads from the current position, so the seek has to come first.
    c.file->Seek(c.start);
    const BankChunks chunks = ReadBankChunks(*c.file);
    EXPECT_EQ(chunks.counts, (std::array<std::uint32_t, 10>{137, 211, 1, 211, 211, 2064, 456, 39230, 521, 2'882'168}))
        << c.what;
    EXPECT_EQ(chunks.smpl_offset, c.smpl_offset) << c.what;
    EXPECT_EQ(chunks.phdr_offset, c.phdr_offset) << c.what;
    ASSERT_EQ(chunks.phdr.size(), 137u * 38u) << c.what;
    EXPECT_EQ(std::memcmp(chunks.phdr.data(), bank.data() + 5'764'476, chunks.phdr.size()), 0) << c.what;
  }
}

}  // namespace
