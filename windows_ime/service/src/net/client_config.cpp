#include "net/client_config.h"

#include <initializer_list>
#include <limits>
#include <vector>

#include "ime_core/json/json_describe.h"

namespace tavn {

namespace {

std::string invalid_type(const JsonValue& value, std::string_view expected) {
  return "invalid type: " + json_value_summary(value) + ", expected " + std::string(expected);
}

// The members of an object by name, or the positional values of an array, in the order of names.
// A name given twice, a missing one, or an array of another length is an error.
Result<std::vector<const JsonValue*>> record_fields(const JsonValue& value, std::initializer_list<std::string_view> names,
                                                    std::string_view what) {
  std::vector<const JsonValue*> fields(names.size(), nullptr);
  if (value.is_array()) {
    if (value.items.size() != names.size()) {
      return fail("invalid length " + std::to_string(value.items.size()) + ", expected " + std::string(what));
    }
    for (std::size_t i = 0; i < names.size(); ++i) fields[i] = &value.items[i];
    return fields;
  }
  if (!value.is_object()) return fail(invalid_type(value, what));
  for (const JsonMember& member : value.members) {
    std::size_t i = 0;
    for (std::string_view name : names) {
      if (member.key == name) {
        if (fields[i] != nullptr) return fail("duplicate field `" + member.key + "`");
        fields[i] = &member.value;
      }
      ++i;
    }
  }
  std::size_t i = 0;
  for (std::string_view name : names) {
    if (fields[i++] == nullptr) return fail("missing field `" + std::string(name) + "`");
  }
  return fields;
}

}  // namespace

Result<ClientConfig> parse_client_config_cache(const JsonValue& value) {
  auto fields = record_fields(value, {"schema", "config_version"}, "struct ClientConfig");
  if (!fields) return std::unexpected(std::move(fields.error()));
  std::optional<std::uint64_t> schema = (*fields)[0]->as_u64();
  if (!(*fields)[0]->is_number() || !schema || *schema > std::numeric_limits<std::uint32_t>::max()) {
    return fail(invalid_type(*(*fields)[0], "u32"));
  }
  std::optional<std::uint64_t> version = (*fields)[1]->is_number() ? (*fields)[1]->as_u64() : std::nullopt;
  if (!version) return fail(invalid_type(*(*fields)[1], "u64"));
  return ClientConfig{static_cast<std::uint32_t>(*schema), *version};
}

Result<CachedConfig> parse_cached_config_text(std::string_view text) {
  auto parsed = parse_json(text);
  if (!parsed) return fail(describe_json_error(parsed.error(), text));
  auto fields = record_fields(*parsed, {"api_base", "config"}, "struct CachedConfig");
  if (!fields) return std::unexpected(std::move(fields.error()));
  if (!(*fields)[0]->is_string()) return fail(invalid_type(*(*fields)[0], "a string"));
  auto config = parse_client_config_cache(*(*fields)[1]);
  if (!config) return std::unexpected(std::move(config.error()));
  return CachedConfig{(*fields)[0]->text, *config};
}

}  // namespace tavn
