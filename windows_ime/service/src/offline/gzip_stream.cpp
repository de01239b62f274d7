// SPDX-License-Identifier: Apache-2.0
#include "offline/gzip_stream.h"

#include <zlib.h>

#include <algorithm>

#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/os_text.h"

namespace tavn {

struct GzipFileStream::Inflater {
  z_stream z{};
  ~Inflater() { inflateEnd(&z); }
};

Result<std::unique_ptr<GzipFileStream>> GzipFileStream::open(const std::filesystem::path& path) {
  auto file = open_file(path);
  if (!file) return fail(os_text(file.error()));
  auto inflater = std::make_unique<Inflater>();
  // 15 + 16: the largest window, gzip framing only.
  if (inflateInit2(&inflater->z, 15 + 16) != Z_OK) return fail("zlib: inflateInit2 failed");
  return std::unique_ptr<GzipFileStream>(new GzipFileStream(std::move(*file), std::move(inflater)));
}

GzipFileStream::GzipFileStream(UniqueFd file, std::unique_ptr<Inflater> inflater)
    : file_(std::move(file)), inflater_(std::move(inflater)) {}

GzipFileStream::~GzipFileStream() = default;

// More input when the buffer is used up: false once the file has ended.
Result<bool> GzipFileStream::refill() {
  z_stream& z = inflater_->z;
  if (z.avail_in > 0) return true;
  if (file_ended_) return false;
  auto got = tavn::read_some(file_.get(), input_);
  if (!got) return std::unexpected(got.error());
  if (*got == 0) {
    file_ended_ = true;
    return false;
  }
  z.next_in = input_.data();
  z.avail_in = static_cast<uInt>(*got);
  return true;
}

Result<std::size_t> GzipFileStream::read_some(std::span<std::uint8_t> out) {
  if (out.empty()) return 0;
  z_stream& z = inflater_->z;
  while (true) {
    auto more = refill();
    if (!more) return std::unexpected(more.error());
    if (member_ended_) {
      if (!*more) return 0;
      // Another member follows the one that ended.
      if (inflateReset(&z) != Z_OK) return fail("zlib: inflateReset failed");
      member_ended_ = false;
    }
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size(), 1u << 30));
    // Also with no input left: zlib may still hold output that did not fit last time.
    const int status = inflate(&z, Z_NO_FLUSH);
    const std::size_t produced = static_cast<std::size_t>(z.next_out - out.data());
    if (status == Z_STREAM_END) {
      member_ended_ = true;
    } else if (status != Z_OK && status != Z_BUF_ERROR) {
      return fail(z.msg != nullptr ? std::string(z.msg) : std::string(zError(status)));
    } else if (produced == 0 && !*more) {
      return fail(std::string(kStreamEndedText));
    }
    if (produced > 0) return produced;
  }
}

}  // namespace tavn
