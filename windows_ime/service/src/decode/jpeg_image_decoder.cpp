// SPDX-License-Identifier: Apache-2.0
// JPEG through libjpeg-turbo; its fatal errors jump back to the setjmp of the call that met them.
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>

#include "decode/exif_orientation.h"
#include "decode/image_decoders.h"

namespace tavn::decode {
namespace {

// Decodes a JPEG held in memory to 8-bit gray or RGB, and reads its Exif orientation and colour
// profile from markers saved with the header. open must succeed first, as the other methods read
// the state it leaves in info_. libjpeg reports fatal errors through jump_out, which returns to
// the latest setjmp, so the methods that call into libjpeg's parsing or decoding set their own.
// manager must stay the first member, because jump_out casts its address to the whole struct.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void jump_out(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
void silent_message(j_common_ptr) {}

// Adobe's CMYK JPEGs store inverted inks; either way the page needs RGB.
void cmyk_to_rgb(const std::uint8_t* cmyk, std::uint8_t* rgb, std::uint32_t width, bool inverted) {
  for (std::uint32_t x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    // Inverted samples already hold 255 for no ink, so they multiply directly: 200 with a black
    // sample of 128 gives (200·128 + 127) / 255 = 100.
    const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned ink = inverted ? cmyk[c] : 255u - cmyk[c];
      rgb[c] = static_cast<std::uint8_t>((ink * k + 127) / 255);
    }
  }
}

class JpegDecoder final : public ImageDecoder {
 public:
  explicit JpegDecoder(const ImageReader& reader) : bytes_(reader.bytes), memory_limit_(reader.memory_limit) {
    // jpeg_std_error fills in every handler, so the two replacements come after it. info_ now
    // points into this object, which must not be moved.
    info_.err = jpeg_std_error(&errors_.manager);
    errors_.manager.error_exit = jump_out;
    errors_.manager.output_message = silent_message;
  }
  ~JpegDecoder() override {
    // If open never got past creation, there is no libjpeg state to destroy.
    if (created_) jpeg_destroy_decompress(&info_);
  }

  bool open() {
    // Arms the jump before the first libjpeg call, since creation itself can fail.
    if (setjmp(errors_.jump)) return false;
    jpeg_create_decompress(&info_);
    created_ = true;
    info_.mem->max_memory_to_use = static_cast<long>(memory_limit_);
    jpeg_mem_src(&info_, bytes_.data(), static_cast<unsigned long>(bytes_.size()));
    // Markers are dropped unless asked for before the header is read. APP1 carries Exif and APP2
    // the colour profile, each kept up to the longest marker size.
    jpeg_save_markers(&info_, JPEG_APP0 + 1, 0xffff);
    jpeg_save_markers(&info_, JPEG_APP0 + 2, 0xffff);
    return jpeg_read_header(&info_, TRUE) == JPEG_HEADER_OK;
  }

  ImageSize size() const override { return {info_.image_width, info_.image_height}; }

  DecodeResult<std::optional<std::uint8_t>> orientation() override {
    for (jpeg_saved_marker_ptr marker = info_.marker_list; marker != nullptr; marker = marker->next) {
      if (marker->marker != JPEG_APP0 + 1) continue;
      // APP1 is also used for other data such as XMP, so a marker without an orientation does not
      // end the search.
      if (const auto found = exif_orientation({marker->data, marker->data_length})) return found;
    }
    return std::nullopt;
  }

  DecodeResult<std::vector<std::uint8_t>> icc_profile() override {
    JOCTET* profile = nullptr;
    unsigned int length = 0;
    if (!read_icc(&profile, &length)) return std::unexpected(image_error_text());
    std::vector<std::uint8_t> bytes(profile, profile + length);
    // libjpeg allocates the profile with malloc and leaves it to the caller to free.
    std::free(profile);
    return bytes;
  }

  DecodeResult<DecodedImage> decode() override {
    DecodedImage image;
    image.width = info_.image_width;
    image.height = info_.image_height;
    // Gray stays at one channel; the other colour spaces, CMYK included, end as RGB.
    image.channels = info_.num_components == 1 ? 1 : 3;
    if (!fits_decode_memory(image.width, image.height, image.channels, memory_limit_)) return std::unexpected(image_error_text());
    image.samples.resize(std::size_t{image.width} * image.height * image.channels);
    // Made before the decoding starts: a jump out of libjpeg must not skip a destructor.
    std::vector<std::uint8_t> ink(cmyk() ? std::size_t{image.width} * 4 : 0);
    if (!read_pixels(image, ink)) return std::unexpected(image_error_text());
    return image;
  }

 private:
  bool read_icc(JOCTET** profile, unsigned int* length) {
    if (setjmp(errors_.jump)) return false;
    // No profile, or one whose pieces do not fit together, counts as none; a fatal error alone
    // makes this fail.
    if (!jpeg_read_icc_profile(&info_, profile, length)) *length = 0;
    return true;
  }

  // libjpeg turns YCCK into CMYK but not into RGB, so both take the way through the ink row.
  bool cmyk() const { return info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK; }

  bool read_pixels(DecodedImage& image, std::vector<std::uint8_t>& ink) {
    if (setjmp(errors_.jump)) return false;
    const bool cmyk = this->cmyk();
    // The output colour space must be chosen before decompression starts, as that fixes the row
    // layout.
    info_.out_color_space = image.channels == 1 ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info_);
    // The rows below are placed by the header's size, so a different output size would write
    // outside the buffer.
    if (info_.output_width != image.width || info_.output_height != image.height) return false;
    while (info_.output_scanline < info_.output_height) {
      std::uint8_t* row = image.samples.data() + std::size_t{info_.output_scanline} * image.width * image.channels;
      // CMYK rows need four bytes a pixel and the image has three, so they land in ink first and
      // are converted row by row.
      JSAMPROW target = cmyk ? ink.data() : row;
      // Each call advances output_scanline by the rows it read, which moves the loop on.
      if (jpeg_read_scanlines(&info_, &target, 1) != 1) return false;
      if (cmyk) cmyk_to_rgb(ink.data(), row, image.width, info_.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info_);
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  std::uint64_t memory_limit_;
  jpeg_decompress_struct info_{};
  JpegErrors errors_{};
  bool created_ = false;
};

}  // namespace

std::unique_ptr<ImageDecoder> make_jpeg_decoder(const ImageReader& reader) {
  return opened_decoder<JpegDecoder>(reader);
}

}  // namespace tavn::decode
