// Scalars, strings, counts and blocks, in both directions.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/archive/archive_fixtures.h"
#include "platform/os/files.h"

namespace archive_test {
namespace {

// Field works in both directions, reading into its argument when loading and writing it when
// storing, so the values read here are stored again and must give the same bytes.
TEST(ArchiveValuesTest, ScalarsAreLittleEndianBothWays) {
  Bytes bytes;
  bytes.U8(0xFF).U16(0x1234).I32(-2).U32(0xDEADBEEF).F64(2.5);
  const std::uint8_t eightBytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Single bytes pin the order down: 1 to 8 must read as 0x0807060504030201, with the first byte
  // lowest.
  for (const std::uint8_t b : eightBytes) bytes.U8(b);
  const float half = 0.5f;
  bytes.U32(std::bit_cast<std::uint32_t>(half));

  Archive in = Load(bytes);
  std::int8_t a = 0;
  std::uint16_t b = 0;
  std::int32_t c = 0;
  std::uint32_t d = 0;
  double e = 0;
  std::uint64_t f = 0;
  float g = 0;
  in.Field(a);
  in.Field(b);
  in.Field(c);
  in.Field(d);
  in.Field(e);
  in.Field(f);
  in.Field(g);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, 0x1234);
  EXPECT_EQ(c, -2);
  EXPECT_EQ(d, 0xDEADBEEFu);
  EXPECT_EQ(e, 2.5);
  EXPECT_EQ(f, 0x0807060504030201u);
  EXPECT_EQ(g, 0.5f);
  EXPECT_EQ(in.Remaining(), 0u);

  Archive out = Archive::Storing();
  out.Field(a);
  out.Field(b);
  out.Field(c);
  out.Field(d);
  out.Field(e);
  out.Field(f);
  out.Field(g);
  EXPECT_EQ(out.TakeBytes(), bytes.Data());
}

// The prefix is 0xFF and a 16-bit length from 255 on, and a further 0xFFFF with a 32-bit length
// from 65534 on. 70000 is 0x11170, hence the bytes 70 11 01 00.
TEST(ArchiveValuesTest, StringsUseTheShortestLengthFormAndReadBackExactly) {
  const struct {
    std::size_t length;
    std::vector<std::uint8_t> prefix;
  } cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {65533, {0xFF, 0xFD, 0xFF}},
      {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},  // 0xFFFE would mark 16-bit characters
      {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const auto& c : cases) {
    const Bytes fixture = TextFixture(c.length);
    // Checks the fixture itself first, so that the reader and the writer are measured against the
    // prefixes in the table.
    ASSERT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), fixture.Data().begin())) << c.length;
    Archive in = Load(fixture);
    EXPECT_EQ(in.ReadText(), TextOfLength(c.length)) << c.length;
    EXPECT_EQ(in.Remaining(), 0u);

    Archive out = Archive::Storing();
    out.WriteText(TextOfLength(c.length));
    EXPECT_EQ(out.TakeBytes(), fixture.Data()) << c.length;
  }
}

// The writer would use one length byte for both texts, but the reader must not insist on the
// shortest form.
TEST(ArchiveValuesTest, LongerLengthFormsThanNeededAreRead) {
  Bytes sixteen;
  sixteen.U8(0xFF).U16(5).Chars("hello");
  Bytes thirtyTwo;
  thirtyTwo.U8(0xFF).U16(0xFFFF).U32(2).Chars("hi");
  EXPECT_EQ(Load(sixteen).ReadText(), "hello");
  EXPECT_EQ(Load(thirtyTwo).ReadText(), "hi");
}

// After the mark 0xFFFE the length starts over in any of its three forms and counts 16-bit units.
// The first case has 7 units but gives 6 characters, since the surrogate pair becomes a single
// question mark.
TEST(ArchiveValuesTest, SixteenBitStringsBecomeCodePage1252) {
  const struct {
    const char* name;
    Bytes bytes;
    std::string text;
  } cases[] = {
      {"one-byte length",
       Bytes().U8(0xFF).U16(0xFFFE).U8(7).U16('a').U16(0xE9).U16(0x20AC).U16(0x0178).U16(0x4E2D).U16(0xD83D).U16(0xDE00),
       "a\xE9\x80\x9F??"},  // é, €, Ÿ; a CJK character and a surrogate pair have no byte
      {"sixteen-bit length", Bytes().U8(0xFF).U16(0xFFFE).U8(0xFF).U16(2).U16('o').U16('k'), "ok"},
      {"thirty-two-bit length", Bytes().U8(0xFF).U16(0xFFFE).U8(0xFF).U16(0xFFFF).U32(1).U16('z'), "z"},
      {"empty", Bytes().U8(0xFF).U16(0xFFFE).U8(0), ""},
  };
  for (const auto& c : cases) {
    Archive in = Load(c.bytes);
    EXPECT_EQ(in.ReadText(), c.text) << c.name;
    EXPECT_EQ(in.Remaining(), 0u) << c.name;
  }
}

// Unlike in a string length, 0xFFFE is an ordinary count here; only 0xFFFF announces the 32-bit
// form.
TEST(ArchiveValuesTest, CountsAreSixteenBitsOrAMarkAndThirtyTwo) {
  const struct {
    std::uint32_t count;
    std::vector<std::uint8_t> prefix;
  } cases[] = {
      {0, {0x00, 0x00}},
      {0xFFFE, {0xFE, 0xFF}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const auto& c : cases) {
    Bytes fixture;
    for (const std::uint8_t b : c.prefix) fixture.U8(b);
    // ReadCount refuses a count larger than the bytes that remain, so the items have to be present
    // even though they are not read.
    fixture.Fill(c.count, 0);  // the items: at least a byte each
    Archive in = Load(fixture);
    EXPECT_EQ(in.ReadCount(), c.count);
    EXPECT_EQ(in.Remaining(), c.count);

    Archive out = Archive::Storing();
    out.WriteCount(c.count);
    EXPECT_EQ(out.TakeBytes(), c.prefix) << c.count;
  }
}

// Each size claims far more than the few bytes that follow. The wide text has 0x80000000 units of
// two bytes, a product that wraps to 0 in 32 bits. TestLeaf reads its size as a plain field, so
// there the check falls to Block.
TEST(ArchiveValuesTest, SizesBeyondTheDataFailBeforeAnythingIsAllocated) {
  const struct {
    const char* name;
    Bytes bytes;
    std::function<void(Archive&)> read;
  } cases[] = {
      {"count", Bytes().U16(0xFFFF).U32(0xFFFFFFFF).Chars("abc"), [](Archive& ar) { ar.ReadCount(); }},
      {"text", Bytes().U8(0xFF).U16(0xFFFF).U32(0xFFFFFFF0).Chars("abc"), [](Archive& ar) { ar.ReadText(); }},
      {"wide text", Bytes().U8(0xFF).U16(0xFFFE).U8(0xFF).U16(0xFFFF).U32(0x80000000).Chars("abcd"),
       [](Archive& ar) { ar.ReadText(); }},
      {"block", Bytes().NewClass(1, "TestLeaf").F64(0).U8(0).U32(0xFFFFFFFF).Chars("ab"),
       [](Archive& ar) { ar.ReadOwned<TestLeaf>(); }},
  };
  for (const auto& c : cases) {
    Archive in = Load(c.bytes);
    EXPECT_EQ(CauseOf([&] { c.read(in); }), Cause::endOfFile) << c.name;
  }
}

// The cause names what the archive can do: a storing archive raises writeOnly when read, a loading
// one readOnly when written. Even a null object is refused.
TEST(ArchiveValuesTest, EachDirectionRefusesTheOther) {
  Archive out = Archive::Storing();
  EXPECT_EQ(CauseOf([&] { out.Read<std::int32_t>(); }), Cause::writeOnly);
  EXPECT_EQ(CauseOf([&] { out.ReadText(); }), Cause::writeOnly);
  EXPECT_EQ(CauseOf([&] { out.ReadOwned<CObject>(); }), Cause::writeOnly);

  const Bytes bytes = Bytes().I32(1);
  Archive in = Load(bytes);
  EXPECT_EQ(CauseOf([&] { in.Write<std::int32_t>(1); }), Cause::readOnly);
  EXPECT_EQ(CauseOf([&] { in.WriteText("x"); }), Cause::readOnly);
  EXPECT_EQ(CauseOf([&] { in.WriteObject(nullptr); }), Cause::readOnly);
  EXPECT_EQ(CauseOf([&] { in.TakeBytes(); }), Cause::readOnly);
}

TEST(ArchiveValuesTest, StoringABlockChecksItsSize) {
  std::vector<std::uint8_t> block = {1, 2, 3};
  Archive out = Archive::Storing();
  out.Block(block, 3);
  // Block writes the items alone, without a length, so a caller has to store the size itself, as
  // TestLeaf does.
  EXPECT_EQ(out.TakeBytes(), block);
  EXPECT_EQ(CauseOf([&] { out.Block(block, 2); }), Cause::generic);
}

TEST(ArchiveValuesTest, LoadsAFileOrRaisesTheFileError) {
  // The process id keeps test runs at the same time from sharing a file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("ov-archive-test-" + std::to_string(::getpid()));
  const Bytes fixture = TextFixture(300);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before it is loaded.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(fixture.Data().data()), static_cast<std::streamsize>(fixture.Data().size()));
  {
    Archive in = Archive::LoadingFile(path.string());
    EXPECT_EQ(in.ReadText(), TextOfLength(300));
  }
  std::filesystem::remove(path);
  // CauseOf does not help here: it catches ArchiveException, and a missing file raises
  // FileException.
  try {
    Archive::LoadingFile(path.string());
    ADD_FAILURE() << "no file error";
  } catch (const platform::os::FileException& error) {
    EXPECT_EQ(error.GetCause(), platform::os::FileException::Cause::fileNotFound);
  }
}

}  // namespace
}  // namespace archive_test
