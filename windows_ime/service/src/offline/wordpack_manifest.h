// SPDX-License-Identifier: Apache-2.0
#pragma once
// The records of a language's word-pack folder and its manifest.json: the installed packs by id
// and the state of the hot-word list, read leniently and written compactly.
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavn {

// One installed word pack.
struct WordPackInstalled {
  std::string id;  // equal to its key in the manifest
  std::string name;
  std::string category;
  std::string description;
  std::uint64_t version = 0;
  std::string sha256;  // lower-case hex of the stored <id>.tsv bytes
  std::uint64_t entry_count = 0;
  bool enabled = true;
  std::string etag;  // sent back as if-none-match
  std::uint64_t downloaded_at = 0;  // ms since 1970 UTC

  friend bool operator==(const WordPackInstalled&, const WordPackInstalled&) = default;
};

// The hot-word list of a language.
struct HotState {
  std::string etag;
  std::uint64_t refreshed_at = 0;  // ms since 1970 UTC of the last successful fetch
  std::uint64_t entry_count = 0;

  friend bool operator==(const HotState&, const HotState&) = default;
};

struct WordPackManifest {
  std::map<std::string, WordPackInstalled> packs;  // by id, in byte order
  std::optional<HotState> hotwords;

  friend bool operator==(const WordPackManifest&, const WordPackManifest&) = default;
};

// One item of the cloud's word-pack catalogue.
struct WordPackMeta {
  std::string id;
  std::string lang;
  std::string name;
  std::string category;
  std::string description;
  std::uint64_t version = 0;
  std::uint64_t entry_count = 0;
  std::string sha256;
  std::uint64_t size = 0;

  friend bool operator==(const WordPackMeta&, const WordPackMeta&) = default;
};

// A pack id that may become a file name: one component, not empty, not "." or "..", without "/",
// "\", ":" or NUL.
bool is_file_name_component(std::string_view id);

// The manifest of text. Missing members take their defaults and unknown ones are skipped; any
// other fault (not UTF-8, not JSON, a repeated key, a pack without id, a value of the wrong type,
// text after the object) gives the empty manifest. A pack whose key or id is no plain file name is
// left out, so that a damaged manifest never names a file outside the language folder.
WordPackManifest parse_wordpack_manifest(std::string_view text);
// As parse_wordpack_manifest, but a fault is none, so that a damaged file can be told from an
// empty one.
std::optional<WordPackManifest> parse_wordpack_manifest_or_none(std::string_view text);

// A pack and the hot-word state as JSON objects, their keys in the records' order.
void append_wordpack_installed(std::string& out, const WordPackInstalled& pack);
void append_wordpack_hot_state(std::string& out, const HotState& state);
// One line of JSON without white space: packs (by id) before hotwords.
std::string serialize_wordpack_manifest(const WordPackManifest& manifest);

// The lines of text (a line feed ends a line, a carriage return before it belongs to the break)
// that hold more than white space and do not start with "#".
std::uint64_t wordpack_entry_count(std::string_view text);

// The catalogue reply {"items":[...]}: items in the server's order (a missing "items" is empty);
// any fault (not JSON, text after it, a repeated key, an item without id, a value of the wrong
// type, a negative or fractional number) is the parser's description.
std::expected<std::vector<WordPackMeta>, std::string> parse_wordpack_catalog(std::string_view text);

}  // namespace tavn
