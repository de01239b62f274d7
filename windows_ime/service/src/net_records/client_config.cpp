#include "net_records/client_config.h"

#include <array>
#include <limits>

#include "ime_core/json/json_describe.h"
#include "ime_core/json/json_record.h"
#include "ime_core/json/json_write.h"

namespace tavn {

namespace {

// Both members of the record (or its two positional values), in the order of names.
Result<std::array<const JsonValue*, 2>> record_fields(const JsonValue& value, std::string_view first,
                                                      std::string_view second, std::string_view record) {
  const JsonRecordField fields[] = {{first}, {second}};
  std::array<const JsonValue*, 2> out{};
  if (auto read = read_json_record(value, fields, record, out); !read) return fail(std::move(read.error().message));
  return out;
}

}  // namespace

Result<ClientConfig> parse_client_config_cache(const JsonValue& value) {
  auto fields = record_fields(value, "schema", "config_version", "ClientConfig");
  if (!fields) return std::unexpected(std::move(fields.error()));
  std::optional<std::uint64_t> schema = (*fields)[0]->as_u64();
  if (!(*fields)[0]->is_number() || !schema || *schema > std::numeric_limits<std::uint32_t>::max()) {
    return fail(json_type_fault(*(*fields)[0], "u32"));
  }
  std::optional<std::uint64_t> version = (*fields)[1]->is_number() ? (*fields)[1]->as_u64() : std::nullopt;
  if (!version) return fail(json_type_fault(*(*fields)[1], "u64"));
  return ClientConfig{static_cast<std::uint32_t>(*schema), *version};
}

Result<CachedConfig> parse_cached_config_text(std::string_view text) {
  // The service writes no key twice, so a file that has one was written by someone else.
  auto parsed = parse_json(text, JsonParseOptions{.refuse_duplicate_keys = true});
  if (!parsed) return fail(describe_json_error(parsed.error(), text));
  auto fields = record_fields(*parsed, "api_base", "config", "CachedConfig");
  if (!fields) return std::unexpected(std::move(fields.error()));
  if (!(*fields)[0]->is_string()) return fail(json_type_fault(*(*fields)[0], "a string"));
  auto config = parse_client_config_cache(*(*fields)[1]);
  if (!config) return std::unexpected(std::move(config.error()));
  return CachedConfig{(*fields)[0]->text, *config};
}

std::string cached_config_text(const CachedConfig& cached) {
  std::string text = "{\n  \"api_base\": ";
  append_json_string(text, cached.api_base);
  text += ",\n  \"config\": {\n    \"schema\": " + std::to_string(cached.config.schema) +
          ",\n    \"config_version\": " + std::to_string(cached.config.config_version) + "\n  }\n}\n";
  return text;
}

}  // namespace tavn
