// SPDX-License-Identifier: Apache-2.0
#include "net/release_manifest.h"

#include <fmt/format.h>

#include "ime_core/json/json_describe.h"

namespace tavn {

Result<std::optional<ReleaseInfo>> manifest_release(std::string_view body, std::string_view channel) {
  // Repeated keys are kept so that only the entry this machine reads can be refused for one.
  auto parsed = parse_json(body);
  if (!parsed) return fail("版本清单解析失败：" + describe_json_error(parsed.error(), body));
  if (!parsed->is_object()) return std::nullopt;
  const JsonValue* entry = nullptr;
  for (const JsonMember& member : parsed->members) {
    if (member.key != channel) continue;
    if (entry != nullptr) {
      const JsonPosition at = json_position(body, member.value.end);
      return fail(fmt::format("{} 段字段不符：duplicate field `{}` at line {} column {}", channel, channel, at.line,
                              at.column));
    }
    entry = &member.value;
  }
  if (entry == nullptr || entry->is_null()) return std::nullopt;
  auto release = decode_release_info(*entry, body);
  if (!release) return fail(fmt::format("{} 段字段不符：{}", channel, release.error()));
  if (!release_usable(*release)) return std::nullopt;
  return std::optional<ReleaseInfo>(std::move(*release));
}

}  // namespace tavn
