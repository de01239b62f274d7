// SPDX-License-Identifier: Apache-2.0
#include "offline/part_meta.h"

#include "ime_core/json/json.h"
#include "ime_core/json/json_write.h"

namespace tavn {

std::string part_meta_text(const PartMeta& meta) {
  std::string out = "{\"url\":";
  append_json_string(out, meta.url);
  out += ",\"sha256\":";
  append_json_string(out, meta.sha256);
  out += ",\"size_bytes\":" + std::to_string(meta.size_bytes) + "}";
  return out;
}

std::optional<PartMeta> read_part_meta(std::string_view text) {
  const auto parsed = parse_json(text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const JsonValue* url = parsed->find("url");
  const JsonValue* sha256 = parsed->find("sha256");
  const JsonValue* size = parsed->find("size_bytes");
  if (url == nullptr || !url->is_string() || sha256 == nullptr || !sha256->is_string() || size == nullptr) {
    return std::nullopt;
  }
  const std::optional<std::uint64_t> size_bytes = size->as_u64();  // none for anything but digits
  if (!size_bytes) return std::nullopt;
  return PartMeta{url->text, sha256->text, *size_bytes};
}

}  // namespace tavn
