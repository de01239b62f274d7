// SPDX-License-Identifier: Apache-2.0
#include "data_files/read_json_file.h"

#include <cerrno>

#include "data_files/read_data_file.h"
#include "ime_core/json/json_describe.h"
#include "ime_core/platform/os_text.h"

namespace tavn {

std::expected<JsonValue, std::string> read_json_file(const std::filesystem::path& path) {
  return read_json_file(path, JsonParseOptions{});
}

std::expected<JsonValue, std::string> read_json_file(const std::filesystem::path& path,
                                                     const JsonParseOptions& options) {
  auto bytes = read_data_file(path);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  if (!*bytes) return std::unexpected(os_error_text(ENOENT));
  auto parsed = parse_json(**bytes, options);
  if (!parsed) return std::unexpected(describe_json_error(parsed.error(), **bytes));
  return std::move(*parsed);
}

}  // namespace tavn
