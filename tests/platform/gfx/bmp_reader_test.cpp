/*
 * Checks the BMP reader against files from two writers: netpbm, run as a command, and BmpOf. Good
 * files must decode to the exact size and pixels of the Picture they came from, whatever their
 * depth, header or row order. Damaged files are made by patching or cutting good ones, and each
 * must end in BmpException. The tests that call NetpbmBmp need ppmtobmp on the machine and report
 * a failure without it.
 */
#include "platform/gfx/bmp_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "bmp_files.h"
#include "platform/os/files.h"
#include "platform/os/temp_folder.h"

namespace platform::gfx {
namespace {

// Copies by iterator, so zero bytes inside the file survive.
std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The picture written as PPM and converted by netpbm, an independent writer.
std::vector<std::uint8_t> NetpbmBmp(const TempFolder& folder, const Picture& picture, const std::string& options) {
  // Each call overwrites the same two files in the folder, so the result is read back into memory
  // before returning.
  const std::string ppm = folder.Write("picture.ppm", PpmOf(picture));
  const std::string bmp = folder.Path() + "/picture.bmp";
  const std::string command = "ppmtobmp " + options + " " + ppm + " > " + bmp + " 2>/dev/null";
  // A missing or failing tool is recorded as a test failure, and the caller receives an empty
  // vector instead of stale bytes from an earlier call.
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << "needs netpbm: " << command;
    return {};
  }
  return os::ReadFileBytes(bmp, kMaxBmpFileBytes);
}

void ExpectPicture(const BmpImage& image, const Picture& picture, const std::string& what) {
  EXPECT_EQ(image.width, picture.width) << what;
  EXPECT_EQ(image.height, picture.height) << what;
  EXPECT_EQ(image.pixels, picture.pixels) << what;
}

TEST(BmpReaderTest, DecodesNetpbmFilesOfEveryDepth) {
  const TempFolder folder;
  const struct {
    int colours;
    const char* options;
  } cases[] = {
      {2, "-bpp 1"},        {16, "-bpp 4"},        {256, "-bpp 8"},        {256, "-bpp 24"},
      {2, "-bpp 1 -os2"},   {16, "-bpp 4 -os2"},   {256, "-bpp 8 -os2"},   {3, "-bpp 24 -os2"},
  };
  // Odd widths, so that rows are padded and end inside a byte.
  for (const auto& c : cases) {
    // At 1 bit, 17 pixels fill two bytes and one bit of a third, and the row is padded to four
    // bytes. At 4 bits they take 9 bytes, padded to 12.
    for (const auto& [width, height] : {std::pair{17, 19}, std::pair{1, 1}, std::pair{33, 2}}) {
      // A picture cannot show more colours than it has pixels: 33 x 2 gives 66, and 1 x 1 gives
      // one.
      const Picture picture = MakePicture(width, height, std::min(c.colours, width * height));
      const std::string what = std::string(c.options) + " " + std::to_string(width) + "x" + std::to_string(height);
      ExpectPicture(ReadBmpMemory(NetpbmBmp(folder, picture, c.options)), picture, what);
    }
  }
}

TEST(BmpReaderTest, ThirtyTwoBitAndTopDownFilesGiveTheWordsOfTheirTwin) {
  const Picture picture = MakePicture(13, 7, 91);
  // The plain 24-bit file is checked against the picture first, since the other forms are then
  // compared with its decoded words.
  const BmpImage twin = ReadBmpMemory(BmpOf(picture, {}));
  ExpectPicture(twin, picture, "24-bit bottom-up");
  // Members left out keep BmpForm's defaults, such as filler byte 0xA5. An empty pair of braces
  // sets the masks to zero, which is harmless where bitFields is false because BmpOf then does not
  // use them.
  const struct {
    const char* what;
    BmpForm form;
  } cases[] = {
      {"24-bit top-down", {24, 40, false, {}, true}},
      {"32-bit", {32, 40}},
      {"32-bit top-down", {32, 40, false, {}, true}},
      {"32-bit fourth byte 0", {32, 40, false, {0xFF0000, 0xFF00, 0xFF}, false, 0}},
      {"32-bit fields after the header", {32, 40, true, {0x0000FF00, 0xFF000000, 0x000000FF}}},
      {"32-bit fields in a 52-byte header", {32, 52, true, {0xFF000000, 0x00FF0000, 0x0000FF00}, true}},
      {"32-bit fields in a 56-byte header", {32, 56, true}},
      {"32-bit fields in a 108-byte header", {32, 108, true, {0x000000FF, 0x0000FF00, 0x00FF0000}}},
      {"32-bit in a 124-byte header", {32, 124, false, {0xFF0000, 0xFF00, 0xFF}, true}},
  };
  for (const auto& c : cases) {
    const BmpImage image = ReadBmpMemory(BmpOf(picture, c.form));
    EXPECT_EQ(image.pixels, twin.pixels) << c.what;
  }
  const TempFolder folder;
  ExpectPicture(ReadBmpFile(folder.Write("twin.bmp", Text(BmpOf(picture, {})))), picture, "file");
  // A file that cannot be opened must give the same exception type as a malformed one.
  EXPECT_THROW(ReadBmpFile(folder.Path() + "/missing.bmp"), BmpException);
}

TEST(BmpReaderTest, RefusesDamagedAndUnsupportedFiles) {
  const TempFolder folder;
  const std::vector<std::uint8_t> plain = BmpOf(MakePicture(5, 3, 15), {});
  const std::vector<std::uint8_t> fields = BmpOf(MakePicture(5, 3, 15), {32, 40, true});
  const std::vector<std::uint8_t> paletted = NetpbmBmp(folder, MakePicture(5, 3, 2), "-bpp 1");
  const std::vector<std::uint8_t> eightBits = NetpbmBmp(folder, MakePicture(5, 3, 15), "-bpp 8");
  // The height -2^31 has no positive counterpart in 32 bits, so a reader cannot simply negate it
  // to get the row count.
  const std::uint32_t kMin = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::min());
  struct Patch {
    std::size_t at;
    std::uint32_t value;
    int bytes;
  };
  // Every row changes a file that is otherwise well formed, so the named fault is the one to be
  // refused. Offsets count from the start of the file: 10 pixel offset, 14 header size, 18 width,
  // 22 height, 26 planes, 28 bits, 30 compression, 46 palette count, 54 first mask. As an example,
  // 4097 x 4097 is 16785409 pixels, just over 2^24 = 16777216. The bases are held by reference and
  // must outlive the table.
  const struct {
    const char* what;
    const std::vector<std::uint8_t>& base;
    std::vector<Patch> patches;
  } cases[] = {
      {"no signature", plain, {{0, 'X', 1}}},
      {"pixel offset past the end", plain, {{10, 1000, 4}}},
      {"pixel offset near 4 GB", plain, {{10, 0xFFFFFFF0u, 4}}},
      {"zero width", plain, {{18, 0, 4}}},
      {"negative width", plain, {{18, static_cast<std::uint32_t>(-5), 4}}},
      {"zero height", plain, {{22, 0, 4}}},
      {"height of -2^31", plain, {{22, kMin, 4}}},
      {"more than 2^24 pixels", plain, {{18, 4097, 4}, {22, 4097, 4}}},
      {"a side of 65537", plain, {{18, 65537, 4}, {22, 1, 4}}},
      {"16 bits", plain, {{28, 16, 2}}},
      {"2 bits", plain, {{28, 2, 2}}},
      {"no bits", plain, {{28, 0, 2}}},
      {"two planes", plain, {{26, 2, 2}}},
      {"unknown header size", plain, {{14, 64, 4}}},
      {"RLE", eightBits, {{30, 1, 4}}},
      {"JPEG", plain, {{30, 4, 4}}},
      {"PNG", plain, {{30, 5, 4}}},
      {"fields at 24 bits", plain, {{30, 3, 4}}},
      {"palette larger than 2^bits", paletted, {{46, 3, 4}}},
      {"palette larger than the file", plain, {{28, 8, 2}, {46, 256, 4}}},
      {"palette count near 4 GB", eightBits, {{46, 0xFFFFFFFFu, 4}}},
      {"empty mask", fields, {{54, 0, 4}}},
      {"overlapping masks", fields, {{54, 0x0000FF00, 4}}},
      {"mask of part of a byte", fields, {{54, 0x00F0F000, 4}}},
      {"mask of two bytes", fields, {{54, 0xFFFF0000, 4}}},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = c.base;
    // The patches write without bounds checks and the furthest ends at byte 58. This also stops
    // the test if netpbm gave nothing.
    ASSERT_GT(bytes.size(), 60u) << c.what;
    for (const Patch& p : c.patches) {
      if (p.bytes == 4) {
        Put32(bytes, p.at, p.value);
      } else {
        // Short fields are written at their own width, since four bytes at offset 28 would also
        // overwrite the compression field at 30.
        bytes[p.at] = static_cast<std::uint8_t>(p.value);
        if (p.bytes == 2) bytes[p.at + 1] = static_cast<std::uint8_t>(p.value >> 8);
      }
    }
    EXPECT_THROW(ReadBmpMemory(bytes), BmpException) << c.what;
  }
  // Cut anywhere.
  for (const auto* file : {&plain, &fields, &paletted}) {
    // Every proper prefix must be refused, down to the empty one. The plain file's last row ends
    // in one padding byte, so even a cut that loses only padding counts as damage.
    for (std::size_t size = 0; size < file->size(); ++size) {
      EXPECT_THROW(ReadBmpMemory(std::span(file->data(), size)), BmpException) << size;
    }
  }
}

}  // namespace
}  // namespace platform::gfx
