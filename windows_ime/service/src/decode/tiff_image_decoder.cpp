// SPDX-License-Identifier: Apache-2.0
// TIFF through libtiff: the first page as 8-bit RGBA, whatever its photometric layout. libtiff's
// messages are silenced: a failure is only ever the page's one text.
#include <tiffio.h>

#include <cstring>

#include "decode/image_decoders.h"

namespace tavn::decode {
namespace {

struct TiffSource {
  std::span<const std::uint8_t> bytes;
  std::uint64_t at = 0;
};

tmsize_t read_from_memory(thandle_t handle, void* out, tmsize_t length) {
  auto* source = static_cast<TiffSource*>(handle);
  if (length < 0 || source->at > source->bytes.size()) return 0;
  const auto count = std::min<std::uint64_t>(static_cast<std::uint64_t>(length), source->bytes.size() - source->at);
  std::memcpy(out, source->bytes.data() + source->at, count);
  source->at += count;
  return static_cast<tmsize_t>(count);
}
tmsize_t refuse_write(thandle_t, void*, tmsize_t) { return 0; }
toff_t seek_in_memory(thandle_t handle, toff_t offset, int whence) {
  auto* source = static_cast<TiffSource*>(handle);
  const std::uint64_t base = whence == SEEK_CUR ? source->at : whence == SEEK_END ? source->bytes.size() : 0;
  source->at = base + offset;
  return source->at;
}
int close_nothing(thandle_t) { return 0; }
toff_t memory_size(thandle_t handle) { return static_cast<TiffSource*>(handle)->bytes.size(); }
int silent_message(TIFF*, void*, const char*, const char*, va_list) { return 1; }

class TiffDecoder final : public ImageDecoder {
 public:
  explicit TiffDecoder(const ImageReader& reader) : source_{reader.bytes}, memory_limit_(reader.memory_limit) {}
  ~TiffDecoder() override {
    if (tiff_ != nullptr) TIFFClose(tiff_);
  }

  bool open() {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) return false;
    TIFFOpenOptionsSetErrorHandlerExtR(options, silent_message, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, silent_message, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(memory_limit_));
    // "m": no memory mapping, the bytes are read through the callbacks only.
    tiff_ = TIFFClientOpenExt("image", "rm", &source_, read_from_memory, refuse_write, seek_in_memory, close_nothing,
                              memory_size, nullptr, nullptr, options);
    TIFFOpenOptionsFree(options);
    if (tiff_ == nullptr) return false;
    std::uint32_t width = 0, height = 0;
    if (!TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &height)) return false;
    size_ = {width, height};
    return true;
  }

  ImageSize size() const override { return size_; }

  DecodeResult<std::optional<std::uint8_t>> orientation() override {
    std::uint16_t value = 0;
    if (!TIFFGetField(tiff_, TIFFTAG_ORIENTATION, &value) || value < 1 || value > 8) return std::nullopt;
    return static_cast<std::uint8_t>(value);
  }

  DecodeResult<std::vector<std::uint8_t>> icc_profile() override {
    std::uint32_t length = 0;
    const std::uint8_t* profile = nullptr;
    if (!TIFFGetField(tiff_, TIFFTAG_ICCPROFILE, &length, &profile) || profile == nullptr) return std::vector<std::uint8_t>{};
    return std::vector<std::uint8_t>(profile, profile + length);
  }

  DecodeResult<DecodedImage> decode() override {
    auto canvas = rgba8_image_within(size_, memory_limit_);
    if (!canvas) return std::unexpected(image_error_text());
    DecodedImage& image = *canvas;
    // The orientation is turned later with every other format's; libtiff should not flip the
    // rows by it first.
    TIFFSetField(tiff_, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    auto* raster = reinterpret_cast<std::uint32_t*>(image.samples.data());
    if (!TIFFReadRGBAImageOriented(tiff_, image.width, image.height, raster, ORIENTATION_TOPLEFT, 1)) {
      return std::unexpected(image_error_text());
    }
    // The raster holds ABGR words, which a little-endian host stores as R, G, B, A bytes.
    for (std::size_t i = 0; i < std::size_t{image.width} * image.height; ++i) {
      const std::uint32_t word = raster[i];
      std::uint8_t* pixel = image.samples.data() + i * 4;
      pixel[0] = static_cast<std::uint8_t>(TIFFGetR(word));
      pixel[1] = static_cast<std::uint8_t>(TIFFGetG(word));
      pixel[2] = static_cast<std::uint8_t>(TIFFGetB(word));
      pixel[3] = static_cast<std::uint8_t>(TIFFGetA(word));
    }
    return *std::move(canvas);
  }

 private:
  TiffSource source_;
  std::uint64_t memory_limit_;
  TIFF* tiff_ = nullptr;
  ImageSize size_;
};

}  // namespace

std::unique_ptr<ImageDecoder> make_tiff_decoder(const ImageReader& reader) {
  return opened_decoder<TiffDecoder>(reader);
}

}  // namespace tavn::decode
