#include "skins/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "platform/os/files.h"

namespace {

// 16-bit samples to 8, small samples to a byte each, palettes and transparency chunks to
// colour with alpha, colour bytes as blue, green, red, and alpha stored as 255 - alpha: the
// pixel words then hold the transparency in their top byte.
constexpr int kTransforms = PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_PACKING | PNG_TRANSFORM_EXPAND |
                            PNG_TRANSFORM_BGR | PNG_TRANSFORM_INVERT_ALPHA;

struct MemoryCursor {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

void ReadPngMemoryBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* cursor = static_cast<MemoryCursor*>(png_get_io_ptr(png));
  if (count > cursor->size - cursor->position) png_error(png, "truncated");
  std::memcpy(out, cursor->data + cursor->position, count);
  cursor->position += count;
}

// Damaged images are not reported, so libpng prints nothing either.
void IgnoreWarning(png_structp, png_const_charp) {}
void StopDecoding(png_structp png, png_const_charp) { png_longjmp(png, 1); }

class ReadStructures {
 public:
  ReadStructures() {
    m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &StopDecoding, &IgnoreWarning);
    if (m_png != nullptr) m_info = png_create_info_struct(m_png);
  }
  ~ReadStructures() { png_destroy_read_struct(&m_png, &m_info, nullptr); }
  ReadStructures(const ReadStructures&) = delete;
  ReadStructures& operator=(const ReadStructures&) = delete;

  bool Made() const { return m_png != nullptr && m_info != nullptr; }
  png_structp Png() const { return m_png; }
  png_infop Info() const { return m_info; }

 private:
  png_structp m_png = nullptr;
  png_infop m_info = nullptr;
};

// False on any libpng error. A libpng error returns here through longjmp, so nothing in this
// function may need a destructor.
bool DecodeWithLibpng(png_structp png, png_infop info, MemoryCursor* cursor) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
  png_set_read_fn(png, cursor, &ReadPngMemoryBytes);
  png_read_png(png, info, kTransforms, nullptr);
  return true;
}

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

// The header chunk must come first and is the only one libpng accepts, so its size tells
// before decoding whether the image may be allocated.
bool HeaderSizeAllowed(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kHeaderEnd = 24;
  if (bytes.size() < kHeaderEnd || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return false;
  const std::int64_t width = BigEndian32(bytes.data() + 16);
  const std::int64_t height = BigEndian32(bytes.data() + 20);
  return width <= kMaxPngSide && height <= kMaxPngSide && width * height <= kMaxPngPixels;
}

// libpng allocates an ancillary chunk's declared length once it has read the chunk's length and
// type, before its data, so every chunk up to the end marker must fit in what remains of the
// bytes, also one whose check value is cut off.
bool ChunksFitInBytes(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kSignature = 8;
  constexpr std::size_t kChunkHeader = 8;  // length and type
  constexpr std::size_t kChunkFrame = 12;  // with the check value
  std::size_t at = kSignature;
  while (bytes.size() - at >= kChunkHeader) {
    const std::size_t left = bytes.size() - at;
    const std::size_t length = BigEndian32(bytes.data() + at);
    if (left < kChunkFrame || length > left - kChunkFrame) return false;
    if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) return true;
    at += kChunkFrame + length;
  }
  return true;  // less than a chunk header: libpng stops at the end of the bytes
}

int ChannelsOf(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 0;
  }
}

// One pixel of a transformed row: grey, grey with inverted alpha, blue-green-red, or
// blue-green-red with inverted alpha.
std::uint32_t ColourWord(const std::uint8_t* p, int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return p[0] * 0x010101u;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return p[0] * 0x010101u | std::uint32_t{p[1]} << 24;
    case PNG_COLOR_TYPE_RGB: return std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    default: return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
  }
}

// The mask takes grey, or the blue of an RGB pixel, or the green of an RGBA one.
std::uint8_t MaskByte(const std::uint8_t* p, int colourType) {
  return colourType == PNG_COLOR_TYPE_RGB_ALPHA ? p[1] : p[0];
}

void ConvertPngRows(png_bytepp rows, int width, int height, int colourType, PngImage& image, bool mask) {
  const int channels = ChannelsOf(colourType);
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (mask) {
    image.mask.resize(pixels);
  } else {
    image.colour.resize(pixels);
  }
  std::size_t out = 0;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* p = rows[y];
    for (int x = 0; x < width; ++x, p += channels, ++out) {
      if (mask) {
        image.mask[out] = MaskByte(p, colourType);
      } else {
        image.colour[out] = ColourWord(p, colourType);
      }
    }
  }
}

}  // namespace

std::optional<PngImage> ReadPngMemory(std::span<const std::uint8_t> bytes, bool mask) {
  if (!HeaderSizeAllowed(bytes) || !ChunksFitInBytes(bytes)) return std::nullopt;
  ReadStructures structures;
  if (!structures.Made()) return std::nullopt;
  MemoryCursor cursor{bytes.data(), bytes.size(), 0};
  if (!DecodeWithLibpng(structures.Png(), structures.Info(), &cursor)) return std::nullopt;

  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colourType = 0;
  png_get_IHDR(structures.Png(), structures.Info(), &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
  const int channels = ChannelsOf(colourType);
  if (bitDepth != 8 || channels == 0 ||
      png_get_rowbytes(structures.Png(), structures.Info()) < std::size_t{width} * channels) {
    return std::nullopt;
  }
  try {
    PngImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    ConvertPngRows(png_get_rows(structures.Png(), structures.Info()), image.width, image.height, colourType, image, mask);
    return image;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<PngImage> ReadPngFile(std::string_view path, bool mask) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = platform::os::ReadFileBytes(path, kMaxPngFileBytes);
  } catch (const platform::os::FileException&) {
    return std::nullopt;
  }
  return ReadPngMemory(bytes, mask);
}
