// SPDX-License-Identifier: Apache-2.0
#include "decode/file_bytes.h"

#include <cerrno>

#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/os_text.h"

namespace tavn::decode {

std::expected<std::vector<std::uint8_t>, int> read_file_bytes(const std::filesystem::path& path) {
  std::expected<UniqueFd, int> file = open_file(path);
  if (!file) return std::unexpected(file.error());
  std::vector<std::uint8_t> content;
  std::size_t filled = 0;
  for (;;) {
    if (content.size() - filled < 65536) content.resize(filled + 65536 + content.size() / 2);
    std::expected<std::size_t, int> got = read_some_or_errno(file->get(), std::span(content).subspan(filled));
    if (!got) return std::unexpected(got.error());
    if (*got == 0) break;
    filled += *got;
  }
  content.resize(filled);
  return content;
}

std::expected<void, int> write_file_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::expected<UniqueFd, int> file = open_file(path, FileOpen{FileAccess::Write, FileCreation::CreateOrTruncate});
  if (!file) return std::unexpected(file.error());
  std::expected<void, int> written = write_all_or_errno(file->get(), bytes);
  if (!written) return written;
  // A failed close is where some file systems report a write that did not make it; its errno is
  // not kept, EIO stands for it.
  if (!close_file(std::move(*file))) return std::unexpected(EIO);
  return {};
}

std::string file_failure_text(int error) { return "文件处理失败：" + os_error_text(error); }

}  // namespace tavn::decode
