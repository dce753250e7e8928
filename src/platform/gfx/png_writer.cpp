/*
 * Encodes a bitmap as PNG in memory with libpng, row by row, and can write the result to a file.
 * Encode owns the libpng structs and both buffers, and EncodeWithLibpng makes the calls that may
 * end in a longjmp. An empty vector stands for failure all the way from Encode up to WritePngFile.
 */
#include "platform/gfx/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>

namespace platform::gfx {
namespace {

// libpng calls this with each piece of output; the I/O pointer is the vector given to
// png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}
void NoFlush(png_structp) {}
void IgnoreWarning(png_structp, png_const_charp) {}
// libpng's error handler must not return, so it jumps to the setjmp in EncodeWithLibpng.
void StopEncoding(png_structp png, png_const_charp) { png_longjmp(png, 1); }

struct Format {
  int colourType;
  int channels;
  int compressionLevel;  // -1: libpng's default
};
constexpr Format kRgb{PNG_COLOR_TYPE_RGB, 3, -1};
constexpr Format kRgba{PNG_COLOR_TYPE_RGB_ALPHA, 4, 9};

// A libpng error returns here through longjmp, so nothing in this function may need a destructor.
bool EncodeWithLibpng(png_structp png, png_infop info, const Bitmap& bitmap, const Format& format, png_bytep row,
                      std::vector<std::uint8_t>* out) {
  // Must come before the other libpng calls here, as an error in one of them lands on this line a
  // second time.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, out, &AppendBytes, &NoFlush);
  if (format.compressionLevel >= 0) png_set_compression_level(png, format.compressionLevel);
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()), static_cast<png_uint_32>(bitmap.Height()), 8,
               format.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint32_t* pixels = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      png_bytep out = row + static_cast<std::ptrdiff_t>(format.channels) * x;
      // The pixel 0x40FF8020 gives FF 80 20, and with four channels an alpha of 255 - 64 = 191.
      out[0] = static_cast<png_byte>(pixels[x] >> 16);
      out[1] = static_cast<png_byte>(pixels[x] >> 8);
      out[2] = static_cast<png_byte>(pixels[x]);
      if (format.channels == 4) out[3] = static_cast<png_byte>(255 - (pixels[x] >> 24));
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

std::vector<std::uint8_t> Encode(const Bitmap& bitmap, const Format& format) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &StopEncoding, &IgnoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  std::vector<std::uint8_t> out;
  // Both vectors live here and not in EncodeWithLibpng, so a longjmp skips no destructor.
  std::vector<png_byte> row(static_cast<std::size_t>(bitmap.Width()) * static_cast<std::size_t>(format.channels));
  const bool encoded = info != nullptr && EncodeWithLibpng(png, info, bitmap, format, row.data(), &out);
  // Takes null structs too, so a failed creation needs no path of its own.
  png_destroy_write_struct(&png, &info);
  // An error halfway leaves the first part of a file in the vector.
  if (!encoded) out.clear();
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap) { return Encode(bitmap, kRgb); }

std::vector<std::uint8_t> EncodePngRgba(const Bitmap& bitmap) { return Encode(bitmap, kRgba); }

bool WritePngFile(const Bitmap& bitmap, std::string_view path) {
  const std::vector<std::uint8_t> bytes = EncodePng(bitmap);
  if (bytes.empty()) return false;
  std::FILE* file = std::fopen(std::string(path).c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that the file is closed even after a short write; its result counts
  // because it flushes the last buffered bytes.
  return std::fclose(file) == 0 && written;
}

}  // namespace platform::gfx
