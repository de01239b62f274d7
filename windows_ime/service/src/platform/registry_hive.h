// SPDX-License-Identifier: Apache-2.0
#pragma once
// One hive of the registry stand-in as its JSON document holds it, with no file I/O: a root
// object whose members are key paths (backslash-separated, compared byte for byte), each an
// object of value names ("" is the key's default value). A number within 32 bits reads as a DWORD
// and a string as REG_SZ; any other value is kept as written, so a write never drops what another
// tool put there, but reads as absent. A key exists when its path is a member or a member lies
// below it; the root (the empty path) always exists.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/json/json.h"

namespace tavn {

// What an edit did. Unchanged: the hive already was so, and need not be written again.
enum class HiveEdit {
  Changed,
  Unchanged,
  NoSuchKey,      // the key to change does not exist
  Refused,        // a key with subkeys, or the root, cannot be deleted
  IllFormedText,  // a path, name or string that is not well-formed UTF-8 cannot be written as JSON
  EmptyPart,      // a key made with a leading, trailing or doubled backslash could never be opened
};

class RegistryHive {
 public:
  bool has_key(std::string_view path) const;
  // The paths the document names, in byte order: the keys that exist on their own.
  std::vector<std::string> key_paths() const;
  // The names of the key's immediate subkeys in byte order, those that exist only because a key
  // lies below them included.
  std::vector<std::string> subkey_names(std::string_view path) const;

  std::optional<std::uint32_t> find_dword(std::string_view path, std::string_view name) const;
  std::optional<std::string> find_string(std::string_view path, std::string_view name) const;
  // The names of the key's values in the order written, whatever their kind.
  std::vector<std::string> value_names(std::string_view path) const;

  // Creates the key, its parents existing through it; a missing key's path must have no empty part.
  HiveEdit create_key(std::string_view path);
  HiveEdit set_string(std::string_view path, std::string_view name, std::string_view value);
  HiveEdit set_dword(std::string_view path, std::string_view name, std::uint32_t value);
  // Deletes a key with no subkeys, values and all. Its parent stays, even when nothing else named it.
  HiveEdit delete_key(std::string_view path);

  // The document again: UTF-8 JSON that parse_registry_hive reads back as the same hive.
  std::string to_json() const;

 private:
  friend std::optional<RegistryHive> parse_registry_hive(std::string_view bytes);

  HiveEdit set_value(std::string_view path, std::string_view name, JsonValue value);
  const JsonValue* find_value(std::string_view path, std::string_view name) const;

  // By path; the values of each in the order written, the first of a repeated name only, as that
  // is the one every reader sees.
  std::map<std::string, std::vector<JsonMember>, std::less<>> keys_;
};

// The hive of a document. Blank text is an empty hive; nullopt for anything that is not a hive: not
// JSON, a root that is not an object, a member that is not an object, values nested deeper than a
// hive has any use for. A reader takes that as an empty hive; a writer must not write over it.
std::optional<RegistryHive> parse_registry_hive(std::string_view bytes);

}  // namespace tavn
