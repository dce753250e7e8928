/*
 * Decodes a Windows bitmap into top-down 0x00RRGGBB pixels. The header is parsed first, then the
 * size, masks and palette are checked, and only then are the stored rows converted one at a time.
 * File bytes are reached through Cursor, which refuses a range outside the data, so the conversion
 * loops use ranges checked beforehand and test no bounds themselves. Malformed input ends in
 * Refuse, which throws.
 */
#include "platform/gfx/bmp_reader.h"

#include <array>
#include <bit>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/os/files.h"

namespace platform::gfx {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kPlain = 0;
constexpr std::uint32_t kBitFields = 3;

[[noreturn]] void Refuse(const std::string& why) { throw BmpException("bitmap file: " + why); }

class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

  // Little-endian, built from two checked halves: bytes 28 00 00 00 give 40.
  std::uint32_t U32(std::size_t at) const { return U16(at) | std::uint32_t{U16(at + 2)} << 16; }
  std::uint16_t U16(std::size_t at) const {
    Need(at, 2);
    return static_cast<std::uint16_t>(m_bytes[at] | m_bytes[at + 1] << 8);
  }
  const std::uint8_t* At(std::size_t at, std::size_t count) const {
    Need(at, count);
    return m_bytes.data() + at;
  }

 private:
  void Need(std::size_t at, std::size_t count) const {
    // Written as a subtraction because at + count could wrap around and pass the test.
    if (at > m_bytes.size() || count > m_bytes.size() - at) Refuse("cut short");
  }
  std::span<const std::uint8_t> m_bytes;
};

struct Header {
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: top-down
  unsigned bits = 0;
  std::uint32_t compression = kPlain;
  std::uint32_t coloursUsed = 0;
  std::size_t paletteAt = 0;
  std::size_t paletteEntryBytes = 4;
  std::array<std::uint32_t, 3> masks{0xFF0000u, 0xFF00u, 0xFFu};  // red, green, blue
};

Header ReadHeader(const Cursor& in) {
  if (in.U16(0) != 0x4D42) Refuse("no BM signature");
  const std::uint32_t size = in.U32(kFileHeaderBytes);
  Header h;
  std::uint16_t planes = 0;
  if (size == kCoreHeaderBytes) {
    // This short header has unsigned 16-bit sides, so its height is never negative and its rows
    // are always bottom-up.
    h.width = in.U16(kFileHeaderBytes + 4);
    h.height = in.U16(kFileHeaderBytes + 6);
    planes = in.U16(kFileHeaderBytes + 8);
    h.bits = in.U16(kFileHeaderBytes + 10);
    h.paletteEntryBytes = 3;
  } else if (size == 40 || size == 52 || size == 56 || size == 108 || size == 124) {
    // The cast restores the sign: a stored 0xFFFFFFFF is -1, which as a height means one top-down
    // row and as a width is refused later.
    h.width = static_cast<std::int32_t>(in.U32(kFileHeaderBytes + 4));
    h.height = static_cast<std::int32_t>(in.U32(kFileHeaderBytes + 8));
    planes = in.U16(kFileHeaderBytes + 12);
    h.bits = in.U16(kFileHeaderBytes + 14);
    h.compression = in.U32(kFileHeaderBytes + 16);
    h.coloursUsed = in.U32(kFileHeaderBytes + 32);
  } else {
    Refuse("unknown header size " + std::to_string(size));
  }
  h.paletteAt = kFileHeaderBytes + size;
  if (planes != 1) Refuse("planes other than 1");
  if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 24 && h.bits != 32) {
    Refuse("unsupported bit count " + std::to_string(h.bits));
  }
  if (h.compression == kBitFields && h.bits == 32) {
    // A plain information header keeps its masks after itself, the longer ones inside.
    const std::size_t masksAt = kFileHeaderBytes + 40;
    // The offset is 54 for each accepted header length, since a 40-byte header ends exactly where
    // the longer ones hold their masks.
    for (std::size_t i = 0; i < 3; ++i) h.masks[i] = in.U32(masksAt + 4 * i);
    if (size == 40) h.paletteAt += 12;
  } else if (h.compression != kPlain) {
    Refuse("compressed or embedded data");
  }
  return h;
}

void CheckMasks(const std::array<std::uint32_t, 3>& masks) {
  std::uint32_t seen = 0;
  for (std::uint32_t mask : masks) {
    // Eight adjacent set bits at any offset pass. FieldsPixel depends on this: each shifted
    // channel then fits in 8 bits and cannot spill into its neighbour.
    const bool wholeByte = mask != 0 && std::popcount(mask) == 8 && (mask >> std::countr_zero(mask)) == 0xFFu;
    if (!wholeByte || (seen & mask) != 0) Refuse("masks are not distinct whole bytes");
    seen |= mask;
  }
}

std::vector<std::uint32_t> ReadPalette(const Cursor& in, const Header& h) {
  if (h.bits > 8) return {};
  const std::uint32_t most = 1u << h.bits;
  // A stored count of zero means the full palette, such as 16 entries at 4 bits.
  const std::uint32_t count = h.coloursUsed == 0 ? most : h.coloursUsed;
  if (count > most) Refuse("palette larger than the bit count allows");
  const std::uint8_t* entries = in.At(h.paletteAt, std::size_t{count} * h.paletteEntryBytes);
  // Sized for the highest index the bit count can express, not for the stored count, so ConvertRow
  // can look up any index without a check.
  std::vector<std::uint32_t> palette(most, 0);  // indexes past the palette are black
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* e = entries + std::size_t{i} * h.paletteEntryBytes;
    palette[i] = std::uint32_t{e[2]} << 16 | std::uint32_t{e[1]} << 8 | e[0];
  }
  return palette;
}

std::uint32_t FieldsPixel(const std::uint8_t* p, const std::array<std::uint32_t, 3>& masks) {
  const std::uint32_t word = p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
  std::uint32_t pixel = 0;
  // Moves each channel down to bit 0, then up to its place: red to 16, green to 8, blue to 0. With
  // a red mask of 0xFF00, the word 0x1200 becomes 0x12 and then 0x120000.
  for (std::size_t i = 0; i < 3; ++i) pixel |= ((word & masks[i]) >> std::countr_zero(masks[i])) << (16 - 8 * i);
  return pixel;
}

void ConvertRow(const std::uint8_t* row, const Header& h, const std::vector<std::uint32_t>& palette, std::uint32_t* out) {
  const auto width = static_cast<std::size_t>(h.width);
  for (std::size_t x = 0; x < width; ++x) {
    switch (h.bits) {
      case 24: out[x] = std::uint32_t{row[3 * x + 2]} << 16 | std::uint32_t{row[3 * x + 1]} << 8 | row[3 * x]; break;
      case 32: out[x] = FieldsPixel(row + 4 * x, h.masks); break;
      default: {
        // Palette indexes, the leftmost pixel in the high bits of each byte.
        const std::size_t bit = x * h.bits;
        // At 4 bits, pixel 0 gets shift 4 and pixel 1 shift 0. At 1 bit, pixel 10 is in byte 1
        // with shift 8 - 1 - 2 = 5.
        const unsigned shift = 8 - h.bits - static_cast<unsigned>(bit % 8);
        out[x] = palette[(row[bit / 8] >> shift) & ((1u << h.bits) - 1)];
      }
    }
  }
}

}  // namespace

BmpImage ReadBmpMemory(std::span<const std::uint8_t> bytes) {
  const Cursor in(bytes);
  const Header h = ReadHeader(in);
  const std::int64_t rows = h.height < 0 ? -h.height : h.height;
  // Must come before the row arithmetic and the resize below: it keeps their products small and
  // rules out negative sizes, which the casts to size_t would turn into huge ones.
  if (!BitmapSizeAllowed(h.width, rows)) Refuse("size out of bounds");
  if (h.compression == kBitFields) CheckMasks(h.masks);
  const std::vector<std::uint32_t> palette = ReadPalette(in, h);
  // Stored rows are padded to a multiple of 4 bytes. Five pixels at 24 bits take 120 bits: (120 +
  // 31) / 32 * 4 = 16 bytes, one of them padding.
  const std::size_t rowBytes = (static_cast<std::size_t>(h.width) * h.bits + 31) / 32 * 4;
  // The file header holds the offset of the pixel data at byte 10. The whole block is checked
  // here, padding of the last row included, so a short file is refused before the image is
  // allocated.
  const std::uint8_t* data = in.At(in.U32(10), rowBytes * static_cast<std::size_t>(rows));

  BmpImage image;
  image.width = static_cast<int>(h.width);
  image.height = static_cast<int>(rows);
  image.pixels.resize(static_cast<std::size_t>(h.width) * static_cast<std::size_t>(rows));
  for (std::int64_t y = 0; y < rows; ++y) {
    // In a bottom-up file of 3 rows, output row 0 comes from stored row 2.
    const std::int64_t stored = h.height < 0 ? y : rows - 1 - y;
    ConvertRow(data + static_cast<std::size_t>(stored) * rowBytes, h, palette,
               image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(h.width));
  }
  return image;
}

BmpImage ReadBmpFile(std::string_view path) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = platform::os::ReadFileBytes(path, kMaxBmpFileBytes);
  } catch (const platform::os::FileException& error) {
    // Rethrown as BmpException, so callers handle an unreadable file and a malformed one alike.
    Refuse(error.what());
  }
  return ReadBmpMemory(bytes);
}

}  // namespace platform::gfx
