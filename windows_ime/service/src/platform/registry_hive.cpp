// SPDX-License-Identifier: Apache-2.0
#include "platform/registry_hive.h"

#include <algorithm>
#include <set>
#include <unordered_set>
#include <utility>

#include "ime_core/base/utf8.h"
#include "ime_core/json/json_write.h"

namespace tavn {

namespace {

// Root, key, value: what a hive needs. Deeper values are only kept, never read, and the bound
// keeps copying and writing them back (both recursive) shallow.
constexpr std::size_t kMaxHiveDepth = 16;

std::string below(std::string_view path) {
  std::string prefix(path);
  prefix += '\\';
  return prefix;
}

void append_value(std::string& out, const JsonValue& value) {
  switch (value.kind) {
    case JsonValue::Kind::Null: out += "null"; break;
    case JsonValue::Kind::Bool: out += value.boolean ? "true" : "false"; break;
    case JsonValue::Kind::Number: out += value.text; break;
    case JsonValue::Kind::String: append_json_string(out, value.text); break;
    case JsonValue::Kind::NumberArray:
      out += '[';
      out += value.text;
      out += ']';
      break;
    case JsonValue::Kind::Array:
      out += '[';
      for (std::size_t i = 0; i < value.items.size(); ++i) {
        if (i > 0) out += ',';
        append_value(out, value.items[i]);
      }
      out += ']';
      break;
    case JsonValue::Kind::Object:
      out += '{';
      for (std::size_t i = 0; i < value.members.size(); ++i) {
        if (i > 0) out += ',';
        append_json_string(out, value.members[i].key);
        out += ':';
        append_value(out, value.members[i].value);
      }
      out += '}';
      break;
  }
}

}  // namespace

bool RegistryHive::has_key(std::string_view path) const {
  if (path.empty() || keys_.contains(path)) return true;
  const std::string prefix = below(path);
  const auto next = keys_.lower_bound(prefix);
  return next != keys_.end() && next->first.starts_with(prefix);
}

std::vector<std::string> RegistryHive::key_paths() const {
  std::vector<std::string> paths;
  paths.reserve(keys_.size());
  for (const auto& [path, values] : keys_) paths.push_back(path);
  return paths;
}

std::vector<std::string> RegistryHive::subkey_names(std::string_view path) const {
  // The children's names do not sort as the paths below them do ("a b" sorts before "a\x"), so
  // they are gathered in a set.
  std::set<std::string> names;
  const std::string prefix = path.empty() ? std::string() : below(path);
  for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.starts_with(prefix); ++it) {
    const std::string_view rest = std::string_view(it->first).substr(prefix.size());
    if (path.empty() && rest.empty()) continue;  // the root's own values
    names.emplace(rest.substr(0, rest.find('\\')));
  }
  return {names.begin(), names.end()};
}

const JsonValue* RegistryHive::find_value(std::string_view path, std::string_view name) const {
  const auto key = keys_.find(path);
  if (key == keys_.end()) return nullptr;
  const auto value = std::ranges::find(key->second, name, &JsonMember::key);
  return value == key->second.end() ? nullptr : &value->value;
}

std::optional<std::uint32_t> RegistryHive::find_dword(std::string_view path, std::string_view name) const {
  const JsonValue* value = find_value(path, name);
  if (value == nullptr) return std::nullopt;
  const std::optional<std::uint64_t> number = value->as_u64();
  if (!number || *number > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(*number);
}

std::optional<std::string> RegistryHive::find_string(std::string_view path, std::string_view name) const {
  const JsonValue* value = find_value(path, name);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->text;
}

std::vector<std::string> RegistryHive::value_names(std::string_view path) const {
  std::vector<std::string> names;
  if (const auto key = keys_.find(path); key != keys_.end()) {
    for (const JsonMember& value : key->second) names.push_back(value.key);
  }
  return names;
}

HiveEdit RegistryHive::create_key(std::string_view path) {
  if (!is_valid_utf8(path)) return HiveEdit::IllFormedText;
  if (has_key(path)) return HiveEdit::Unchanged;
  // A part named "" is reached as its parent itself (joining "" adds nothing), so "A\", "\A" or
  // "A\\B" could never be opened through the keys above it.
  if (path.starts_with('\\') || path.ends_with('\\') || path.find("\\\\") != std::string_view::npos) {
    return HiveEdit::EmptyPart;
  }
  keys_.emplace(std::string(path), std::vector<JsonMember>{});
  return HiveEdit::Changed;
}

HiveEdit RegistryHive::set_value(std::string_view path, std::string_view name, JsonValue value) {
  if (!is_valid_utf8(path) || !is_valid_utf8(name)) return HiveEdit::IllFormedText;
  if (!has_key(path)) return HiveEdit::NoSuchKey;
  // A key that exists only through its subkeys gets a member of its own to hold the value.
  std::vector<JsonMember>& values = keys_[std::string(path)];
  const auto old = std::ranges::find(values, name, &JsonMember::key);
  if (old == values.end()) {
    values.push_back({std::string(name), std::move(value)});
    return HiveEdit::Changed;
  }
  if (old->value.kind == value.kind && old->value.text == value.text) return HiveEdit::Unchanged;
  old->value = std::move(value);
  return HiveEdit::Changed;
}

HiveEdit RegistryHive::set_string(std::string_view path, std::string_view name, std::string_view value) {
  if (!is_valid_utf8(value)) return HiveEdit::IllFormedText;
  JsonValue text;
  text.kind = JsonValue::Kind::String;
  text.text = value;
  return set_value(path, name, std::move(text));
}

HiveEdit RegistryHive::set_dword(std::string_view path, std::string_view name, std::uint32_t value) {
  JsonValue number;
  number.kind = JsonValue::Kind::Number;
  number.text = std::to_string(value);
  return set_value(path, name, std::move(number));
}

HiveEdit RegistryHive::delete_key(std::string_view path) {
  if (!is_valid_utf8(path)) return HiveEdit::IllFormedText;
  if (path.empty()) return HiveEdit::Refused;
  if (!has_key(path)) return HiveEdit::NoSuchKey;
  if (!subkey_names(path).empty()) return HiveEdit::Refused;
  if (const auto key = keys_.find(path); key != keys_.end()) keys_.erase(key);
  // The parent may have existed only through this key; deleting a key leaves its parent in place.
  const std::size_t cut = path.rfind('\\');
  if (cut != std::string_view::npos && cut > 0) {
    const std::string_view parent = path.substr(0, cut);
    if (!has_key(parent)) keys_.emplace(std::string(parent), std::vector<JsonMember>{});
  }
  return HiveEdit::Changed;
}

std::string RegistryHive::to_json() const {
  std::string out = "{";
  bool first_key = true;
  for (const auto& [path, values] : keys_) {
    out += first_key ? "\n  " : ",\n  ";
    first_key = false;
    append_json_string(out, path);
    out += ": {";
    for (std::size_t i = 0; i < values.size(); ++i) {
      out += i == 0 ? "\n    " : ",\n    ";
      append_json_string(out, values[i].key);
      out += ": ";
      append_value(out, values[i].value);
    }
    out += values.empty() ? "}" : "\n  }";
  }
  out += first_key ? "}\n" : "\n}\n";
  return out;
}

std::optional<RegistryHive> parse_registry_hive(std::string_view bytes) {
  RegistryHive hive;
  if (std::ranges::all_of(bytes, is_json_space)) return hive;
  JsonParseOptions options;
  options.max_depth = kMaxHiveDepth;
  std::expected<JsonValue, JsonError> root = parse_json(bytes, options);
  if (!root || !root->is_object()) return std::nullopt;
  for (JsonMember& key : root->members) {
    if (!key.value.is_object()) return std::nullopt;
    // A repeated path or value name: the first is the one every reader has seen.
    const auto [slot, added] = hive.keys_.try_emplace(std::move(key.key));
    if (!added) continue;
    std::unordered_set<std::string> seen;
    for (JsonMember& value : key.value.members) {
      if (!seen.insert(value.key).second) continue;
      slot->second.push_back(std::move(value));
    }
  }
  return hive;
}

}  // namespace tavn
