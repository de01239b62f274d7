// SPDX-License-Identifier: Apache-2.0
#include "net/version_check_file.h"

#include <fmt/format.h>

#include <array>

#include "ime_core/json/json_describe.h"
#include "ime_core/json/json_record.h"
#include "ime_core/json/json_write.h"

namespace tavn {

namespace {

std::unexpected<std::string> positioned(std::string_view message, std::size_t offset, std::string_view text) {
  const JsonPosition at = json_position(text, offset);
  return fail(fmt::format("{} at line {} column {}", message, at.line, at.column));
}

}  // namespace

std::string version_check_json(const UpdateCheck& check) {
  std::string out = "{\"api\":";
  append_json_string(out, check.api);
  out += ",\"channel\":";
  append_json_string(out, check.channel);
  out += fmt::format(",\"at\":{},\"release\":", check.at);
  if (check.release) {
    append_release_json(out, *check.release);
  } else {
    out += "null";
  }
  out += '}';
  return out;
}

Result<UpdateCheck> parse_version_check(std::string_view text) {
  // The writers give no key twice, so a file that has one was written by someone else.
  auto parsed = parse_json(text, JsonParseOptions{.refuse_duplicate_keys = true});
  if (!parsed) return fail(describe_json_error(parsed.error(), text));
  constexpr JsonRecordField kFields[] = {{"api"}, {"channel"}, {"at"}, {"release", false}};
  std::array<const JsonValue*, std::size(kFields)> f{};
  if (auto read = read_json_record(*parsed, kFields, "UpdateCheck", f); !read) {
    return positioned(read.error().message, read.error().offset, text);
  }
  UpdateCheck check;
  for (auto [member, into] : {std::pair{f[0], &check.api}, std::pair{f[1], &check.channel}}) {
    if (!member->is_string()) return positioned(json_type_fault(*member, "a string"), member->end, text);
    *into = member->text;
  }
  const std::optional<std::uint64_t> at = f[2]->is_number() ? f[2]->as_u64() : std::nullopt;
  if (!at) return positioned(json_type_fault(*f[2], "u64"), f[2]->end, text);
  check.at = *at;
  if (f[3] != nullptr && !f[3]->is_null()) {
    auto release = decode_release_info(*f[3], text);
    if (!release) return std::unexpected(std::move(release.error()));
    check.release = std::move(*release);
  }
  return check;
}

}  // namespace tavn
