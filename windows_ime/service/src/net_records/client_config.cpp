// SPDX-License-Identifier: Apache-2.0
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

// An offer the settings program cannot act on is no offer: it must not cost the configuration's
// version number.
std::optional<OfflineSdkOffer> read_offline_sdk(const JsonValue& sdk) {
  if (!sdk.is_object()) return std::nullopt;
  const JsonValue* enabled = sdk.find("enabled");
  const JsonValue* platforms = sdk.find("platforms");
  if (enabled == nullptr || !enabled->is_bool() || platforms == nullptr || !platforms->is_array()) return std::nullopt;
  OfflineSdkOffer offer{.enabled = enabled->boolean, .platforms = {}};
  for (const JsonValue& item : platforms->items) {
    if (item.is_string()) offer.platforms.push_back(item.text);
  }
  return offer;
}

// The configuration object's optional offline_sdk member; the positional form has none.
Result<std::optional<OfflineSdkOffer>> offline_sdk_member(const JsonValue& value) {
  if (!value.is_object()) return std::optional<OfflineSdkOffer>{};
  const JsonRecordField fields[] = {{"offline_sdk", false}};
  std::array<const JsonValue*, 1> out{};
  if (auto read = read_json_record(value, fields, "ClientConfig", out); !read) {
    return fail(std::move(read.error().message));
  }
  return out[0] == nullptr ? std::nullopt : read_offline_sdk(*out[0]);
}

void append_offline_sdk(std::string& text, const OfflineSdkOffer& offer) {
  text += ",\n    \"offline_sdk\": {\n      \"enabled\": ";
  text += offer.enabled ? "true" : "false";
  text += ",\n      \"platforms\": [";
  for (std::size_t i = 0; i < offer.platforms.size(); ++i) {
    text += i == 0 ? "\n        " : ",\n        ";
    append_json_string(text, offer.platforms[i]);
  }
  text += offer.platforms.empty() ? "]\n    }" : "\n      ]\n    }";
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
  auto offline_sdk = offline_sdk_member(value);
  if (!offline_sdk) return std::unexpected(std::move(offline_sdk.error()));
  return ClientConfig{static_cast<std::uint32_t>(*schema), *version, std::move(*offline_sdk)};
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
          ",\n    \"config_version\": " + std::to_string(cached.config.config_version);
  if (cached.config.offline_sdk) append_offline_sdk(text, *cached.config.offline_sdk);
  text += "\n  }\n}\n";
  return text;
}

}  // namespace tavn
