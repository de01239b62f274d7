// SPDX-License-Identifier: Apache-2.0
#pragma once
// Records read straight from a JSON text, front to back, without building its tree: for readers on
// hot paths. The cursor reads only texts that parse_json accepts, and reads their records as
// read_json_record does; it declines everything else. Each read answers false at a fault, and also
// at a form it leaves to the tree (a container in a member it skips, a repeated field, a missing
// one, a value of another type), so that the caller then reads the text with parse_json and
// read_json_record, which tell what is wrong and where, the one way.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ime_core/json/json_record.h"

namespace tavn {

class JsonCursor {
 public:
  explicit JsonCursor(std::string_view text);

  // Only white space is left.
  bool at_end() const { return pos_ == text_.size(); }

  // A string, decoded, into out.
  bool string(std::string& out);
  // A string, or null for none.
  bool optional_string(std::optional<std::string>& out);
  // A number as JsonValue::as_u64 and as_binary64 read it.
  bool u64(std::uint64_t& out);
  bool binary64(double& out);

  // An array; item() reads each element from this cursor.
  template <class Item>
  bool array(Item&& item) {
    if (!take('[')) return false;
    if (take(']')) return true;
    do {
      if (!item()) return false;
    } while (take(','));
    return take(']');
  }

  // A record given as an object or as an array of its fields in order (at most 64 fields);
  // field(i) reads the value of fields[i] from this cursor. Members the record does not list are
  // skipped when they hold a string, a number, true, false or null.
  template <class Field>
  bool record(std::span<const JsonRecordField> fields, Field&& field) {
    if (fields.size() > 64) return false;
    if (take('[')) {
      std::size_t count = 0;
      if (!take(']')) {
        do {
          if (count == fields.size() || !field(count)) return false;
          ++count;
        } while (take(','));
        if (!take(']')) return false;
      }
      // The required fields come first.
      return count >= required_count(fields);
    }
    if (!take('{')) return false;
    std::uint64_t seen = 0;
    if (!take('}')) {
      do {
        if (!key()) return false;
        const std::size_t i = field_index(fields);
        if (i == fields.size()) {
          if (!skip_scalar()) return false;
          continue;
        }
        const std::uint64_t bit = std::uint64_t{1} << i;
        if ((seen & bit) != 0) return false;
        seen |= bit;
        if (!field(i)) return false;
      } while (take(','));
      if (!take('}')) return false;
    }
    return has_required(fields, seen);
  }

 private:
  // The byte, then the white space after it.
  bool take(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    skip_space();
    return true;
  }
  void skip_space() {
    while (pos_ < text_.size() && is_json_space(text_[pos_])) ++pos_;
  }
  // A member's key into key_, and its colon.
  bool key();
  // Where the key just read is among fields, or fields.size(). Names are short: compared here
  // byte by byte rather than through a call.
  std::size_t field_index(std::span<const JsonRecordField> fields) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string_view name = fields[i].name;
      if (name.size() != key_.size()) continue;
      std::size_t at = 0;
      while (at < name.size() && name[at] == key_[at]) ++at;
      if (at == name.size()) return i;
    }
    return fields.size();
  }
  bool skip_scalar();
  // The written text of a number.
  std::optional<std::string_view> number();
  static std::size_t required_count(std::span<const JsonRecordField> fields);
  static bool has_required(std::span<const JsonRecordField> fields, std::uint64_t seen);

  std::string_view text_;
  std::size_t pos_ = 0;
  // The key just read, in the text or in scratch_.
  std::string_view key_;
  // A key that had to be decoded, or a skipped string; kept between reads so that they allocate nothing.
  std::string scratch_;
};

}  // namespace tavn
