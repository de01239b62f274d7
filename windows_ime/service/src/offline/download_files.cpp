// SPDX-License-Identifier: Apache-2.0
#include "offline/download_files.h"

#include <cerrno>
#include <system_error>
#include <vector>

#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/sha256/sha256.h"

namespace tavn {

struct DownloadedFileAccess {
  static DownloadedFile make(UniqueFd fd, std::uint64_t size) { return DownloadedFile(std::move(fd), size); }
  static void set_sha256(DownloadedFile& file, std::string digest) { file.sha256_ = std::move(digest); }
};

Result<std::string> downloaded_file_sha256(const std::filesystem::path& path) {
  return file_sha256_hex_in_pieces(path, kDigestReadChunk);
}

std::expected<DownloadedFile, DownloadedFileFailure> open_downloaded_file(const std::filesystem::path& path) {
  // Non-blocking, so that a FIFO planted at the name cannot hold the open up.
  auto fd = open_file(path, FileOpen{.follow_links = false, .non_blocking = true});
  if (!fd) {
    const int error = fd.error();
    return std::unexpected(DownloadedFileFailure{error == ENOENT || error == ELOOP, os_text(error)});
  }
  auto info = file_info(fd->get());
  if (!info) return std::unexpected(DownloadedFileFailure{false, std::move(info.error())});
  if (!info->regular) return std::unexpected(DownloadedFileFailure{true, os_text(EISDIR)});
  return DownloadedFileAccess::make(std::move(*fd), info->size);
}

Result<void> hash_downloaded_file(DownloadedFile& file) {
  if (auto start = seek_to(file.descriptor(), 0); !start) return start;
  std::vector<std::uint8_t> piece(kDigestReadChunk);
  Sha256 hasher;
  for (;;) {
    auto got = read_some(file.descriptor(), piece);
    if (!got) return std::unexpected(std::move(got.error()));
    if (*got == 0) break;
    hasher.update(ByteSpan(piece.data(), *got));
  }
  const Sha256Digest digest = hasher.finish();
  DownloadedFileAccess::set_sha256(file, hex_lower(ByteSpan(digest.data(), digest.size())));
  return {};
}

void remove_partial_download(const std::filesystem::path& directory, std::string_view file_name) {
  std::error_code ignored;
  std::filesystem::remove(directory / (std::string(file_name) + ".part"), ignored);
  std::filesystem::remove(directory / (std::string(file_name) + ".part.meta"), ignored);
}

}  // namespace tavn
