// SPDX-License-Identifier: Apache-2.0
#include "control/wordpack_snapshot.h"

#include <array>
#include <span>
#include <utility>

#include "ime_core/json/json.h"
#include "ime_core/json/json_fault_words.h"
#include "ime_core/json/json_record.h"

namespace tavn::settings_control {
namespace {

// The order of each table is a contract with its record reader: slot f[i] holds the value of the
// i-th name here, so an entry moved or inserted needs the same change in the f indexes. The flag
// says whether the field is required.
constexpr JsonRecordField kSnapshotFields[] = {
    {"lang", true},      {"remote", false},          {"list_error", false},   {"installed", true},
    {"hotwords", false}, {"hotwords_enabled", true}, {"overlay_count", true},
};
constexpr JsonRecordField kMetaFields[] = {
    {"id", true},       {"lang", false},    {"name", false},        {"category", false}, {"description", false},
    {"sha256", false},  {"version", false}, {"entry_count", false}, {"size", false},
};
constexpr JsonRecordField kInstalledFields[] = {
    {"id", true},       {"name", false},    {"category", false},    {"description", false}, {"sha256", false},
    {"etag", false},    {"version", false}, {"entry_count", false}, {"enabled", false},     {"downloaded_at", false},
};
constexpr JsonRecordField kHotStateFields[] = {{"etag", false}, {"refreshed_at", false}, {"entry_count", false}};

// A number written without fraction or exponent. Whether it fits is the field's question.
bool written_as_integer(const JsonValue& number) {
  // Judges the spelling, not the value: "12" passes, while "1.0" and "1e3" are refused although
  // both are whole numbers.
  return number.text.find_first_of(".eE") == std::string::npos;
}

// Reads one parsed reply. Each step answers false at the first fault and keeps its text, so the
// record readers read as a chain of fields.
class SnapshotReader {
 public:
  // Keeps only a view, used to place faults, so the text must outlive the reader.
  explicit SnapshotReader(std::string_view text) : text_(text) {}

  // On a fault the partly filled snapshot is dropped with this frame, and the fault text is moved
  // out, so a reader serves for one read.
  std::expected<Snapshot, std::string> read(const JsonValue& value) {
    Snapshot snapshot;
    if (!snapshot_record(value, snapshot)) return std::unexpected(std::move(fault_));
    return snapshot;
  }

 private:
  bool fail(std::string message, const JsonValue& where) { return fail_at(std::move(message), where.end); }
  // Names the last byte before the given end: an end of 18 is reported as byte 17. An end of 0
  // stays 0, since the unsigned subtraction would wrap. Returning false lets callers write "return
  // fail(...)" inside a chain of &&.
  bool fail_at(std::string message, std::size_t end) {
    fault_ = std::move(message) + json_at_byte(text_, end == 0 ? 0 : end - 1);
    return false;
  }

  // Only objects are records; a record's listed fields, each at most once, the required ones present.
  bool fields(const JsonValue& value, std::span<const JsonRecordField> listed, std::string_view record,
              std::span<const JsonValue*> out) {
    if (!value.is_object()) return fail(json_invalid_type(value, "struct " + std::string(record)), value);
    const auto read = read_json_record(value, listed, record, out);
    if (!read) return fail_at(read.error().message, read.error().offset);
    return true;
  }

  // A null pointer means the field was absent and leaves the default in place; a missing required
  // field has already been reported by fields(). A JSON null is a value that was given, so it
  // fails here as a wrong type. The flag and number readers follow the same rule.
  bool text(const JsonValue* value, std::string& into) {
    if (value == nullptr) return true;
    if (!value->is_string()) return fail(json_invalid_type(*value, "a string"), *value);
    into = value->text;
    return true;
  }

  bool flag(const JsonValue* value, bool& into) {
    if (value == nullptr) return true;
    if (!value->is_bool()) return fail(json_invalid_type(*value, "a boolean"), *value);
    into = value->boolean;
    return true;
  }

  bool signed_number(const JsonValue* value, std::int64_t& into) {
    if (value == nullptr) return true;
    // Two different faults: 1.5 or "7" is a wrong type, while 9223372036854775808 is a proper
    // integer that is one too large for the field and is reported below as an invalid value.
    if (!value->is_number() || !written_as_integer(*value)) return fail(json_invalid_type(*value, "i64"), *value);
    const std::optional<std::int64_t> number = value->as_i64();
    if (!number) return fail("invalid value: integer `" + value->text + "`, expected i64", *value);
    into = *number;
    return true;
  }

  // Plain digits only: a sign, even on zero, is no unsigned integer.
  bool unsigned_number(const JsonValue* value, std::uint64_t& into) {
    if (value == nullptr) return true;
    if (!value->is_number() || !written_as_integer(*value)) return fail(json_invalid_type(*value, "u64"), *value);
    const std::optional<std::uint64_t> number = value->as_u64();
    if (!number) return fail("invalid value: integer `" + value->text + "`, expected u64", *value);
    into = *number;
    return true;
  }

  // Reads an array with one of this class's own record readers, passed as a member pointer, so
  // that an element's fault lands in the same fault_. The first bad element ends the read; what
  // was already appended is discarded by read() along with the snapshot.
  template <class Item, class ReadItem>
  bool list(const JsonValue* value, std::vector<Item>& into, ReadItem read_item) {
    if (value == nullptr) return true;
    if (!value->is_array()) return fail(json_invalid_type(*value, "a sequence"), *value);
    into.reserve(value->items.size());
    for (const JsonValue& element : value->items) {
      // A new item for each element: an absent optional field must show its default, not the value
      // of the element before.
      Item item;
      if (!(this->*read_item)(element, item)) return false;
      into.push_back(std::move(item));
    }
    return true;
  }

  bool meta(const JsonValue& value, WordPackMeta& pack) {
    std::array<const JsonValue*, std::size(kMetaFields)> f{};
    // fields() has to come first, as it fills the slots the other calls read, and && stops the
    // chain when it fails. Wrong types are therefore found in chain order, not text order: with
    // both "version" and "name" wrong, "name" is the one reported, wherever it stands in the
    // object.
    return fields(value, kMetaFields, "WordPackMeta", f) && text(f[0], pack.id) && text(f[1], pack.lang) &&
           text(f[2], pack.name) && text(f[3], pack.category) && text(f[4], pack.description) &&
           text(f[5], pack.sha256) && signed_number(f[6], pack.version) && signed_number(f[7], pack.entry_count) &&
           signed_number(f[8], pack.size);
  }

  bool installed(const JsonValue& value, Installed& pack) {
    std::array<const JsonValue*, std::size(kInstalledFields)> f{};
    return fields(value, kInstalledFields, "Installed", f) && text(f[0], pack.id) && text(f[1], pack.name) &&
           text(f[2], pack.category) && text(f[3], pack.description) && text(f[4], pack.sha256) &&
           text(f[5], pack.etag) && signed_number(f[6], pack.version) && signed_number(f[7], pack.entry_count) &&
           flag(f[8], pack.enabled) && unsigned_number(f[9], pack.downloaded_at);
  }

  bool hot_state(const JsonValue& value, HotState& state) {
    std::array<const JsonValue*, std::size(kHotStateFields)> f{};
    return fields(value, kHotStateFields, "HotState", f) && text(f[0], state.etag) &&
           unsigned_number(f[1], state.refreshed_at) && signed_number(f[2], state.entry_count);
  }

  // Checks the names of the whole object before reading a value, so a missing or repeated field is
  // reported ahead of a wrong type inside "remote" or "installed".
  bool snapshot_record(const JsonValue& value, Snapshot& snapshot) {
    std::array<const JsonValue*, std::size(kSnapshotFields)> f{};
    if (!fields(value, kSnapshotFields, "Snapshot", f)) return false;
    if (!text(f[0], snapshot.lang)) return false;
    // Null stands for absent in the two fields that may be missing from a reply.
    if (f[1] != nullptr && !f[1]->is_null()) {
      // Emplacing before the read makes "remote": [] an engaged empty list, whereas null or an
      // absent field leaves the optional empty.
      if (!list(f[1], snapshot.remote.emplace(), &SnapshotReader::meta)) return false;
    }
    // No null test here: a null "list_error" reaches text() and makes the reply unreadable, unlike
    // a null "remote" or "hotwords".
    if (!text(f[2], snapshot.list_error)) return false;
    if (!list(f[3], snapshot.installed, &SnapshotReader::installed)) return false;
    if (f[4] != nullptr && !f[4]->is_null()) {
      if (!hot_state(*f[4], snapshot.hotwords.emplace())) return false;
    }
    return flag(f[5], snapshot.hotwords_enabled) && unsigned_number(f[6], snapshot.overlay_count);
  }

  std::string_view text_;
  std::string fault_;
};

}  // namespace

std::expected<Snapshot, std::string> read_wordpack_snapshot(std::string_view text) {
  // Repeats are kept so that the records tell which field was given twice; inside a skipped
  // value they do not matter.
  const JsonParseOptions options{};
  const std::expected<JsonValue, JsonError> parsed = parse_json(text, options);
  if (!parsed) {
    // The same options as in the parse are passed, so the fault is judged under the rules that
    // produced it. Text after a complete value gets its own wording; other faults go through the
    // general one.
    if (json_fault_is_trailing(parsed.error(), text, options)) {
      return std::unexpected("trailing characters" + json_at_byte(text, parsed.error().offset));
    }
    return std::unexpected(json_parse_fault_words(parsed.error(), text));
  }
  // The slots point into the parsed value, which lives until this function returns; the snapshot
  // owns copies of its strings and keeps no tie to it or to the text.
  return SnapshotReader(text).read(*parsed);
}

}  // namespace tavn::settings_control
