// PNG decoding to colour words and mask bytes, from PNGs made in the test, and the inputs that
// must give no image.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "skins/png_fixture.h"
#include "skins/png_reader.h"

namespace skins_test {
namespace {

struct DecodeCase {
  const char* name;
  PngSource source;
  bool mask;
  std::vector<std::uint32_t> colour;
  std::vector<std::uint8_t> maskBytes;
};

const DecodeCase kDecodeCases[] = {
    {"RgbaAlphaBecomesTransparency",
     {2, 2, 6, 8, {10, 20, 30, 255, 10, 20, 30, 0, 200, 100, 50, 64, 1, 2, 3, 128}},
     false,
     {0x000A141E, 0xFF0A141E, 0xBFC86432, 0x7F010203},
     {}},
    {"RgbIsOpaque", {2, 1, 2, 8, {255, 0, 0, 0, 128, 255}}, false, {0x00FF0000, 0x000080FF}, {}},
    {"SixteenBitRgbKeepsTheHighBytes", {1, 1, 2, 16, {0xAB, 0x12, 0x34, 0xFF, 0x00, 0x99}}, false, {0x00AB3400}, {}},
    {"GreyAsColourFillsEveryChannel", {3, 1, 0, 8, {0, 128, 255}}, false, {0x000000, 0x808080, 0xFFFFFF}, {}},
    {"GreyAsMaskKeepsItsBytes", {3, 1, 0, 8, {0, 128, 255}}, true, {}, {0, 128, 255}},
    {"OneBitGreyExpandsToBytes", {3, 1, 0, 1, {0b10100000}}, true, {}, {255, 0, 255}},
    {"PaletteReadsAsRgb",
     {3, 1, 3, 4, {0x20, 0x10}, {1, 2, 3, 40, 50, 60, 70, 80, 90}},
     false,
     {0x0046505A, 0x00010203, 0x0028323C},
     {}},
    {"PaletteTransparencyBecomesTransparency",
     {3, 1, 3, 8, {0, 1, 2}, {9, 9, 9, 8, 8, 8, 7, 7, 7}, {0, 128}},
     false,
     {0xFF090909, 0x7F080808, 0x00070707},
     {}},
    {"GreyWithAlphaReadsAsGreyWithTransparency", {2, 1, 4, 8, {100, 255, 50, 0}}, false, {0x00646464, 0xFF323232}, {}},
    {"GreyWithAlphaAsMaskKeepsTheGrey", {2, 1, 4, 8, {100, 255, 50, 0}}, true, {}, {100, 50}},
    {"RgbAsMaskTakesBlue", {2, 1, 2, 8, {1, 2, 3, 4, 5, 6}}, true, {}, {3, 6}},
    {"RgbaAsMaskTakesGreen", {1, 1, 6, 8, {1, 2, 3, 4}}, true, {}, {2}},
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class PngDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(PngDecodeTest, GivesTheExpectedPixels) {
  const DecodeCase& c = GetParam();
  const std::optional<PngImage> image = ReadPngMemory(EncodePng(c.source), c.mask);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, c.source.width);
  EXPECT_EQ(image->height, c.source.height);
  EXPECT_EQ(image->colour, c.colour);
  EXPECT_EQ(image->mask, c.maskBytes);
}

INSTANTIATE_TEST_SUITE_P(Forms, PngDecodeTest, testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

const PngSource kSmallRgb{2, 2, 2, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};

TEST(PngDamageTest, EveryTruncatedFormGivesNoImage) {
  const std::vector<std::uint8_t> png = EncodePng(kSmallRgb);
  for (std::size_t length = 0; length < png.size(); ++length) {
    EXPECT_FALSE(ReadPngMemory(std::span(png.data(), length), false).has_value()) << "cut at " << length;
  }
}

std::vector<std::uint8_t> WithHeaderSize(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  return png;
}

constexpr std::size_t kAfterHeader = 8 + 25;
constexpr std::int64_t kOverlongChunkKb = 64 * 1024;  // the length declared below

// An ancillary chunk (a suggested palette) after the header whose length runs past the end of
// the bytes.
std::vector<std::uint8_t> WithOverlongChunk(const std::vector<std::uint8_t>& png) {
  const std::uint8_t chunk[] = {0x04, 0, 0, 0, 's', 'P', 'L', 'T', 'E', 0, 0, 0};
  std::vector<std::uint8_t> bytes(png.begin(), png.begin() + kAfterHeader);
  bytes.insert(bytes.end(), std::begin(chunk), std::end(chunk));
  bytes.insert(bytes.end(), png.begin() + kAfterHeader, png.end());
  return bytes;
}

// The highest the address space of this process has reached, in kB.
std::int64_t PeakAddressSpaceKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmPeak:")) return std::stoll(line.substr(7));
  }
  return -1;
}

// Run in a child, whose peak starts at its size at the fork: exits 0 when the bytes give no
// image and reading them reserved less than half the overlong chunk.
[[noreturn]] void ReadWithoutAllocatingTheChunk(std::span<const std::uint8_t> bytes) {
  const std::int64_t before = PeakAddressSpaceKb();
  const bool image = ReadPngMemory(bytes, false).has_value();
  const std::int64_t grewKb = PeakAddressSpaceKb() - before;
  std::fprintf(stderr, "image: %d, address space grew by %lld kB\n", image, static_cast<long long>(grewKb));
  std::_Exit(!image && before > 0 && grewKb < kOverlongChunkKb / 2 ? 0 : 1);
}

TEST(PngDamageTest, DamagedOrOversizedImagesGiveNoImage) {
  const std::vector<std::uint8_t> png = EncodePng(kSmallRgb);
  std::vector<std::uint8_t> badData = png;
  badData[png.size() - 20] ^= 0x55;  // inside the image data chunk: its check sum fails
  std::vector<std::uint8_t> notPng(png.begin() + 8, png.end());
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"damaged data", badData},
      {"no signature", notPng},
      {"too many pixels", WithHeaderSize(png, 5000, 5000)},
      {"too wide", WithHeaderSize(png, kMaxPngSide + 1, 1)},
      {"a chunk longer than the file", WithOverlongChunk(png)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ReadPngMemory(c.bytes, false).has_value()) << c.what;
  }
}

// Only the length and type of the overlong chunk and two of its bytes: libpng allocates and
// clears a chunk's declared length once it has read those, so the reader must refuse first.
TEST(PngDamageTest, ALastChunkWithoutItsCheckValueAllocatesNothingOfItsLength) {
  std::vector<std::uint8_t> bytes = WithOverlongChunk(EncodePng(kSmallRgb));
  bytes.resize(kAfterHeader + 10);
  EXPECT_EXIT(ReadWithoutAllocatingTheChunk(bytes), testing::ExitedWithCode(0), "");
}

TEST(PngDamageTest, BytesAfterTheEndMarkerAreNotRead) {
  std::vector<std::uint8_t> png = EncodePng(kSmallRgb);
  const std::uint8_t overlong[] = {0x7f, 0xff, 0xff, 0xff, 't', 'E', 'X', 't'};
  png.insert(png.end(), std::begin(overlong), std::end(overlong));
  png.resize(png.size() + 16);
  EXPECT_TRUE(ReadPngMemory(png, false).has_value());
}

TEST(PngFileTest, ReadsAFileAndFailsOnAMissingOne) {
  const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "skins_png_file_test.png";
  const std::vector<std::uint8_t> png = EncodePng(kSmallRgb);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  const std::optional<PngImage> image = ReadPngFile(path.string(), false);
  std::filesystem::remove(path);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->colour, ReadPngMemory(png, false)->colour);
  EXPECT_FALSE(ReadPngFile(path.string(), false).has_value());
}

}  // namespace
}  // namespace skins_test
