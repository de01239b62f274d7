// write_page_png: libpng writes through BoundedPngBuffer; its errors, and a refused piece, jump
// back to the setjmp of the encoding.
#include "decode/page_png.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

#include "decode/source_document.h"

namespace tavn::decode {
namespace {

void write_piece(png_structp png, png_bytep data, png_size_t length) {
  auto* buffer = static_cast<BoundedPngBuffer*>(png_get_io_ptr(png));
  if (!buffer->check_png_size({data, length})) png_error(png, kPagePngTooLarge);
}
void flush_nothing(png_structp) {}
[[noreturn]] void silent_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void silent_warning(png_structp, png_const_charp) {}

struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

bool encode(PngWriter& writer, BoundedPngBuffer& buffer, std::uint32_t width, std::uint32_t height,
            std::span<const std::uint8_t> rgba) {
  if (setjmp(png_jmpbuf(writer.png))) return false;
  png_set_user_limits(writer.png, 0x7fffffff, 0x7fffffff);
  png_set_write_fn(writer.png, &buffer, write_piece, flush_nothing);
  png_set_IHDR(writer.png, writer.info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(writer.png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_compression_level(writer.png, 6);
  // libpng's default for filtered rows (Z_FILTERED) is slower on photographs and no smaller.
  png_set_compression_strategy(writer.png, Z_DEFAULT_STRATEGY);
  png_write_info(writer.png, writer.info);
  const std::size_t stride = std::size_t{width} * 4;
  for (std::uint32_t y = 0; y < height; ++y) png_write_row(writer.png, rgba.data() + y * stride);
  png_write_end(writer.png, nullptr);
  return true;
}

}  // namespace

bool BoundedPngBuffer::check_png_size(std::span<const std::uint8_t> piece) {
  if (limit_reached_ || piece.size() > limit_ - bytes_.size()) {
    limit_reached_ = true;
    return false;
  }
  bytes_.insert(bytes_.end(), piece.begin(), piece.end());
  return true;
}

DecodeResult<PngBytes> write_page_png(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) {
  if (width == 0 || height == 0 || rgba.size() != std::uint64_t{width} * height * 4) {
    return std::unexpected(kImageUnreadable);
  }
  BoundedPngBuffer buffer;
  PngWriter writer;
  writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, silent_error, silent_warning);
  if (writer.png != nullptr) writer.info = png_create_info_struct(writer.png);
  const bool written = writer.info != nullptr && encode(writer, buffer, width, height, rgba);
  if (buffer.limit_reached()) return std::unexpected(kPagePngTooLarge);
  if (!written) return std::unexpected(kImageUnreadable);
  return buffer.take();
}

}  // namespace tavn::decode
