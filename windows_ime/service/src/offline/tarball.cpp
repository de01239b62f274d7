// SPDX-License-Identifier: Apache-2.0
#include "offline/tarball.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <utility>

#include "ime_core/base/utf8.h"
#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/os_text.h"
#include "offline/gzip_stream.h"
#include "offline/staged_package.h"
#include "platform/confined_files.h"

namespace tavn {
namespace {

std::string lossy_text(std::string_view bytes) {
  return utf8_lossy(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// The name a GNU long-name entry gives the next entry.
std::string long_name_of(std::string_view data) {
  std::string name = lossy_text(data);
  while (!name.empty() && name.back() == '\0') name.pop_back();
  return name;
}

// The value of the first "path" record of PAX header data ("<length> path=<value>\n"); other
// records are of no use to the reader.
std::optional<std::string> pax_path_of(std::string_view data) {
  const std::string text = lossy_text(data);
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;
    const std::string_view record = line.substr(space + 1);
    if (record.starts_with("path=")) return std::string(record.substr(5));
  }
  return std::nullopt;
}

class TarUnpacker {
 public:
  TarUnpacker(ArchiveStream& stream, const ConfinedFolder& staging, const UnpackOptions& options)
      : stream_(stream), staging_(staging), options_(options) {}

  Result<std::vector<UnpackedEntry>> run() {
    while (true) {
      auto block = next_header();
      if (!block) return std::unexpected(block.error());
      if (!*block) {
        if (auto checked = drain(); !checked) return std::unexpected(checked.error());
        return std::move(written_);
      }
      auto done = entry(**block);
      if (!done) return std::unexpected(done.error());
    }
  }

 private:
  // The rest of the stream after the archive's end is decoded and dropped: the gzip trailer's CRC
  // and length are checked only at the end of a member, and an archive whose check fails is not
  // installed.
  Result<void> drain() {
    while (true) {
      auto got = stream_.read_some(copy_);
      if (!got) return std::unexpected(got.error());
      if (*got == 0) return {};
    }
  }

  // Nothing at a clean end: the stream ended before a block, or a zero block marks the end.
  Result<std::optional<TarBlock>> next_header() {
    TarBlock block;
    auto got = read_until_full(stream_, block);
    if (!got) return std::unexpected(got.error());
    if (*got == 0) return std::nullopt;
    if (*got < block.size()) return fail(std::string(kTarHeaderCutText));
    if (is_zero_block(block)) return std::nullopt;
    return block;
  }

  Result<void> entry(const TarBlock& block) {
    auto size = tar_entry_size(block);
    if (!size) return std::unexpected(size.error());
    // A PAX path names the one header after it, whatever its type; a long name waits for a header
    // without one.
    std::optional<std::string> pax_path = std::exchange(pending_pax_path_, std::nullopt);
    std::string name;
    if (pax_path) {
      name = std::move(*pax_path);
    } else if (pending_long_name_) {
      name = std::move(*pending_long_name_);
      pending_long_name_.reset();
    } else {
      name = tar_header_name(block);
    }
    switch (tar_type(block)) {
      case '0':
      case '\0': return regular_file(name, *size);
      case 'L': {
        auto data = extended_header(*size);
        if (!data) return std::unexpected(data.error());
        pending_long_name_ = long_name_of(*data);
        return {};
      }
      case 'x': {
        auto data = extended_header(*size);
        if (!data) return std::unexpected(data.error());
        pending_pax_path_ = pax_path_of(*data);
        return {};
      }
      default:
        // Folders, links of both kinds, global headers: nothing of theirs is made.
        return skip_entry(*size);
    }
  }

  Result<std::string> extended_header(std::uint64_t size) {
    auto data = read_extended_header(stream_, size);
    if (!data) return data;
    if (auto padding = skip(tar_padding(size)); !padding) {
      return std::unexpected(padding.error());
    }
    return data;
  }

  Result<void> regular_file(const std::string& name, std::uint64_t size) {
    const std::optional<std::string> path = normalize_entry_path(name);
    if (!path || !is_offline_model_path(*path)) return skip_entry(size);
    if (size > options_.entry_limit || size > options_.total_limit - std::min(total_, options_.total_limit)) {
      return fail(std::string(kTarEntryTooLargeText) + *path);
    }
    if (auto wrote = write_file(*path, size); !wrote) return wrote;
    total_ += size;
    written_.push_back(UnpackedEntry{*path, size});
    if (options_.on_written) options_.on_written(written_.back());
    return skip(tar_padding(size));
  }

  // Data and padding apart: their sum can wrap for a base-256 size near 2^64.
  Result<void> skip_entry(std::uint64_t size) {
    if (auto data = skip(size); !data) return data;
    return skip(tar_padding(size));
  }

  Result<void> skip(std::uint64_t n) { return skip_archive_bytes(stream_, n, copy_); }

  Result<void> write_file(const std::string& path, std::uint64_t size) {
    std::vector<std::string> folders;
    std::size_t from = 0;
    for (std::size_t at = path.find('/'); at != std::string::npos; at = path.find('/', from)) {
      folders.push_back(path.substr(from, at - from));
      from = at + 1;
    }
    auto file = staging_.create_file(folders, std::string_view(path).substr(from));
    if (!file) {
      if (file.error() == ELOOP || file.error() == EINVAL) return fail(std::string(kTarEntryOutsideText) + path);
      return fail(os_text(file.error()));
    }
    std::uint64_t left = size;
    while (left > 0) {
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, copy_.size()));
      auto got = stream_.read_some(std::span(copy_).first(want));
      if (!got) return std::unexpected(got.error());
      if (*got == 0) return fail(std::string(kTarEntryCutText));
      if (auto put = write_all(file->get(), ByteSpan(copy_).first(*got)); !put) return put;
      left -= *got;
    }
    return close_file(std::move(*file));
  }

  ArchiveStream& stream_;
  const ConfinedFolder& staging_;
  const UnpackOptions& options_;
  std::vector<UnpackedEntry> written_;
  std::uint64_t total_ = 0;
  std::optional<std::string> pending_long_name_;
  std::optional<std::string> pending_pax_path_;
  std::array<std::uint8_t, kTarCopyChunk> copy_{};
};

Result<std::vector<UnpackedEntry>> unpack_staged(const std::filesystem::path& archive_path,
                                                 const std::filesystem::path& staging, const UnpackOptions& options) {
  if (auto made = recreate_staging_folder(staging); !made) return std::unexpected(made.error());
  auto folder = ConfinedFolder::open(staging);
  if (!folder) return fail(os_text(folder.error()));
  auto stream = GzipFileStream::open(archive_path);
  if (!stream) return std::unexpected(stream.error());
  // The unpacker's copy buffer is 64 KiB: on the heap, not on the caller's stack.
  auto unpacker = std::make_unique<TarUnpacker>(**stream, *folder, options);
  return unpacker->run();
}

}  // namespace

Result<std::vector<UnpackedEntry>> unpack_offline_tarball(const std::filesystem::path& archive_path,
                                                          const std::filesystem::path& staging,
                                                          const UnpackOptions& options) {
  auto entries = unpack_staged(archive_path, staging, options);
  if (!entries) discard_staging_folder(staging);
  return entries;
}

Result<std::string> read_extended_header(ArchiveStream& stream, std::uint64_t size) {
  if (size > kTarExtendedHeaderLimit) return fail(std::string(kTarExtendedHeaderTooLargeText));
  std::string data(static_cast<std::size_t>(size), '\0');
  auto got = read_until_full(stream, std::span(reinterpret_cast<std::uint8_t*>(data.data()), data.size()));
  if (!got) return std::unexpected(got.error());
  if (*got < data.size()) return fail(std::string(kStreamEndedText));
  return data;
}

Result<void> skip_archive_bytes(ArchiveStream& stream, std::uint64_t n) {
  std::vector<std::uint8_t> sink(static_cast<std::size_t>(std::min<std::uint64_t>(n, kTarCopyChunk)));
  return skip_archive_bytes(stream, n, sink);
}

Result<void> skip_archive_bytes(ArchiveStream& stream, std::uint64_t n, std::span<std::uint8_t> sink) {
  while (n > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(n, sink.size()));
    auto got = stream.read_some(std::span(sink).first(want));
    if (!got) return std::unexpected(got.error());
    if (*got == 0) return fail(std::string(kTarEntryCutText));
    n -= *got;
  }
  return {};
}

}  // namespace tavn
