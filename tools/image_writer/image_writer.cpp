// SPDX-License-Identifier: Apache-2.0
#include "image_writer/image_writer.h"

#include <cstdio>  // jpeglib.h needs FILE
#include <gif_lib.h>
#include <jpeglib.h>
#include <lcms2.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <map>
#include <random>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace tavn::testdata {
namespace {

// Throws std::runtime_error and does not return, so the code after a failed check may rely on the
// check having held.
[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string("image writer: ") + what); }

// The common end of the PNG, GIF and BMP callbacks: each finds its FileBytes behind the library's
// user pointer and adds the block here.
void append(FileBytes& out, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

std::vector<std::uint8_t> rgb_of(const RgbaImage& image) {
  // Widened to size_t before multiplying, so that the product of two 32-bit sides does not wrap at
  // 32 bits.
  std::vector<std::uint8_t> rgb(std::size_t{image.width} * image.height * 3);
  for (std::size_t i = 0; i < std::size_t{image.width} * image.height; ++i) std::memcpy(&rgb[i * 3], &image.rgba[i * 4], 3);
  return rgb;
}

void png_append(png_structp png, png_bytep data, png_size_t size) { append(*static_cast<FileBytes*>(png_get_io_ptr(png)), data, size); }
// Memory has nothing to flush, but the function has to be given: for a null one libpng may fall
// back to its own, which takes the user pointer for a FILE.
void png_flush(png_structp) {}

// One libpng write into memory: `header` sets the header and its chunks, `body` writes the image data
// and the end. Neither may own anything a failure's jump would skip.
template <class Header, class Body>
FileBytes png_bytes(Header header, Body body) {
  FileBytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, where setjmp then returns non-zero. The jump
  // runs no destructors, so the exception is thrown from this frame once libpng's structures are
  // released.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fail("png");
  }
  // libpng refuses sides over a million by default. 0x7fffffff is the largest side the PNG format
  // allows, which lets png_header_file declare very large pictures.
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_set_write_fn(png, &out, png_append, png_flush);
  // The order is fixed: header stores the fields and chunks in info, png_write_info writes them
  // out, and just then may image data follow.
  header(png, info);
  png_write_info(png, info);
  body(png);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A null rgba writes a file that declares its size without any pixels. At bit_depth 16 the samples
// have to be big-endian already.
FileBytes write_png(std::uint32_t width, std::uint32_t height, const std::uint8_t* rgba, const ImageExtras& extras,
                    int bit_depth = 8) {
  const auto header = [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, width, height, bit_depth, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The eXIf chunk takes the block as it is, starting at its byte order mark; the "Exif" prefix
    // that write_jpeg adds belongs to JPEG alone.
    if (!extras.exif.empty()) png_set_eXIf_1(png, info, static_cast<png_uint_32>(extras.exif.size()), const_cast<png_bytep>(extras.exif.data()));
    if (!extras.icc.empty()) png_set_iCCP(png, info, "icc", 0, extras.icc.data(), static_cast<png_uint_32>(extras.icc.size()));
  };
  const auto body = [&](png_structp png) {
    // Both chunks are written by hand because png_write_end reports an error when no image data
    // has gone through libpng's row functions.
    if (rgba == nullptr) {
      // Size only: an empty image data chunk and the end.
      png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), nullptr, 0);
      png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
      return;
    }
    // Four samples a pixel, of one or two bytes: a row of 10 pixels takes 40 bytes at depth 8 and
    // 80 at depth 16.
    const std::size_t stride = std::size_t{width} * 4 * static_cast<std::size_t>(bit_depth / 8);
    for (std::uint32_t y = 0; y < height; ++y) png_write_row(png, rgba + y * stride);
    png_write_end(png, nullptr);
  };
  return png_bytes(header, body);
}

// manager has to stay the first member: error_exit receives a pointer to it and casts that back to
// JpegErrors to reach jump.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

int gif_append(GifFileType* gif, const GifByteType* data, int size) {
  append(*static_cast<FileBytes*>(gif->UserData), data, static_cast<std::size_t>(size));
  // giflib compares this count with the one it asked for and takes a smaller one as a write error.
  return size;
}

// A file in memory for libtiff's callbacks. The position may lie beyond the end after a seek: a
// read there gives 0 bytes, and a write first grows the file up to it.
struct TiffSink {
  FileBytes bytes;
  std::uint64_t at = 0;
};
tmsize_t tiff_read(thandle_t handle, void* out, tmsize_t size) {
  auto* sink = static_cast<TiffSink*>(handle);
  // What is left from the position, at most size: of 100 bytes, a read of 20 at 90 gives 10. At
  // 120 the inner min makes the difference 0, where a plain subtraction would wrap.
  const auto count = std::min<std::uint64_t>(static_cast<std::uint64_t>(size), sink->bytes.size() - std::min<std::uint64_t>(sink->at, sink->bytes.size()));
  if (count > 0) std::memcpy(out, sink->bytes.data() + sink->at, count);
  sink->at += count;
  return static_cast<tmsize_t>(count);
}
tmsize_t tiff_write(thandle_t handle, void* data, tmsize_t size) {
  auto* sink = static_cast<TiffSink*>(handle);
  // Grows the file only when the write passes its end. libtiff also goes back to fill in offsets
  // it could not know earlier, and those writes must replace bytes in place.
  if (sink->bytes.size() < sink->at + static_cast<std::uint64_t>(size)) sink->bytes.resize(sink->at + static_cast<std::uint64_t>(size));
  std::memcpy(sink->bytes.data() + sink->at, data, static_cast<std::size_t>(size));
  sink->at += static_cast<std::uint64_t>(size);
  return size;
}
toff_t tiff_seek(thandle_t handle, toff_t offset, int whence) {
  auto* sink = static_cast<TiffSink*>(handle);
  const std::uint64_t base = whence == SEEK_CUR ? sink->at : whence == SEEK_END ? sink->bytes.size() : 0;
  // The offset is unsigned, so a step back arrives as a huge number and the sum wraps to the right
  // place: 100 with an offset of -10 gives 90.
  sink->at = base + offset;
  return sink->at;
}
// The sink belongs to tiff_file, which still reads its bytes after the close; 0 reports success.
int tiff_close(thandle_t) { return 0; }
toff_t tiff_size(thandle_t handle) { return static_cast<TiffSink*>(handle)->bytes.size(); }

void stb_append(void* context, void* data, int size) { append(*static_cast<FileBytes*>(context), data, static_cast<std::size_t>(size)); }

// Takes over the profile and closes it once saved, so callers must not use it afterwards. A null
// profile, from a creation that failed, is caught here for all of them.
FileBytes saved_profile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  // With no buffer lcms only reports the size needed; the second call fills a buffer of that size.
  if (profile == nullptr || !cmsSaveProfileToMem(profile, nullptr, &size)) fail("icc");
  FileBytes bytes(size);
  if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) fail("icc");
  cmsCloseProfile(profile);
  return bytes;
}

}  // namespace

RgbaImage solid_image(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  RgbaImage image{width, height, {}};
  image.rgba.resize(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    image.rgba[i] = r;
    image.rgba[i + 1] = g;
    image.rgba[i + 2] = b;
    image.rgba[i + 3] = a;
  }
  return image;
}

RgbaImage noise_image(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
  RgbaImage image{width, height, {}};
  image.rgba.resize(std::size_t{width} * height * 4);
  // The standard fixes this generator's sequence, so one seed gives the same numbers everywhere.
  // One draw serves one pixel.
  std::mt19937 random(seed);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    const std::uint32_t bits = random();
    // Takes the first three bytes as they lie in memory, the low 24 bits on a little-endian
    // machine; the fourth is dropped and the pixel made opaque.
    std::memcpy(&image.rgba[i], &bits, 3);
    image.rgba[i + 3] = 255;
  }
  return image;
}

FileBytes png_file(const RgbaImage& image, const ImageExtras& extras) {
  return write_png(image.width, image.height, image.rgba.data(), extras);
}

FileBytes png16_file(const RgbaImage& image) {
  std::vector<std::uint8_t> wide;
  wide.reserve(image.rgba.size() * 2);
  // Doubling the byte spreads 8 bits over the full 16-bit range: 0x80 becomes 0x8080 and 255
  // becomes 65535, so the high byte is still the original value.
  for (const std::uint8_t v : image.rgba) wide.insert(wide.end(), {v, v});  // big-endian v × 257
  return write_png(image.width, image.height, wide.data(), {}, 16);
}

// No pixels are needed or allocated, so the cost does not depend on the size declared.
FileBytes png_header_file(std::uint32_t width, std::uint32_t height) { return write_png(width, height, nullptr, {}); }

namespace {

// colours and alphas run in step, entry for entry, as PLTE and tRNS need them; index_of finds an
// entry again by its packed colour.
struct Palette {
  std::vector<png_color> colours;
  std::vector<png_byte> alphas;
  std::map<std::uint32_t, png_byte> index_of;
};

// Each pixel's index, the palette growing as new colours appear.
std::vector<std::uint8_t> palette_indices(const RgbaImage& image, Palette& palette) {
  std::vector<std::uint8_t> indices(std::size_t{image.width} * image.height);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const std::uint8_t* p = &image.rgba[i * 4];
    // Alpha is part of the key, so one colour at two opacities takes two entries: (1, 2, 3, 255)
    // packs to 0x010203FF.
    const std::uint32_t key = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    // A new colour gets the current count as its index; for a known one try_emplace changes
    // nothing and hands back the entry already there.
    auto [at, added] = palette.index_of.try_emplace(key, static_cast<png_byte>(palette.colours.size()));
    if (added) {
      // Checked before the entry is added: indices 0 to 255 fit a byte, and the 257th colour would
      // wrap to 0.
      if (palette.colours.size() == 256) fail("more than 256 colours for a palette");
      palette.colours.push_back(png_color{p[0], p[1], p[2]});
      palette.alphas.push_back(p[3]);
    }
    indices[i] = at->second;
  }
  return indices;
}

// The samples of every pixel in the layout's colour type (palette pictures aside).
std::vector<std::uint8_t> samples_of(const RgbaImage& image, PngColour colour) {
  // Which RGBA channels each colour type keeps, with -1 ending a row. The rows follow the numeric
  // order of PngColour, as kColourTypes does, and there is none for palette, so png_file_as must
  // branch off first.
  static constexpr int kKept[][4] = {{0, 1, 2, -1}, {0, 1, 2, 3}, {0, -1, -1, -1}, {0, 3, -1, -1}};
  const int* kept = kKept[static_cast<int>(colour)];
  std::vector<std::uint8_t> samples;
  samples.reserve(image.rgba.size());
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    // Gray is the red channel, not a mix of the three: (10, 20, 30, 40) gives 10 and 40 as gray
    // with alpha. A picture that is not gray to begin with loses its green and blue.
    for (int c = 0; c < 4 && kept[c] >= 0; ++c) samples.push_back(image.rgba[i + static_cast<std::size_t>(kept[c])]);
  }
  return samples;
}

}  // namespace

FileBytes png_file_as(const RgbaImage& image, PngLayout layout) {
  static constexpr int kColourTypes[] = {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_GRAY,
                                         PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_PALETTE};
  Palette palette;
  const std::vector<std::uint8_t> samples =
      layout.colour == PngColour::palette ? palette_indices(image, palette) : samples_of(image, layout.colour);
  // Bytes per row whatever the layout: 4 × 2 pixels of gray with alpha are 16 samples, 8 to a row.
  // The height must not be 0.
  const std::size_t stride = samples.size() / image.height;
  // png_write_image takes the whole picture as row pointers and makes the seven passes of an
  // interlaced file itself. The vectors live out here because the callbacks may not own anything.
  std::vector<png_bytep> rows(image.height);
  for (std::uint32_t y = 0; y < image.height; ++y) rows[y] = const_cast<png_bytep>(samples.data() + y * stride);
  const auto header = [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, image.width, image.height, 8, kColourTypes[static_cast<int>(layout.colour)],
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette chunks come from info, so they have to be set in the header step. tRNS gets an
    // alpha for each entry, even if all are opaque.
    if (layout.colour != PngColour::palette) return;
    png_set_PLTE(png, info, palette.colours.data(), static_cast<int>(palette.colours.size()));
    png_set_tRNS(png, info, palette.alphas.data(), static_cast<int>(palette.alphas.size()), nullptr);
  };
  return png_bytes(header, [&](png_structp png) {
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
  });
}

namespace {

FileBytes write_jpeg(const RgbaImage& image, const ImageExtras& extras, int quality, bool cmyk) {
  jpeg_compress_struct info{};
  JpegErrors errors{};
  // Fills in the library's default handlers, so error_exit can be replaced only afterwards. The
  // default one ends the process.
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegErrors*>(c->err)->jump, 1); };
  // Starting from null makes jpeg_mem_dest allocate the buffer and enlarge it as needed; it is
  // then ours to free, on the failure path too.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Adobe's inverted CMYK of an RGB colour without black ink is the colour itself, ink at 255.
  std::vector<std::uint8_t> samples = cmyk ? image.rgba : rgb_of(image);
  if (cmyk) {
    // The alpha byte becomes the black sample: (200, 10, 0, 40) is stored as (200, 10, 0, 255).
    for (std::size_t i = 3; i < samples.size(); i += 4) samples[i] = 255;
  }
  const int components = cmyk ? 4 : 3;
  // Set before the first library call that can fail. A failure lands here, and both the compressor
  // and the buffer are released before the exception.
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    fail("jpeg");
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = image.width;
  info.image_height = image.height;
  info.input_components = components;
  info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  // The defaults depend on in_color_space, so that has to be set first; the quality in turn
  // adjusts the tables made here.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  // Markers have their place between jpeg_start_compress and the first scanline; the library
  // rejects them at any other time.
  if (!extras.exif.empty()) {
    // In JPEG the APP1 segment is known as Exif by these six bytes ahead of the block.
    FileBytes app1 = {'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), extras.exif.begin(), extras.exif.end());
    jpeg_write_marker(&info, JPEG_APP0 + 1, app1.data(), static_cast<unsigned>(app1.size()));
  }
  if (!extras.icc.empty()) jpeg_write_icc_profile(&info, extras.icc.data(), static_cast<unsigned>(extras.icc.size()));
  // The library moves next_scanline on with each row written, so the loop needs no counter of its
  // own.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = samples.data() + std::size_t{info.next_scanline} * image.width * static_cast<std::size_t>(components);
    jpeg_write_scanlines(&info, &row, 1);
  }
  // Finishing writes out the last bytes and sets buffer and size for good, so the copy has to come
  // after it.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  FileBytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

}  // namespace

FileBytes jpeg_file(const RgbaImage& image, const ImageExtras& extras, int quality) {
  return write_jpeg(image, extras, quality, false);
}

FileBytes cmyk_jpeg_file(const RgbaImage& image) { return write_jpeg(image, {}, 95, true); }

// Goes over the frames twice: first to gather one palette for all of them, then to write each
// frame as indices into it. The frames have to be of the first one's size, which the rows are
// written by.
FileBytes gif_file(const std::vector<RgbaImage>& frames, bool interlaced) {
  if (frames.empty()) fail("gif without frames");
  constexpr int kTransparent = 0;
  std::map<std::uint32_t, int> palette;  // RGB → index; 0 is the transparent index
  std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
  for (const RgbaImage& frame : frames) {
    for (std::size_t i = 0; i < frame.rgba.size(); i += 4) {
      // GIF pixels are either there or not: alpha 0 becomes the transparent index, and any other
      // alpha is written as opaque.
      if (frame.rgba[i + 3] == 0) continue;
      const std::uint32_t key = frame.rgba[i] << 16 | frame.rgba[i + 1] << 8 | frame.rgba[i + 2];
      if (palette.contains(key)) continue;
      // The first colour gets 1, since 0 is taken by transparency; that leaves 255 for all the
      // frames together.
      const int index = static_cast<int>(palette.size()) + 1;
      if (index > 255) fail("gif of more than 255 colours");
      palette[key] = index;
      colours[static_cast<std::size_t>(index)] = {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
    }
  }
  FileBytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, gif_append, &error);
  if (gif == nullptr) fail("gif");
  // Selects GIF89a, the version that has the graphics control extension written before each frame.
  EGifSetGifVersion(gif, true);
  // giflib accepts only powers of two as a map's size, so all 256 entries are passed and the
  // unused ones stay black.
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  const int width = static_cast<int>(frames[0].width), height = static_cast<int>(frames[0].height);
  bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  for (const RgbaImage& frame : frames) {
    // The delay counts hundredths of a second: 10 shows each frame for 100 ms. The last field
    // names the index drawn as transparent.
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 10, kTransparent};
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
    // No colour map of its own, so the frame uses the global one from the screen descriptor.
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr) == GIF_OK;
    std::vector<int> rows;
    // giflib only marks the frame as interlaced; the rows have to be handed over in that order.
    // Ten rows go out as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    for (const auto [first, step] : interlaced ? std::vector<std::pair<int, int>>{{0, 8}, {4, 8}, {2, 4}, {1, 2}}
                                               : std::vector<std::pair<int, int>>{{0, 1}}) {
      for (int y = first; y < height; y += step) rows.push_back(y);
    }
    for (const int y : rows) {
      if (!ok) break;
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = &frame.rgba[(std::size_t(y) * frame.width + std::size_t(x)) * 4];
        // The first pass has entered each visible colour, so this lookup finds its index and adds
        // nothing.
        line[static_cast<std::size_t>(x)] = p[3] == 0 ? kTransparent : static_cast<GifPixelType>(palette[p[0] << 16 | p[1] << 8 | p[2]]);
      }
      ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
    }
  }
  // giflib made its own copy for the screen descriptor, so this one is released here.
  GifFreeMapObject(map);
  // The close stands first so that it runs, and frees gif, even after an earlier failure. It also
  // writes the trailer, without which the file is incomplete.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  if (!ok) fail("gif");
  return out;
}

FileBytes webp_file(const RgbaImage& image, const ImageExtras& extras) {
  std::uint8_t* encoded = nullptr;
  // Lossless, so visible pixels decode to the values given; the encoder may change the colour
  // under fully transparent ones. A size of 0 means failure.
  const std::size_t size = WebPEncodeLosslessRGBA(image.rgba.data(), static_cast<int>(image.width), static_cast<int>(image.height),
                                                  static_cast<int>(image.width * 4), &encoded);
  if (size == 0) fail("webp");
  FileBytes plain(encoded, encoded + size);
  WebPFree(encoded);
  if (extras.exif.empty() && extras.icc.empty()) return plain;
  const WebPData bitstream{plain.data(), plain.size()};
  // The 1 makes the mux copy the data it is given, here and for both chunks below.
  WebPMux* mux = WebPMuxCreate(&bitstream, 1);
  if (mux == nullptr) fail("webp mux");
  bool ok = true;
  if (!extras.exif.empty()) {
    const WebPData exif{extras.exif.data(), extras.exif.size()};
    ok = WebPMuxSetChunk(mux, "EXIF", &exif, 1) == WEBP_MUX_OK;
  }
  if (!extras.icc.empty()) {
    const WebPData icc{extras.icc.data(), extras.icc.size()};
    ok = ok && WebPMuxSetChunk(mux, "ICCP", &icc, 1) == WEBP_MUX_OK;
  }
  WebPData assembled{};
  // Assembling also adds the extended header that a WebP file with metadata chunks needs.
  ok = ok && WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
  WebPMuxDelete(mux);
  if (!ok) fail("webp mux");
  FileBytes out(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  return out;
}

FileBytes animated_webp_file(const std::vector<RgbaImage>& frames) {
  WebPAnimEncoderOptions options;
  WebPConfig config;
  if (frames.empty() || !WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config)) fail("webp animation");
  config.lossless = 1;
  const int width = static_cast<int>(frames[0].width), height = static_cast<int>(frames[0].height);
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(width, height, &options);
  if (encoder == nullptr) fail("webp animation");
  bool ok = true;
  int timestamp = 0;
  for (const RgbaImage& frame : frames) {
    WebPPicture picture;
    ok = ok && WebPPictureInit(&picture);
    // Lossless encoding works on the ARGB buffer; the import below allocates and fills it, and
    // WebPPictureFree releases it for each frame.
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    ok = ok && WebPPictureImportRGBA(&picture, frame.rgba.data(), width * 4);
    ok = ok && WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
    WebPPictureFree(&picture);
    // Timestamps are in milliseconds and give each frame's start.
    timestamp += 100;
  }
  WebPData assembled{};
  // The null frame marks the end and so gives the last frame its duration: three frames start at
  // 0, 100 and 200, and the end is at 300.
  ok = ok && WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr) && WebPAnimEncoderAssemble(encoder, &assembled);
  WebPAnimEncoderDelete(encoder);
  if (!ok) fail("webp animation");
  FileBytes out(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  return out;
}

FileBytes tiff_file(const std::vector<RgbaImage>& pages, std::uint16_t orientation) {
  TiffSink sink;
  // The callbacks work on sink, which must therefore outlive tiff; the name serves only for
  // libtiff's messages.
  TIFF* tiff = TIFFClientOpen("image", "w", &sink, tiff_read, tiff_write, tiff_seek, tiff_close, tiff_size, nullptr, nullptr);
  if (tiff == nullptr) fail("tiff");
  bool ok = true;
  for (const RgbaImage& page : pages) {
    // Declares the fourth sample as alpha that is not multiplied into the colours, which is how
    // the pixels are passed on.
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, page.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, page.height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
    // The whole page is one strip, so its rows are compressed as a single stream and have to be
    // written from top to bottom.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, page.height);
    for (std::uint32_t y = 0; ok && y < page.height; ++y) {
      ok = TIFFWriteScanline(tiff, const_cast<std::uint8_t*>(page.rgba.data() + std::size_t{y} * page.width * 4), y, 0) == 1;
    }
    // Closes this page's directory and begins an empty one, which is why the tags are set again
    // for each page.
    ok = ok && TIFFWriteDirectory(tiff) == 1;
  }
  // Closing may still write through the callbacks, so the bytes are taken from sink afterwards; it
  // runs on failure too.
  TIFFClose(tiff);
  if (!ok) fail("tiff");
  return sink.bytes;
}

FileBytes bmp_file(const RgbaImage& image) {
  FileBytes out;
  // The file gets three samples a pixel: alpha is dropped, not blended.
  const std::vector<std::uint8_t> rgb = rgb_of(image);
  if (!stbi_write_bmp_to_func(stb_append, &out, static_cast<int>(image.width), static_cast<int>(image.height), 3, rgb.data())) fail("bmp");
  return out;
}

FileBytes exif_block(std::uint16_t orientation, bool big_endian) {
  FileBytes out;
  // Writes a number in the block's byte order: 42 is 00 2A big-endian and 2A 00 little-endian. u32
  // builds on it by ordering the two halves the same way.
  const auto u16 = [&](std::uint16_t v) {
    if (big_endian) out.insert(out.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
    else out.insert(out.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
  };
  const auto u32 = [&](std::uint32_t v) {
    if (big_endian) { u16(static_cast<std::uint16_t>(v >> 16)); u16(static_cast<std::uint16_t>(v)); }
    else { u16(static_cast<std::uint16_t>(v)); u16(static_cast<std::uint16_t>(v >> 16)); }
  };
  out.insert(out.end(), big_endian ? std::initializer_list<std::uint8_t>{'M', 'M'} : std::initializer_list<std::uint8_t>{'I', 'I'});
  u16(42);
  // The first directory's offset, counted from the byte order mark: it follows directly after
  // these 2 + 2 + 4 bytes.
  u32(8);
  // IFD0: a resolution unit entry first, so the reader must walk past an entry it does not want.
  u16(orientation == 0 ? 1 : 2);
  // An entry is 12 bytes: tag, type 3 for a 16-bit number, count 1, and a four-byte value field.
  // The value takes the first two bytes in either byte order, and the zero fills the rest.
  u16(0x0128); u16(3); u32(1); u16(2); u16(0);
  if (orientation != 0) { u16(0x0112); u16(3); u32(1); u16(orientation); u16(0); }
  // No further directory. The block is 38 bytes long with an orientation and 26 without.
  u32(0);
  return out;
}

FileBytes srgb_icc_profile() { return saved_profile(cmsCreate_sRGBProfile()); }

FileBytes gray_icc_profile() {
  // saved_profile closes the profile but not the curve, which stays ours to free.
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
  FileBytes bytes = saved_profile(cmsCreateGrayProfile(cmsD50_xyY(), curve));
  cmsFreeToneCurve(curve);
  return bytes;
}

FileBytes cmyk_icc_profile() {
  // An sRGB profile relabelled: all a reader needs to see is the CMYK colour space.
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  // Changes the colour space named in the header; the tags still describe RGB, so the profile
  // cannot serve to convert CMYK colours.
  cmsSetColorSpace(profile, cmsSigCmykData);
  return saved_profile(profile);
}

}  // namespace tavn::testdata
