// SPDX-License-Identifier: Apache-2.0
#pragma once
// Writes image files for the decoder's tests, fuzz seeds and benchmark with the formats' own
// encoders (libpng, libjpeg, giflib, libwebp, libtiff, stb_image_write for BMP), with the Exif
// blocks and ICC profiles a test asks for.
#include <cstdint>
#include <vector>

namespace tavn::testdata {

using FileBytes = std::vector<std::uint8_t>;

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // straight alpha, rows from the top
};

RgbaImage solid_image(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                      std::uint8_t a = 255);
// Every sample drawn from a fixed-seed generator: pictures that no encoder can shrink.
RgbaImage noise_image(std::uint32_t width, std::uint32_t height, std::uint32_t seed = 1);

struct ImageExtras {
  FileBytes exif;  // a TIFF structure (exif_block), stored as the format stores Exif
  FileBytes icc;   // stored as given, damaged or not
};

FileBytes png_file(const RgbaImage& image, const ImageExtras& extras = {});
// A PNG whose header declares the size and whose image data is empty: enough for a probe.
FileBytes png_header_file(std::uint32_t width, std::uint32_t height);
// How png_file_as stores a picture: gray keeps the red channel; a palette holds every distinct
// colour (at most 256), with a transparency entry for each translucent one.
enum class PngColour { rgb, rgba, gray, gray_alpha, palette };
struct PngLayout {
  PngColour colour = PngColour::rgba;
  bool interlaced = false;  // Adam7
};
FileBytes png_file_as(const RgbaImage& image, PngLayout layout);
// 16 bits a sample (each 8-bit value v as v × 257).
FileBytes png16_file(const RgbaImage& image);
// RGB (alpha dropped); quality 1 to 100.
FileBytes jpeg_file(const RgbaImage& image, const ImageExtras& extras = {}, int quality = 95);
// CMYK as Adobe writes it (inverted inks, no black), alpha dropped.
FileBytes cmyk_jpeg_file(const RgbaImage& image);
// One frame per image, all of the first one's size, on one palette of at most 255 colours;
// fully transparent pixels use the transparent index.
FileBytes gif_file(const std::vector<RgbaImage>& frames, bool interlaced = false);
// Lossless, with EXIF and ICCP chunks when asked.
FileBytes webp_file(const RgbaImage& image, const ImageExtras& extras = {});
// A lossless animation of the frames (all of the first one's size).
FileBytes animated_webp_file(const std::vector<RgbaImage>& frames);
// One directory per page, 8-bit RGBA, with the orientation tag.
FileBytes tiff_file(const std::vector<RgbaImage>& pages, std::uint16_t orientation = 1);
// 24-bit BMP (alpha dropped).
FileBytes bmp_file(const RgbaImage& image);

// A TIFF-structured Exif block holding one orientation tag (0 writes no tag).
FileBytes exif_block(std::uint16_t orientation, bool big_endian = false);

// ICC profiles written by lcms2: sRGB, a gray one (gamma 2.2), and one that says CMYK.
FileBytes srgb_icc_profile();
FileBytes gray_icc_profile();
FileBytes cmyk_icc_profile();

}  // namespace tavn::testdata
