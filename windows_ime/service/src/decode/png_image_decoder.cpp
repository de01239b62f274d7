// SPDX-License-Identifier: Apache-2.0
// PNG through libpng; its errors jump back to the setjmp of the call that met them.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "decode/exif_orientation.h"
#include "decode/image_decoders.h"

namespace tavn::decode {
namespace {

// Decodes one PNG held in memory into plain 8- or 16-bit channel rows through libpng. open parses
// the chunks ahead of the pixels and fixes the size; the other methods work on the state it leaves
// in png_ and info_, so it has to succeed first. decode then sets the transformations, checks the
// expanded size against the memory limit and reads the rows. libpng pulls its input through
// read_from_memory, which moves the position in the shared source forward.
struct PngSource {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // at never passes the size, so the subtraction cannot wrap: with 10 bytes and at = 8, a request
  // for 4 finds 2 left and fails. png_error does not return, so the copy is not reached.
  if (source->bytes.size() - source->at < length) png_error(png, "truncated");
  std::memcpy(out, source->bytes.data() + source->at, length);
  source->at += length;
}

// libpng's messages stay out of the program's output: a failure is only ever the page's one text.
[[noreturn]] void silent_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void silent_warning(png_structp, png_const_charp) {}

class PngDecoder final : public ImageDecoder {
 public:
  // The source is a span, not a copy: the reader's bytes must stay alive until the last row is
  // read.
  explicit PngDecoder(const ImageReader& reader) : source_{reader.bytes}, memory_limit_(reader.memory_limit) {}
  // Also covers an open that stopped halfway: libpng accepts null structs here.
  ~PngDecoder() override { png_destroy_read_struct(&png_, &info_, nullptr); }

  bool open() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, silent_error, silent_warning);
    if (png_ == nullptr) return false;
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) return false;
    // Each method that arms setjmp does so for its own frame, since a jump into a method that has
    // already returned is undefined.
    if (setjmp(png_jmpbuf(png_))) return false;
    // The page's own pixel limit applies, not libpng's default million-pixel sides.
    png_set_user_limits(png_, 0x7fffffff, 0x7fffffff);
    // libpng keeps this pointer to source_, so the decoder must stay at its address from here on.
    png_set_read_fn(png_, &source_, read_from_memory);
    png_read_info(png_, info_);
    size_ = {png_get_image_width(png_, info_), png_get_image_height(png_, info_)};
    return true;
  }

  ImageSize size() const override { return size_; }

  DecodeResult<std::optional<std::uint8_t>> orientation() override {
    png_uint_32 length = 0;
    png_bytep exif = nullptr;
    // open read no further than the start of the pixel data, so an eXIf chunk placed after it is
    // not seen and counts as no orientation.
    if (png_get_eXIf_1(png_, info_, &length, &exif) == 0 || exif == nullptr) return std::nullopt;
    return exif_orientation({exif, length});
  }

  DecodeResult<std::vector<std::uint8_t>> icc_profile() override {
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (png_get_iCCP(png_, info_, &name, &compression, &profile, &length) == 0 || profile == nullptr) {
      return std::vector<std::uint8_t>{};
    }
    // The profile's memory belongs to info_ and goes with it, hence the copy.
    return std::vector<std::uint8_t>(profile, profile + length);
  }

  DecodeResult<DecodedImage> decode() override {
    DecodedImage image;
    // This comes before the memory check because expansion changes the pixel's size: a palette
    // image of one byte a pixel becomes three or four.
    if (!prepare(image)) return std::unexpected(image_error_text());
    if (!fits_decode_memory(image.width, image.height, image.bytes_per_pixel(), memory_limit_)) {
      return std::unexpected(image_error_text());
    }
    image.samples.resize(std::size_t{image.width} * image.height * image.bytes_per_pixel());
    std::vector<png_bytep> rows(image.height);
    for (std::uint32_t y = 0; y < image.height; ++y) {
      rows[y] = image.samples.data() + std::size_t{y} * image.width * image.bytes_per_pixel();
    }
    if (!read_rows(rows.data())) return std::unexpected(image_error_text());
    return image;
  }

 private:
  // Palettes, low bit depths and transparency chunks become plain 8- or 16-bit channels.
  bool prepare(DecodedImage& image) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_set_expand(png_);
    // PNG stores 16-bit samples high byte first; the swap puts the low byte first.
    if (png_get_bit_depth(png_, info_) == 16) png_set_swap(png_);
    png_set_interlace_handling(png_);
    // The transformations must be set before this call; channels, depth and row bytes read
    // afterwards describe the expanded rows.
    png_read_update_info(png_, info_);
    image.width = size_.width;
    image.height = size_.height;
    image.channels = png_get_channels(png_, info_);
    image.sample = png_get_bit_depth(png_, info_) == 16 ? SampleType::u16 : SampleType::u8;
    // libpng writes whole rows through bare pointers, so its row length must equal the spacing
    // decode gives them; 100 pixels of 16-bit RGB, for example, take 600 bytes.
    return image.channels >= 1 && image.channels <= 4 &&
           png_get_rowbytes(png_, info_) == std::size_t{image.width} * image.bytes_per_pixel();
  }

  bool read_rows(png_bytepp rows) {
    // The vectors live in decode's frame, so a jump back to here skips no destructor and decode
    // returns normally.
    if (setjmp(png_jmpbuf(png_))) return false;
    png_read_image(png_, rows);
    return true;
  }

  PngSource source_;
  std::uint64_t memory_limit_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  ImageSize size_;
};

}  // namespace

std::unique_ptr<ImageDecoder> make_png_decoder(const ImageReader& reader) {
  return opened_decoder<PngDecoder>(reader);
}

}  // namespace tavn::decode
