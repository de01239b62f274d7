// SPDX-License-Identifier: Apache-2.0
#include "net/gzip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>

namespace tavn {
namespace {

constexpr int kLevel = 6;
constexpr int kGzipWindow = 15 + 16;  // 2^15 window, gzip wrapper
constexpr int kMemoryLevel = 8;
constexpr std::size_t kPiece = 1 << 16;
constexpr uInt kMaxFeed = std::numeric_limits<uInt>::max();

std::string zlib_text(const z_stream& stream, int code) {
  if (stream.msg != nullptr) return stream.msg;
  return zError(code);
}

// Holds the stream for its end call, whichever way the work ends.
struct DeflateEnd {
  z_stream* stream;
  ~DeflateEnd() { deflateEnd(stream); }
};
struct InflateEnd {
  z_stream* stream;
  ~InflateEnd() { inflateEnd(stream); }
};

// Feeds the rest of the input (as much as one call takes) and drains what deflate has made.
int deflate_step(z_stream& stream, std::string_view& rest, std::string& out, int flush) {
  const uInt feed = static_cast<uInt>(std::min<std::size_t>(rest.size(), kMaxFeed));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rest.data()));
  stream.avail_in = feed;
  int code = Z_OK;
  do {
    std::array<Bytef, kPiece> piece;
    stream.next_out = piece.data();
    stream.avail_out = static_cast<uInt>(piece.size());
    code = deflate(&stream, flush);
    if (code == Z_STREAM_ERROR) return code;
    out.append(reinterpret_cast<const char*>(piece.data()), piece.size() - stream.avail_out);
  } while (stream.avail_out == 0);
  rest.remove_prefix(feed - stream.avail_in);
  return code;
}

}  // namespace

Result<std::string> gzip_archive(std::string_view bytes) {
  z_stream stream{};
  if (int code = deflateInit2(&stream, kLevel, Z_DEFLATED, kGzipWindow, kMemoryLevel, Z_DEFAULT_STRATEGY);
      code != Z_OK) {
    return fail("压缩失败：" + zlib_text(stream, code));
  }
  const DeflateEnd end{&stream};
  gz_header header{};
  header.os = 255;  // unknown: the archive says nothing of the machine that made it
  if (int code = deflateSetHeader(&stream, &header); code != Z_OK) return fail("压缩失败：" + zlib_text(stream, code));

  std::string out;
  std::string_view rest = bytes;
  while (rest.size() > kMaxFeed) {
    if (int code = deflate_step(stream, rest, out, Z_NO_FLUSH); code != Z_OK && code != Z_BUF_ERROR) {
      return fail("压缩失败：" + zlib_text(stream, code));
    }
  }
  int code = Z_OK;
  while ((code = deflate_step(stream, rest, out, Z_FINISH)) == Z_OK || code == Z_BUF_ERROR) {
  }
  if (code != Z_STREAM_END) return fail("压缩收尾失败：" + zlib_text(stream, code));
  return out;
}

Result<std::string> unpack_archive(std::string_view bytes, std::size_t output_limit) {
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindow) != Z_OK) return fail(std::string(kArchiveInvalidText));
  const InflateEnd end{&stream};
  std::string out;
  std::string_view rest = bytes;
  int code = Z_OK;
  while (code != Z_STREAM_END) {
    const uInt feed = static_cast<uInt>(std::min<std::size_t>(rest.size(), kMaxFeed));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rest.data()));
    stream.avail_in = feed;
    std::array<Bytef, kPiece> piece;
    stream.next_out = piece.data();
    stream.avail_out = static_cast<uInt>(piece.size());
    code = inflate(&stream, Z_NO_FLUSH);
    const std::size_t made = piece.size() - stream.avail_out;
    rest.remove_prefix(feed - stream.avail_in);
    if (code != Z_OK && code != Z_STREAM_END) {
      // Z_BUF_ERROR: no progress was possible, so the input ran out before the member's end.
      return fail(std::string(kArchiveInvalidText));
    }
    if (made > output_limit - out.size()) return fail(std::string(kArchiveTooLargeText));
    out.append(reinterpret_cast<const char*>(piece.data()), made);
  }
  // One member and nothing after it: a second member or trailing bytes are not what was sent.
  if (!rest.empty()) return fail(std::string(kArchiveInvalidText));
  return out;
}

}  // namespace tavn
