// SPDX-License-Identifier: Apache-2.0
#include "data_files/read_data_file.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/os_text.h"

namespace tavn {

std::expected<std::optional<std::string>, std::string> read_data_file(const std::filesystem::path& path) {
  auto file = open_file(path);
  if (!file) {
    if (file.error() == ENOENT) return std::optional<std::string>();
    return std::unexpected(os_error_text(file.error()));
  }
  std::string bytes;
  std::vector<std::uint8_t> chunk(64 * 1024);
  for (;;) {
    auto got = read_some(file->get(), chunk);
    if (!got) return std::unexpected(std::move(got.error()));
    if (*got == 0) return std::optional<std::string>(std::move(bytes));
    bytes.append(reinterpret_cast<const char*>(chunk.data()), *got);
  }
}

std::expected<std::optional<std::string>, std::string> read_utf8_data_file(const std::filesystem::path& path) {
  auto read = read_data_file(path);
  if (read && *read) {
    if (const std::optional<Utf8Fault> fault = first_utf8_fault(**read)) return std::unexpected(utf8_fault_text(*fault));
  }
  return read;
}

std::optional<std::string> read_data_file_or_none(const std::filesystem::path& path) {
  auto read = read_data_file(path);
  if (!read) return std::nullopt;
  return std::move(*read);
}

}  // namespace tavn
