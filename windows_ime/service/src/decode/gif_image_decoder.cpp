// SPDX-License-Identifier: Apache-2.0
// GIF through giflib: the first frame, laid at its place on the transparent logical screen, as
// viewers show a GIF before it animates.
#include <gif_lib.h>

#include <cstring>

#include "decode/image_decoders.h"

namespace tavn::decode {
namespace {

// Decodes the first frame of a GIF held in memory onto an RGBA canvas the size of the logical
// screen. giflib pulls its input through read_from_memory, which advances the position in
// GifSource, so open, the record loop and the line reads all continue one forward pass. decode
// therefore needs a successful open and cannot be repeated from the start. Extensions met before
// the frame may set the transparent index that put_line then skips.
struct GifSource {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

int read_from_memory(GifFileType* gif, GifByteType* out, int length) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  // Near the end fewer bytes than asked are handed over, and the short count tells giflib that the
  // input has run out.
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(length), source->bytes.size() - source->at);
  std::memcpy(out, source->bytes.data() + source->at, count);
  source->at += count;
  return static_cast<int>(count);
}

// One pass over a frame: the row it starts at and the distance to its next row.
struct FrameRows {
  int first;
  int step;
};
// Interlaced frames store every eighth row from 0, every eighth from 4, every fourth from 2, then
// every second from 1.
constexpr FrameRows kInterlacePasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
constexpr FrameRows kProgressive[] = {{0, 1}};

class GifDecoder final : public ImageDecoder {
 public:
  explicit GifDecoder(const ImageReader& reader) : source_{reader.bytes}, memory_limit_(reader.memory_limit) {}
  ~GifDecoder() override {
    int error = 0;
    // An open that failed leaves gif_ null, with nothing to close.
    if (gif_ != nullptr) DGifCloseFile(gif_, &error);
  }

  bool open() {
    int error = 0;
    // giflib keeps the address of source_ for its later reads, so the decoder must stay where it
    // is in memory once opened.
    gif_ = DGifOpen(&source_, read_from_memory, &error);
    return gif_ != nullptr;
  }

  ImageSize size() const override {
    return {static_cast<std::uint32_t>(gif_->SWidth), static_cast<std::uint32_t>(gif_->SHeight)};
  }
  DecodeResult<std::optional<std::uint8_t>> orientation() override { return std::nullopt; }
  DecodeResult<std::vector<std::uint8_t>> icc_profile() override { return std::vector<std::uint8_t>{}; }

  DecodeResult<DecodedImage> decode() override {
    // The canvas starts fully transparent, and whatever the frame does not cover stays so.
    auto image = rgba8_image_within(size(), memory_limit_);
    if (!image || !draw_first_frame(*image)) return std::unexpected(image_error_text());
    return *std::move(image);
  }

 private:
  bool draw_first_frame(DecodedImage& image) {
    // This start value matches no palette index, so without a control block no pixel is skipped as
    // transparent.
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
      GifRecordType record = UNDEFINED_RECORD_TYPE;
      if (DGifGetRecordType(gif_, &record) == GIF_ERROR) return false;
      // The trailer came before any image, so there is nothing to show.
      if (record == TERMINATE_RECORD_TYPE) return false;
      if (record == EXTENSION_RECORD_TYPE) {
        if (!skip_extension(transparent)) return false;
        continue;
      }
      if (record == IMAGE_DESC_RECORD_TYPE) return draw_frame(image, transparent);
    }
  }

  // Keeps the transparent index of a graphic control block; every other extension is skipped.
  bool skip_extension(int& transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR) return false;
    // block[0] is the length of the sub-block and its data starts at block + 1.
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
      GraphicsControlBlock control{};
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
    }
    // The remaining sub-blocks must be read through, up to the null that ends them, before giflib
    // can find the next record.
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR) return false;
    }
    return true;
  }

  bool draw_frame(DecodedImage& image, int transparent) {
    if (DGifGetImageDesc(gif_) == GIF_ERROR) return false;
    const GifImageDesc& frame = gif_->Image;
    // A frame's own palette takes precedence over the screen's; with neither, its indices have no
    // colours and the frame fails.
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif_->SColorMap;
    if (colours == nullptr || frame.Width <= 0 || frame.Height <= 0) return false;
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    const auto passes = frame.Interlace ? std::span<const FrameRows>(kInterlacePasses) : std::span<const FrameRows>(kProgressive);
    for (const FrameRows pass : passes) {
      // For an interlaced frame 10 rows high, the rows arrive as 0, 8, then 4, then 2, 6, then 1,
      // 3, 5, 7, 9.
      for (int row = pass.first; row < frame.Height; row += pass.step) {
        // Lines are read in stored order even when they fall below the screen, because the
        // compressed data cannot be skipped by row. One unreadable line fails the whole image.
        if (DGifGetLine(gif_, line.data(), frame.Width) == GIF_ERROR) return false;
        put_line(image, *colours, transparent, frame.Left, frame.Top + row, line);
      }
    }
    return true;
  }

  // Clips the line to the canvas: on a screen 10 wide, a 5-pixel line at left 8 fills x 8 and 9
  // and loses the rest.
  static void put_line(DecodedImage& image, const ColorMapObject& colours, int transparent, int left, int y,
                       std::span<const GifPixelType> line) {
    if (y < 0 || static_cast<std::uint32_t>(y) >= image.height) return;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const std::int64_t x = std::int64_t{left} + static_cast<std::int64_t>(i);
      // An index past the palette's end is left as transparent as the transparent index itself,
      // which also keeps the lookup below in bounds.
      if (x < 0 || x >= image.width || line[i] == transparent || line[i] >= colours.ColorCount) continue;
      const GifColorType colour = colours.Colors[line[i]];
      std::uint8_t* pixel = image.samples.data() + (std::size_t{static_cast<std::uint32_t>(y)} * image.width + static_cast<std::size_t>(x)) * 4;
      pixel[0] = colour.Red;
      pixel[1] = colour.Green;
      pixel[2] = colour.Blue;
      pixel[3] = 255;
    }
  }

  GifSource source_;
  std::uint64_t memory_limit_;
  GifFileType* gif_ = nullptr;
};

}  // namespace

std::unique_ptr<ImageDecoder> make_gif_decoder(const ImageReader& reader) {
  return opened_decoder<GifDecoder>(reader);
}

}  // namespace tavn::decode
