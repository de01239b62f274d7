// SPDX-License-Identifier: Apache-2.0
#include "gfx/png.h"
#include "gfx/png_rows.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <string>

namespace tavn {
namespace {

static_assert(kMaxPngPixels <= kMaxPixmapWidth, "a picture within the pixel limit is never wider than a Pixmap");

// libpng reports a failure by calling the error function, which must not return: it keeps the
// words and jumps back to the setjmp of the step that was running. The steps that set a jump
// hold only plain values, and everything with a destructor lives in their callers, so no
// destructor is ever skipped.
struct ErrorText {
  char text[256] = {};
};

[[noreturn]] void on_png_error(png_structp png, png_const_charp message) {
  auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
  const char* words = message != nullptr && message[0] != '\0' ? message : "PNG error";
  std::strncpy(error->text, words, sizeof error->text - 1);
  png_longjmp(png, 1);
}

// Warnings (a damaged ancillary chunk, which libpng skips) change nothing we keep.
void on_png_warning(png_structp, png_const_charp) {}

std::string error_of(const ErrorText& error) { return error.text[0] != '\0' ? error.text : "PNG error"; }

struct Sink {
  std::vector<std::uint8_t>* bytes = nullptr;
};

void write_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  bool stored = true;
  try {
    sink->bytes->insert(sink->bytes->end(), data, data + length);
  } catch (...) {
    stored = false;
  }
  // Out of the handler first: jumping from inside it would leave the exception alive.
  if (!stored) png_error(png, kPngOutOfMemory.data());
}

void flush_bytes(png_structp) {}

struct Source {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t at = 0;
};

void read_bytes(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (length > source->size - source->at) png_error(png, "PNG data ends early");
  std::memcpy(out, source->data + source->at, length);
  source->at += length;
}

// Straight from premultiplied, rounded to nearest; a channel above its alpha saturates.
std::uint8_t straight(std::uint8_t c, std::uint8_t a) {
  return static_cast<std::uint8_t>(std::min(255U, (c * 255U + a / 2U) / a));
}

std::uint8_t premultiplied(std::uint8_t c, std::uint8_t a) { return static_cast<std::uint8_t>((c * a + 127U) / 255U); }

void unpremultiply_row(std::span<const std::uint32_t> words, std::uint8_t* out) {
  for (const std::uint32_t word : words) {
    const Rgba8 p = unpack_pixel(word);
    if (p.a == 0) {
      std::memset(out, 0, 4);
    } else {
      out[0] = straight(p.r, p.a);
      out[1] = straight(p.g, p.a);
      out[2] = straight(p.b, p.a);
      out[3] = p.a;
    }
    out += 4;
  }
}

bool write_png(png_structp png, png_infop info, const Pixmap& pixmap, std::uint8_t* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_IHDR(png, info, pixmap.width(), pixmap.height(), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < pixmap.height(); ++y) {
    unpremultiply_row(pixmap.row(y), row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

struct Header {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int passes = 1;
  bool too_large = false;
  bool rgba8 = false;
};

// Reads up to the image data and asks for every layout as 8-bit RGBA.
bool read_header(png_structp png, png_infop info, Header* header) {
  if (setjmp(png_jmpbuf(png))) return false;
  // The pixel limit below is ours; libpng's own million-pixel side limit would refuse long strips.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_read_info(png, info);
  header->width = png_get_image_width(png, info);
  header->height = png_get_image_height(png, info);
  // Before the update below, which already allocates rows of the claimed width.
  header->too_large = std::uint64_t{header->width} * header->height > kMaxPngPixels;
  if (header->too_large) return true;
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  header->passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  header->rgba8 = png_get_bit_depth(png, info) == 8 && png_get_channels(png, info) == 4 &&
                  png_get_rowbytes(png, info) == std::size_t{header->width} * 4;
  return true;
}

// The rows go straight into the picture's words as RGBA bytes; an interlaced file fills each row
// over several passes, so they are converted only once all are read.
bool read_pixels(png_structp png, std::uint32_t* words, const Header& header) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int pass = 0; pass < header.passes; ++pass) {
    for (png_uint_32 y = 0; y < header.height; ++y) {
      png_read_row(png, reinterpret_cast<png_bytep>(words + std::size_t{y} * header.width), nullptr);
    }
  }
  // To the end chunk, so a file cut short after its pixels is still refused.
  png_read_end(png, nullptr);
  return true;
}

// Rows one at a time into the sink; an interlaced file's passes go into `gathered` first.
bool read_rows_into(png_structp png, const Header& header, std::uint8_t* row, std::uint8_t* gathered,
                    PngRowSink& sink) {
  if (setjmp(png_jmpbuf(png))) return false;
  const std::size_t stride = std::size_t{header.width} * 4;
  if (header.passes == 1) {
    for (png_uint_32 y = 0; y < header.height; ++y) {
      png_read_row(png, row, nullptr);
      sink.take_row(row);
    }
  } else {
    for (int pass = 0; pass < header.passes; ++pass) {
      for (png_uint_32 y = 0; y < header.height; ++y) png_read_row(png, gathered + y * stride, nullptr);
    }
  }
  png_read_end(png, nullptr);
  if (header.passes != 1) {
    for (png_uint_32 y = 0; y < header.height; ++y) sink.take_row(gathered + y * stride);
  }
  return true;
}

struct ReadStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ReadStructs(const ReadStructs&) = delete;
  ReadStructs& operator=(const ReadStructs&) = delete;
  explicit ReadStructs(ErrorText* error) {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, on_png_error, on_png_warning);
    if (png != nullptr) info = png_create_info_struct(png);
  }
  ~ReadStructs() {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
};

struct WriteStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  WriteStructs(const WriteStructs&) = delete;
  WriteStructs& operator=(const WriteStructs&) = delete;
  explicit WriteStructs(ErrorText* error) {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, on_png_error, on_png_warning);
    if (png != nullptr) info = png_create_info_struct(png);
  }
  ~WriteStructs() {
    if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  }
};

}  // namespace

Result<std::vector<std::uint8_t>> encode_png(const Pixmap& pixmap) {
  // A moved-from picture keeps its size but not its pixels.
  if (pixmap.words().size() != std::size_t{pixmap.width()} * pixmap.height() || pixmap.words().empty()) {
    return fail("no pixels to write");
  }
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> row;
  try {
    row.resize(std::size_t{pixmap.width()} * 4);
  } catch (...) {
    return fail(std::string(kPngOutOfMemory));
  }
  ErrorText error;
  WriteStructs structs(&error);
  if (structs.info == nullptr) return fail(std::string(kPngOutOfMemory));
  Sink sink{&bytes};
  png_set_write_fn(structs.png, &sink, write_bytes, flush_bytes);
  if (!write_png(structs.png, structs.info, pixmap, row.data())) return fail(error_of(error));
  return bytes;
}

Result<Pixmap> decode_png(std::span<const std::uint8_t> bytes) {
  ErrorText error;
  ReadStructs structs(&error);
  if (structs.info == nullptr) return fail(std::string(kPngOutOfMemory));
  Source source{bytes.data(), bytes.size(), 0};
  png_set_read_fn(structs.png, &source, read_bytes);
  Header header;
  if (!read_header(structs.png, structs.info, &header)) return fail(error_of(error));
  if (header.too_large) return fail(std::string(kPngTooLarge));
  if (!header.rgba8) return fail("PNG layout not readable as RGBA");
  // libpng refuses a side of 0 and the limit keeps the width within a Pixmap, so only memory is left.
  std::optional<Pixmap> pixmap = Pixmap::create(header.width, header.height);
  if (!pixmap) return fail(std::string(kPngOutOfMemory));
  if (!read_pixels(structs.png, pixmap->words().data(), header)) return fail(error_of(error));
  for (std::uint32_t& word : pixmap->words()) {
    std::uint8_t rgba[4];
    std::memcpy(rgba, &word, 4);
    word = pack_pixel({premultiplied(rgba[0], rgba[3]), premultiplied(rgba[1], rgba[3]),
                       premultiplied(rgba[2], rgba[3]), rgba[3]});
  }
  return std::move(*pixmap);
}

bool read_png_rows(std::span<const std::uint8_t> bytes, PngRowSink& sink) {
  ErrorText error;
  ReadStructs structs(&error);
  if (structs.info == nullptr) return false;
  Source source{bytes.data(), bytes.size(), 0};
  png_set_read_fn(structs.png, &source, read_bytes);
  Header header;
  if (!read_header(structs.png, structs.info, &header) || header.too_large || !header.rgba8) return false;
  if (!sink.begin(header.width, header.height)) return false;
  const std::size_t stride = std::size_t{header.width} * 4;
  std::vector<std::uint8_t> row;
  std::vector<std::uint8_t> gathered;
  try {
    (header.passes == 1 ? row : gathered).resize(header.passes == 1 ? stride : stride * header.height);
  } catch (...) {
    return false;
  }
  return read_rows_into(structs.png, header, row.data(), gathered.data(), sink);
}

}  // namespace tavn
