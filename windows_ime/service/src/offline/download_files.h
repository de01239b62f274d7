// SPDX-License-Identifier: Apache-2.0
#pragma once
// The files of a package download: the digest of a downloaded file, the file opened once for its
// checks, and the removal of the partial file with its record.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/platform/unique_fd.h"

namespace tavn {

// Read in pieces of this size.
inline constexpr std::size_t kDigestReadChunk = 262'144;

// SHA-256 of the file's whole content in 64 lower-case hex digits, or the open or read failure's
// text.
Result<std::string> downloaded_file_sha256(const std::filesystem::path& path);

// A downloaded file opened once, never through a link at its name, so that its length and digest
// are of one file, which the caller may go on using by its descriptor.
class DownloadedFile {
 public:
  int descriptor() const { return fd_.get(); }
  std::uint64_t size() const { return size_; }
  // Lower-case hex SHA-256 read on the descriptor; empty until hash_downloaded_file.
  const std::string& sha256() const { return sha256_; }
  UniqueFd release_descriptor() { return std::move(fd_); }

 private:
  friend struct DownloadedFileAccess;
  DownloadedFile(UniqueFd fd, std::uint64_t size) : fd_(std::move(fd)), size_(size) {}

  UniqueFd fd_;
  std::uint64_t size_ = 0;
  std::string sha256_;
};

struct DownloadedFileFailure {
  bool absent = false;  // nothing there, or a link, a folder or another kind of file: no download
  std::string text;     // the system's text
};

// Opens path read-only, a final link refused; anything but a regular file is absent.
std::expected<DownloadedFile, DownloadedFileFailure> open_downloaded_file(const std::filesystem::path& path);

// Reads the whole file from its start in kDigestReadChunk pieces and keeps its digest; the failure
// is the system's text of the read.
Result<void> hash_downloaded_file(DownloadedFile& file);

// Deletes <directory>/<file_name>.part, then <file_name>.part.meta, each whatever became of the
// other; a failure (a missing file too) is of no consequence to any caller.
void remove_partial_download(const std::filesystem::path& directory, std::string_view file_name);

}  // namespace tavn
