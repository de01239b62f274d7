// SPDX-License-Identifier: Apache-2.0
#pragma once
// Unpacking the offline OCR package (a gzip-compressed tar archive) into a staging folder. The
// tar reader is the service's own and streams: one header block, one 64 KiB copy buffer and the
// gzip decoder's buffers, whatever the archive's size. Only model files are written
// (tar_header.h), each through folder handles that never follow a link (platform/confined_files.h),
// and the package folder itself is changed only by commit_staged_package once the whole archive was
// read.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "offline/archive_stream.h"
#include "offline/tar_header.h"
#include "offline/unpacked_entry.h"

namespace tavn {

inline constexpr std::string_view kTarHeaderCutText = "tar 头截断";
inline constexpr std::string_view kTarEntryCutText = "tar 条目截断";
inline constexpr std::string_view kTarExtendedHeaderTooLargeText = "tar 扩展头过大";
// Followed by the normalised entry path.
inline constexpr std::string_view kTarEntryOutsideText = "拒绝越界条目：";
inline constexpr std::string_view kTarEntryTooLargeText = "tar 条目过大：";

// The most data a GNU long name or PAX header may carry; this size itself is allowed.
inline constexpr std::uint64_t kTarExtendedHeaderLimit = 1'048'576;
// The copy buffer of file data and skipped bytes.
inline constexpr std::size_t kTarCopyChunk = 64 * 1024;

struct UnpackOptions {
  // A model file larger than this, or one that would bring all written bytes over the total,
  // fails the unpack with "tar 条目过大：<path>" before any of its bytes is written.
  std::uint64_t entry_limit = std::uint64_t{1} << 30;
  std::uint64_t total_limit = std::uint64_t{4} << 30;
  // Called after each model file was written and closed (progress; tests change the staging folder
  // between entries through it).
  std::function<void(const UnpackedEntry&)> on_written;
};

// Reads the archive at archive_path through the gzip decoder and writes its model files below
// staging, which is emptied first (made 0700; its parent must exist). Returns the written files in
// archive order. After the archive's end the rest of the gzip stream is decoded too, so that a wrong
// CRC or length in its trailer fails the unpack. On any failure the staging folder is removed and the error returned: an OS text,
// the gzip decoder's message, or one of the texts above.
Result<std::vector<UnpackedEntry>> unpack_offline_tarball(const std::filesystem::path& archive_path,
                                                          const std::filesystem::path& staging,
                                                          const UnpackOptions& options = {});

// The data of a GNU long name or PAX header: size bytes, at most kTarExtendedHeaderLimit ("tar 扩展头过
// 大"); a stream that ends first fails with kStreamEndedText.
Result<std::string> read_extended_header(ArchiveStream& stream, std::uint64_t size);

// Reads and drops n bytes; "tar 条目截断" when the stream ends first.
Result<void> skip_archive_bytes(ArchiveStream& stream, std::uint64_t n);
// The same through the caller's buffer (not empty), in pieces of at most its size.
Result<void> skip_archive_bytes(ArchiveStream& stream, std::uint64_t n, std::span<std::uint8_t> sink);

}  // namespace tavn
