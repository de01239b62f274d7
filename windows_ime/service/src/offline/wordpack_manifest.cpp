// SPDX-License-Identifier: Apache-2.0
#include "offline/wordpack_manifest.h"

#include <fmt/format.h>

#include "ime_core/json/json.h"
#include "ime_core/json/json_describe.h"
#include "ime_core/json/json_write.h"
#include "offline/compact_json.h"
#include "unicode/char_props.h"

namespace tavn {
namespace {

using Kind = JsonValue::Kind;

// Reads one member into a field when present; false when it has the wrong type.
bool read_text(const JsonValue& object, std::string_view key, std::string& out) {
  // As in the three readers below, an absent member counts as success and leaves the field at its
  // default, so older or shorter records still read. A member that is present as null has the
  // wrong type and fails.
  const JsonValue* value = object.find(key);
  if (value == nullptr) return true;
  if (!value->is_string()) return false;
  out = value->text;
  return true;
}

bool read_u64(const JsonValue& object, std::string_view key, std::uint64_t& out) {
  const JsonValue* value = object.find(key);
  if (value == nullptr) return true;
  const std::optional<std::uint64_t> number = value->is_number() ? value->as_u64() : std::nullopt;
  if (!number) return false;
  out = *number;
  return true;
}

// Times are kept unsigned but accepted as any signed 64-bit integer, and written back signed so
// that what was read reads again.
bool read_time(const JsonValue& object, std::string_view key, std::uint64_t& out) {
  const JsonValue* value = object.find(key);
  if (value == nullptr) return true;
  const std::optional<std::int64_t> number = value->is_number() ? value->as_i64() : std::nullopt;
  if (!number) return false;
  // A time of -1 is held as 18446744073709551615 and cast back to -1 when the manifest is written.
  out = static_cast<std::uint64_t>(*number);
  return true;
}

bool read_bool(const JsonValue& object, std::string_view key, bool& out) {
  const JsonValue* value = object.find(key);
  if (value == nullptr) return true;
  if (!value->is_bool()) return false;
  out = value->boolean;
  return true;
}

std::optional<WordPackInstalled> read_installed(const JsonValue& value) {
  if (!value.is_object()) return std::nullopt;
  const JsonValue* id = value.find("id");
  // The id is the one member a record must have; the others may be missing.
  if (id == nullptr || !id->is_string()) return std::nullopt;
  WordPackInstalled pack;
  pack.id = id->text;
  // Stops at the first member of the wrong type and gives up the whole record, so a half-read one
  // never reaches the manifest.
  if (read_text(value, "name", pack.name) && read_text(value, "category", pack.category) &&
      read_text(value, "description", pack.description) && read_u64(value, "version", pack.version) &&
      read_text(value, "sha256", pack.sha256) && read_u64(value, "entry_count", pack.entry_count) &&
      read_bool(value, "enabled", pack.enabled) && read_text(value, "etag", pack.etag) &&
      read_time(value, "downloaded_at", pack.downloaded_at)) {
    return pack;
  }
  return std::nullopt;
}

// No member is required here: an empty object reads as a default HotState, which is still
// different from having no hot-word state.
std::optional<HotState> read_hot_state(const JsonValue& value) {
  if (!value.is_object()) return std::nullopt;
  HotState state;
  if (read_text(value, "etag", state.etag) && read_time(value, "refreshed_at", state.refreshed_at) &&
      read_u64(value, "entry_count", state.entry_count)) {
    return state;
  }
  return std::nullopt;
}

// All or nothing for wrong types: one malformed pack or hot-word state makes the whole manifest
// unreadable. Missing "packs" or "hotwords" members are accepted and leave that part empty.
std::optional<WordPackManifest> read_manifest(const JsonValue& root) {
  if (!root.is_object()) return std::nullopt;
  WordPackManifest manifest;
  if (const JsonValue* packs = root.find("packs"); packs != nullptr) {
    if (!packs->is_object()) return std::nullopt;
    for (const JsonMember& member : packs->members) {
      std::optional<WordPackInstalled> pack = read_installed(member.value);
      if (!pack) return std::nullopt;
      // The key and the id are both checked, since either may be used to name a file. Such a
      // record is well formed, so it is skipped alone and does not cost the others.
      if (!is_file_name_component(member.key) || !is_file_name_component(pack->id)) continue;
      manifest.packs.insert_or_assign(member.key, std::move(*pack));
    }
  }
  // serialize_wordpack_manifest writes null when there is no hot-word state, so null has to read
  // back as none.
  if (const JsonValue* hotwords = root.find("hotwords"); hotwords != nullptr && !hotwords->is_null()) {
    std::optional<HotState> state = read_hot_state(*hotwords);
    if (!state) return std::nullopt;
    manifest.hotwords = std::move(*state);
  }
  return manifest;
}

// The catalogue's faults name what was wrong, for the log of whoever shows the generic failure.
std::expected<WordPackMeta, std::string> read_meta(const JsonValue& value, std::size_t index) {
  // The prefix of each fault below: for the third item it is "items[2]", giving for example
  // "items[2].id is not a string".
  const std::string where = fmt::format("items[{}]", index);
  if (!value.is_object()) return std::unexpected(where + " is not an object");
  const JsonValue* id = value.find("id");
  if (id == nullptr) return std::unexpected(where + " has no id");
  WordPackMeta meta;
  if (!read_text(value, "id", meta.id)) return std::unexpected(where + ".id is not a string");
  struct Text {
    std::string_view key;
    std::string* field;
  };
  // The table pairs each key with the field it fills. Members are tried in this order and the
  // first wrong one is named, so an item with several faults reports just one.
  for (const Text& text : {Text{"lang", &meta.lang}, Text{"name", &meta.name}, Text{"category", &meta.category},
                           Text{"description", &meta.description}, Text{"sha256", &meta.sha256}}) {
    if (!read_text(value, text.key, *text.field)) return std::unexpected(fmt::format("{}.{} is not a string", where, text.key));
  }
  struct Number {
    std::string_view key;
    std::uint64_t* field;
  };
  for (const Number& number : {Number{"version", &meta.version}, Number{"entry_count", &meta.entry_count},
                               Number{"size", &meta.size}}) {
    // Negative numbers are refused here too, since the fields are unsigned.
    if (!read_u64(value, number.key, *number.field)) {
      return std::unexpected(fmt::format("{}.{} is not an unsigned 64-bit integer", where, number.key));
    }
  }
  return meta;
}

}  // namespace

// Appends the record as a JSON object to out. Each member is written with a comma after it, and
// the last comma is then overwritten by the closing brace; a member added without its comma at the
// end would lose its last character.
void append_wordpack_installed(std::string& out, const WordPackInstalled& pack) {
  out.push_back('{');
  append_text_member(out, "id", pack.id);
  append_text_member(out, "name", pack.name);
  append_text_member(out, "category", pack.category);
  append_text_member(out, "description", pack.description);
  append_number_member(out, "version", pack.version);
  append_text_member(out, "sha256", pack.sha256);
  append_number_member(out, "entry_count", pack.entry_count);
  append_json_key(out, "enabled");
  // The value is written by hand and so has to bring the comma itself.
  out += pack.enabled ? "true," : "false,";
  append_text_member(out, "etag", pack.etag);
  // Written signed because read_time accepts only the signed 64-bit range; a time read as negative
  // would otherwise make the next read fail.
  append_number_member(out, "downloaded_at", static_cast<std::int64_t>(pack.downloaded_at));
  out.back() = '}';
}

void append_wordpack_hot_state(std::string& out, const HotState& state) {
  out.push_back('{');
  append_text_member(out, "etag", state.etag);
  append_number_member(out, "refreshed_at", static_cast<std::int64_t>(state.refreshed_at));
  append_number_member(out, "entry_count", state.entry_count);
  // Replaces the comma left by the last member, as above.
  out.back() = '}';
}


bool is_file_name_component(std::string_view id) {
  if (id.empty() || id == "." || id == "..") return false;
  // The length is given because the set ends in a NUL byte, which would otherwise end the literal
  // and not be searched for. The colon is refused as it names a drive or a stream on Windows:
  // "med.v2" passes, while "a/b" and "C:x" do not.
  return id.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

// None means the text is damaged, which lets a caller tell it from a manifest that holds no packs.
// A repeated key counts as damage, so no record silently replaces another.
std::optional<WordPackManifest> parse_wordpack_manifest_or_none(std::string_view text) {
  auto parsed = parse_json(text, JsonParseOptions{.refuse_duplicate_keys = true});
  if (!parsed) return std::nullopt;
  return read_manifest(*parsed);
}

WordPackManifest parse_wordpack_manifest(std::string_view text) {
  // Damaged text becomes an empty manifest here. Writing that result back would drop whatever the
  // damaged text still held, so code that saves must have a change of its own to record.
  return parse_wordpack_manifest_or_none(text).value_or(WordPackManifest{});
}

std::expected<std::vector<WordPackMeta>, std::string> parse_wordpack_catalog(std::string_view text) {
  auto parsed = parse_json(text, JsonParseOptions{.refuse_duplicate_keys = true});
  if (!parsed) return std::unexpected(describe_json_error(parsed.error(), text));
  if (!parsed->is_object()) return std::unexpected(std::string("the reply is not an object"));
  std::vector<WordPackMeta> items;
  const JsonValue* list = parsed->find("items");
  // A reply without "items" is a valid, empty catalogue; only an "items" of another type is an
  // error.
  if (list == nullptr) return items;
  if (!list->is_array()) return std::unexpected(std::string("items is not an array"));
  items.reserve(list->items.size());
  for (std::size_t i = 0; i < list->items.size(); ++i) {
    auto meta = read_meta(list->items[i], i);
    // The first faulty item refuses the whole catalogue, and its description goes up to the
    // caller.
    if (!meta) return std::unexpected(std::move(meta.error()));
    items.push_back(std::move(*meta));
  }
  return items;
}

std::string serialize_wordpack_manifest(const WordPackManifest& manifest) {
  std::string out = "{\"packs\":{";
  for (const auto& [id, pack] : manifest.packs) {
    append_json_key(out, id);
    append_wordpack_installed(out, pack);
    out.push_back(',');
  }
  // Drops the comma after the last pack. With no packs the text still ends in "{", which must
  // stay: the result is then {"packs":{},"hotwords":null}.
  if (out.back() == ',') out.pop_back();
  out += "},\"hotwords\":";
  if (manifest.hotwords) {
    append_wordpack_hot_state(out, *manifest.hotwords);
  } else {
    out += "null";
  }
  out.push_back('}');
  return out;
}

// Counts the lines that are neither blank nor comments: "# head\nfoo 1\n\nbar" gives 2. Only a "#"
// in the first column makes a comment; an indented one is counted as an entry.
std::uint64_t wordpack_entry_count(std::string_view text) {
  std::uint64_t count = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a further line break the rest of the text is the last line, and clearing it ends the
    // loop. A text ending in a break leaves nothing over, so no extra line is seen.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r') && end != std::string_view::npos) line.remove_suffix(1);
    if (!line.starts_with('#') && !trim_white_space(line).empty()) ++count;
  }
  return count;
}

}  // namespace tavn
