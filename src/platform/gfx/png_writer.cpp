#include "platform/gfx/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>

namespace platform::gfx {
namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}
void NoFlush(png_structp) {}
void IgnoreWarning(png_structp, png_const_charp) {}
void StopEncoding(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// A libpng error returns here through longjmp, so nothing in this function may need a destructor.
bool EncodeWithLibpng(png_structp png, png_infop info, const Bitmap& bitmap, png_bytep row, std::vector<std::uint8_t>* out) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, out, &AppendBytes, &NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()), static_cast<png_uint_32>(bitmap.Height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint32_t* pixels = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      row[3 * x] = static_cast<png_byte>(pixels[x] >> 16);
      row[3 * x + 1] = static_cast<png_byte>(pixels[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(pixels[x]);
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &StopEncoding, &IgnoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  std::vector<std::uint8_t> out;
  std::vector<png_byte> row(static_cast<std::size_t>(bitmap.Width()) * 3);
  const bool encoded = info != nullptr && EncodeWithLibpng(png, info, bitmap, row.data(), &out);
  png_destroy_write_struct(&png, &info);
  if (!encoded) out.clear();
  return out;
}

bool WritePngFile(const Bitmap& bitmap, std::string_view path) {
  const std::vector<std::uint8_t> bytes = EncodePng(bitmap);
  if (bytes.empty()) return false;
  std::FILE* file = std::fopen(std::string(path).c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace platform::gfx
