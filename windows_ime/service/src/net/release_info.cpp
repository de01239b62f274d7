// SPDX-License-Identifier: Apache-2.0
#include "net/release_info.h"

#include <fmt/format.h>

#include <array>
#include <limits>

#include "ime_core/json/json_describe.h"
#include "ime_core/json/json_record.h"
#include "ime_core/json/json_write.h"
#include "product/version.h"

namespace tavn {

namespace {

constexpr JsonRecordField kFields[] = {
    {"versionCode", false}, {"versionName", false}, {"downloadUrl", false}, {"sha256", false},
    {"size", false},        {"notes", false},       {"minSupportedCode", false},
};

std::unexpected<std::string> positioned(std::string_view message, std::size_t offset, std::string_view text) {
  const JsonPosition at = json_position(text, offset);
  return fail(fmt::format("{} at line {} column {}", message, at.line, at.column));
}

Result<std::uint64_t> unsigned_member(const JsonValue* value, std::uint64_t max, std::string_view type,
                                      std::string_view text) {
  if (value == nullptr) return 0;
  const std::optional<std::uint64_t> number = value->is_number() ? value->as_u64() : std::nullopt;
  if (!number || *number > max) return positioned(json_type_fault(*value, type), value->end, text);
  return *number;
}

Result<std::string> string_member(const JsonValue* value, std::string_view text) {
  if (value == nullptr) return std::string();
  if (!value->is_string()) return positioned(json_type_fault(*value, "a string"), value->end, text);
  return value->text;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

Result<ReleaseInfo> decode_release_info(const JsonValue& value, std::string_view text) {
  std::array<const JsonValue*, std::size(kFields)> f{};
  if (auto read = read_json_record(value, kFields, "ReleaseInfo", f); !read) {
    return positioned(read.error().message, read.error().offset, text);
  }
  constexpr std::uint64_t kU32 = std::numeric_limits<std::uint32_t>::max();
  constexpr std::uint64_t kU64 = std::numeric_limits<std::uint64_t>::max();
  ReleaseInfo release;
  auto version_code = unsigned_member(f[0], kU32, "u32", text);
  if (!version_code) return std::unexpected(std::move(version_code.error()));
  release.version_code = static_cast<std::uint32_t>(*version_code);
  for (auto [member, into] : {std::pair{f[1], &release.version_name}, std::pair{f[2], &release.download_url},
                              std::pair{f[3], &release.sha256}}) {
    auto read = string_member(member, text);
    if (!read) return std::unexpected(std::move(read.error()));
    *into = std::move(*read);
  }
  auto size = unsigned_member(f[4], kU64, "u64", text);
  if (!size) return std::unexpected(std::move(size.error()));
  release.size = *size;
  auto notes = string_member(f[5], text);
  if (!notes) return std::unexpected(std::move(notes.error()));
  release.notes = std::move(*notes);
  auto min_supported = unsigned_member(f[6], kU32, "u32", text);
  if (!min_supported) return std::unexpected(std::move(min_supported.error()));
  release.min_supported_code = static_cast<std::uint32_t>(*min_supported);
  return release;
}

bool release_usable(const ReleaseInfo& release) {
  constexpr std::string_view kScheme = "https://";
  if (release.version_code == 0) return false;
  if (!release.download_url.starts_with(kScheme)) return false;
  if (release.sha256.size() != 64) return false;
  for (const char c : release.sha256) {
    if (!is_hex_digit(c)) return false;
  }
  return true;
}

bool release_newer(const ReleaseInfo& release) { return release.version_code > kVersionCode; }

void append_release_json(std::string& out, const ReleaseInfo& release) {
  out += fmt::format("{{\"versionCode\":{},\"versionName\":", release.version_code);
  append_json_string(out, release.version_name);
  out += ",\"downloadUrl\":";
  append_json_string(out, release.download_url);
  out += ",\"sha256\":";
  append_json_string(out, release.sha256);
  out += fmt::format(",\"size\":{},\"notes\":", release.size);
  append_json_string(out, release.notes);
  out += fmt::format(",\"minSupportedCode\":{}}}", release.min_supported_code);
}

}  // namespace tavn
