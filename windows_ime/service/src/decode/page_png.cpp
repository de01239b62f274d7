// SPDX-License-Identifier: Apache-2.0
// write_page_png: the chunks written by hand around one deflate of the filtered rows. libdeflate
// compresses into the room the size limit leaves, so a page over the limit is known the moment
// its stream does not fit, without a byte past the limit ever being held.
#include "decode/page_png.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <memory>

#include "decode/png_row_filter.h"
#include "decode/source_document.h"

namespace tavn::decode {
namespace {

constexpr int kDeflateLevel = 6;
constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kChunkFrameBytes = 12;  // length, type and CRC

void put_be32(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 24);
  at[1] = static_cast<std::uint8_t>(value >> 16);
  at[2] = static_cast<std::uint8_t>(value >> 8);
  at[3] = static_cast<std::uint8_t>(value);
}

// A chunk's CRC covers its type and its data.
std::uint32_t chunk_crc(const std::uint8_t* type_and_data, std::size_t length) {
  return libdeflate_crc32(0, type_and_data, length);
}

// `type` has five elements because a four-letter literal ends in a null, which is not copied. The
// chunk is length, type, data and CRC: the 13 bytes of IHDR make 25.
template <std::size_t N>
bool write_chunk(BoundedPngBuffer& buffer, const char (&type)[5], const std::array<std::uint8_t, N>& data) {
  std::array<std::uint8_t, kChunkFrameBytes + N> chunk{};
  // The length field counts the data alone, not the type or the CRC.
  put_be32(chunk.data(), N);
  std::copy(type, type + 4, chunk.begin() + 4);
  std::copy(data.begin(), data.end(), chunk.begin() + 8);
  put_be32(chunk.data() + 8 + N, chunk_crc(chunk.data() + 4, 4 + N));
  return buffer.check_png_size(chunk);
}

std::array<std::uint8_t, 13> header_data(std::uint32_t width, std::uint32_t height) {
  std::array<std::uint8_t, 13> data{};
  put_be32(data.data(), width);
  put_be32(data.data() + 4, height);
  data[8] = 8;  // bit depth
  data[9] = 6;  // RGBA
  // compression, filter method and interlacing all 0
  return data;
}

struct CompressorFree {
  void operator()(libdeflate_compressor* compressor) const noexcept { libdeflate_free_compressor(compressor); }
};

enum class Written { kDone, kFailed };

// One IDAT chunk holding the zlib stream of the filtered rows.
Written write_image_data(BoundedPngBuffer& buffer, const std::vector<std::uint8_t>& filtered) {
  const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(libdeflate_alloc_compressor(kDeflateLevel));
  if (!compressor) return Written::kFailed;
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), filtered.size());
  // Asks for the worst case: 8 bytes for length and type, the bound for the stream and 4 for the
  // CRC. The limit may cut this short, which is no failure yet, as the real stream is often far
  // smaller than the bound.
  const std::span<std::uint8_t> room = buffer.piece_room(8 + bound + 4);
  // Also keeps the subtraction in the compress call below from wrapping around.
  if (room.size() <= 8 + 4) {
    buffer.refuse_piece();
    return Written::kFailed;
  }
  // The stream goes in behind 8 bytes left free, since its length is known only afterwards.
  // libdeflate returns 0 when the output does not fit.
  const std::size_t stream_bytes = libdeflate_zlib_compress(compressor.get(), filtered.data(), filtered.size(),
                                                            room.data() + 8, room.size() - 8 - 4);
  if (stream_bytes == 0) {
    buffer.refuse_piece();  // the stream does not fit in what the limit leaves
    return Written::kFailed;
  }
  put_be32(room.data(), static_cast<std::uint32_t>(stream_bytes));
  std::copy_n("IDAT", 4, room.data() + 4);
  // The CRC follows the stream directly, not at the end of the room, and keep_piece then cuts off
  // the unused tail.
  put_be32(room.data() + 8 + stream_bytes, chunk_crc(room.data() + 4, 4 + stream_bytes));
  buffer.keep_piece(8 + stream_bytes + 4);
  return Written::kDone;
}

// Writes the parts in the order PNG demands: signature, IHDR, IDAT, IEND. The pixels are taken by
// value because filtering overwrites them.
bool encode(BoundedPngBuffer& buffer, std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba) {
  if (!buffer.check_png_size(kSignature)) return false;
  if (!write_chunk(buffer, "IHDR", header_data(width, height))) return false;
  filter_rgba_rows_in_place(rgba, width, height);
  if (write_image_data(buffer, rgba) != Written::kDone) return false;
  // Swapping with an empty vector gives the pixel memory back at once; clear() would keep the
  // capacity.
  std::vector<std::uint8_t>().swap(rgba);
  return write_chunk(buffer, "IEND", std::array<std::uint8_t, 0>{});
}

}  // namespace

// The buffer never holds more than limit_, so the subtraction cannot wrap. With a limit of 100 and
// 90 held, a piece of 10 goes in and one of 11 is refused, after which even an empty piece fails.
bool BoundedPngBuffer::check_png_size(std::span<const std::uint8_t> piece) {
  if (limit_reached_ || piece.size() > limit_ - bytes_.size()) {
    limit_reached_ = true;
    return false;
  }
  bytes_.insert(bytes_.end(), piece.begin(), piece.end());
  return true;
}

// The span points into bytes_, so nothing may be appended before keep_piece or refuse_piece
// settles the piece; growth could move the memory. With a limit of 100 and 33 held, a wish for 200
// yields 67 bytes.
std::span<std::uint8_t> BoundedPngBuffer::piece_room(std::size_t wanted) {
  if (limit_reached_) return {};
  const std::size_t held = bytes_.size();
  room_start_ = held;
  bytes_.resize(held + std::min<std::uint64_t>(wanted, limit_ - held));
  return {bytes_.data() + held, bytes_.size() - held};
}

// Counts from room_start_, so length must not exceed the room handed out; a larger one would add
// zero bytes to the file.
void BoundedPngBuffer::keep_piece(std::size_t length) { bytes_.resize(room_start_ + length); }

void BoundedPngBuffer::refuse_piece() {
  limit_reached_ = true;
  bytes_.resize(room_start_);
}

DecodeResult<PngBytes> write_page_png(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba) {
  return write_page_png_within(width, height, std::move(rgba), kMaxPagePngBytes);
}

DecodeResult<PngBytes> write_page_png_within(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba,
                                             std::uint64_t limit) {
  // Widened before multiplying: 65536 × 65536 would wrap to 0 in 32 bits and let an empty buffer
  // pass.
  if (width == 0 || height == 0 || rgba.size() != std::uint64_t{width} * height * 4) {
    return std::unexpected(kImageUnreadable);
  }
  BoundedPngBuffer buffer(limit);
  const bool written = encode(buffer, width, height, std::move(rgba));
  // encode returns false for the limit as well as for a compressor that could not be allocated, so
  // the limit is asked first to give the right error.
  if (buffer.limit_reached()) return std::unexpected(kPagePngTooLarge);
  if (!written) return std::unexpected(kImageUnreadable);
  return buffer.take();
}

}  // namespace tavn::decode
