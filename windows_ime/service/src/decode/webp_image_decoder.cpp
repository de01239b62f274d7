// SPDX-License-Identifier: Apache-2.0
// WebP through libwebp; the demuxer gives the canvas size and the EXIF and ICCP chunks, and an
// animation gives its first frame on the canvas.
#include <webp/decode.h>
#include <webp/demux.h>

#include "decode/exif_orientation.h"
#include "decode/image_decoders.h"

namespace tavn::decode {
namespace {

class WebpDecoder final : public ImageDecoder {
 public:
  explicit WebpDecoder(const ImageReader& reader)
      : data_{reader.bytes.data(), reader.bytes.size()}, memory_limit_(reader.memory_limit) {}
  ~WebpDecoder() override { WebPDemuxDelete(demux_); }

  bool open() {
    demux_ = WebPDemux(&data_);
    if (demux_ == nullptr) return false;
    size_ = {WebPDemuxGetI(demux_, WEBP_FF_CANVAS_WIDTH), WebPDemuxGetI(demux_, WEBP_FF_CANVAS_HEIGHT)};
    return true;
  }

  ImageSize size() const override { return size_; }

  DecodeResult<std::optional<std::uint8_t>> orientation() override {
    const auto exif = chunk("EXIF");
    if (exif.empty()) return std::nullopt;
    return exif_orientation(exif);
  }

  DecodeResult<std::vector<std::uint8_t>> icc_profile() override {
    const auto profile = chunk("ICCP");
    return std::vector<std::uint8_t>(profile.begin(), profile.end());
  }

  DecodeResult<DecodedImage> decode() override {
    auto image = rgba8_image_within(size_, memory_limit_);
    if (!image) return std::unexpected(image_error_text());
    const bool animated = (WebPDemuxGetI(demux_, WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG) != 0;
    if (!(animated ? first_animation_frame(*image) : still_image(*image))) return std::unexpected(image_error_text());
    return *std::move(image);
  }

 private:
  std::span<const std::uint8_t> chunk(const char fourcc[4]) const {
    WebPChunkIterator found{};
    if (!WebPDemuxGetChunk(demux_, fourcc, 1, &found)) return {};
    const std::span<const std::uint8_t> bytes(found.chunk.bytes, found.chunk.size);
    WebPDemuxReleaseChunkIterator(&found);  // the bytes belong to the input, not the iterator
    return bytes;
  }

  bool still_image(DecodedImage& image) {
    const int stride = static_cast<int>(image.width * 4);
    return WebPDecodeRGBAInto(data_.bytes, data_.size, image.samples.data(), image.samples.size(), stride) != nullptr;
  }

  bool first_animation_frame(DecodedImage& image) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return false;
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* animation = WebPAnimDecoderNew(&data_, &options);
    if (animation == nullptr) return false;
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    const bool got = WebPAnimDecoderGetNext(animation, &canvas, &timestamp) != 0 && canvas != nullptr;
    if (got) std::copy(canvas, canvas + image.samples.size(), image.samples.begin());
    WebPAnimDecoderDelete(animation);
    return got;
  }

  WebPData data_;
  std::uint64_t memory_limit_;
  WebPDemuxer* demux_ = nullptr;
  ImageSize size_;
};

}  // namespace

std::unique_ptr<ImageDecoder> make_webp_decoder(const ImageReader& reader) {
  return opened_decoder<WebpDecoder>(reader);
}

}  // namespace tavn::decode
