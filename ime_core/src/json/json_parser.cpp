// SPDX-License-Identifier: Apache-2.0
#include <bit>
#include <cstdint>
#include <iterator>
#include <unordered_set>
#include <utility>

#include "ime_core/base/ascii_digits.h"
#include "ime_core/base/utf8.h"
#include "ime_core/json/json.h"
#include "json_lexing.h"

namespace tavn {
namespace {

using json_lexing::is_digit;
using json_lexing::is_space;
using json_lexing::NumberScan;
using json_lexing::scan_number;

bool has_duplicate_key(const std::vector<JsonMember>& members) {
  if (members.size() < 2) return false;
  if (members.size() <= 8) {
    for (std::size_t i = 0; i < members.size(); ++i) {
      for (std::size_t j = i + 1; j < members.size(); ++j) {
        if (members[i].key == members[j].key) return true;
      }
    }
    return false;
  }
  std::unordered_set<std::string_view> keys;
  keys.reserve(members.size());
  for (const JsonMember& member : members) {
    if (!keys.insert(member.key).second) return true;
  }
  return false;
}

// The waiting elements from `first` on, moved into a container of exactly their number.
template <class T>
void move_tail(std::vector<T>& waiting, std::size_t first, std::vector<T>& into) {
  const auto begin = waiting.begin() + static_cast<std::ptrdiff_t>(first);
  into.reserve(waiting.size() - first);
  into.insert(into.end(), std::make_move_iterator(begin), std::make_move_iterator(waiting.end()));
  waiting.erase(begin, waiting.end());
}

// Where a run of plain integers joined by single commas that starts at `start` ends, eight
// bytes looked at at once: at the first byte that is neither a digit nor a comma, or `start`
// when the run holds an empty element or a leading zero.
const char* plain_integers_end(const char* start, const char* end) {
  constexpr std::uint64_t kBit7 = 0x8080808080808080;
  bool after_comma = true;   // the byte before is a comma, or the run starts here
  bool after_zero = false;   // the byte before is a zero that begins a number
  for (const char* at = start;; at += 8) {
    std::uint64_t word = 0;
    if (end - at >= 8) {
      word = load_bytes8(at);
    } else {
      char tail[8] = {};  // zero bytes end the run
      for (std::ptrdiff_t i = 0; i < end - at; ++i) tail[i] = at[i];
      word = load_bytes8(tail);
    }
    const std::uint64_t commas = equal_bytes(word, ',');
    const std::uint64_t digits = ~non_digit_bytes(word) & kBit7;
    const std::uint64_t others = ~(commas | digits) & kBit7;
    // The bytes before the first other one; after it the flags may be wrong.
    const std::uint64_t kept = others == 0 ? ~std::uint64_t{0} : (others & (0 - others)) - 1;
    const std::uint64_t after_commas = (commas << 8) | (after_comma ? 0x80 : 0);
    const std::uint64_t leading_zeros = equal_bytes(word, '0') & after_commas;
    const std::uint64_t after_zeros = (leading_zeros << 8) | (after_zero ? 0x80 : 0);
    if (((commas & after_commas) | (digits & after_zeros)) & kept) return start;
    if (others != 0) return at + std::countr_zero(others) / 8;
    after_comma = (commas >> 63) != 0;
    after_zero = (leading_zeros >> 63) != 0;
  }
}

class Parser {
 public:
  Parser(std::string_view text, const JsonParseOptions& options) : text_(text), options_(options) {}

  std::expected<JsonValue, JsonError> parse() {
    skip_space();
    for (;;) {
      // Read one value into its place, or open a container and go on to its first element.
      if (stack_.size() > options_.max_depth) return fail(JsonErrorKind::TooDeep);
      if (at_end()) return fail(JsonErrorKind::Syntax);
      const Place place = next_place();
      JsonValue& value = at(place);
      const char c = text_[pos_];
      if (c == '{' || c == '[') {
        const bool object = c == '{';
        value.kind = object ? JsonValue::Kind::Object : JsonValue::Kind::Array;
        ++pos_;
        skip_space();
        const bool compacted = !object && options_.compact_number_arrays && read_number_array(value, stack_.size());
        if (!compacted) {
          if (!peek(object ? '}' : ']')) {
            stack_.push_back(Frame{object, place, object ? members_.size() : items_.size()});
            if (object && !open_member()) return std::unexpected(error_);
            continue;
          }
          ++pos_;
        }
      } else if (c == '"') {
        ++pos_;
        value.kind = JsonValue::Kind::String;
        if (!read_string(value.text)) return std::unexpected(error_);
      } else if (c == '-' || is_digit(c)) {
        if (!read_number(value)) return std::unexpected(error_);
      } else if (!read_literal(value)) {
        return std::unexpected(error_);
      }
      value.end = pos_;

      // Go on in the container, or close every container that ends here.
      for (;;) {
        if (stack_.empty()) {
          skip_space();
          if (!at_end()) return fail(JsonErrorKind::Syntax);
          return std::move(root_);
        }
        const Frame& top = stack_.back();
        skip_space();
        if (peek(',')) {
          ++pos_;
          skip_space();
          if (top.object && !open_member()) return std::unexpected(error_);
          break;
        }
        if (!peek(top.object ? '}' : ']')) return fail(JsonErrorKind::Syntax);
        JsonValue& container = at(top.place);
        if (top.object) {
          move_tail(members_, top.first, container.members);
          if (options_.refuse_duplicate_keys && has_duplicate_key(container.members)) {
            return fail(JsonErrorKind::DuplicateKey);
          }
        } else {
          move_tail(items_, top.first, container.items);
        }
        ++pos_;
        container.end = pos_;
        stack_.pop_back();
      }
    }
  }

 private:
  bool at_end() const { return pos_ >= text_.size(); }
  bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  void skip_space() {
    while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
  }

  // Records the fault at the current position. A byte that starts no UTF-8 sequence is reported
  // as such even where the grammar would refuse any byte.
  std::unexpected<JsonError> fail(JsonErrorKind kind) {
    if (kind == JsonErrorKind::Syntax && !at_end() && static_cast<unsigned char>(text_[pos_]) >= 0x80 &&
        utf8_sequence_length(text_.substr(pos_)) == 0) {
      kind = JsonErrorKind::IllFormedUtf8;
    }
    error_ = JsonError{kind, pos_};
    return std::unexpected(error_);
  }
  bool refuse(JsonErrorKind kind) {
    fail(kind);
    return false;
  }

  // A key, optional space, the colon and the space before the value.
  bool read_key(std::string& key) {
    if (!peek('"')) return refuse(JsonErrorKind::Syntax);
    ++pos_;
    key.clear();
    if (!read_string(key)) return false;
    skip_space();
    if (!peek(':')) return refuse(JsonErrorKind::Syntax);
    ++pos_;
    skip_space();
    return true;
  }

  // After the opening quotation mark.
  bool read_string(std::string& out) {
    JsonErrorKind fault = JsonErrorKind::Syntax;
    if (json_lexing::read_string(text_, pos_, out, fault)) return true;
    return refuse(fault);
  }

  bool read_literal(JsonValue& value) {
    const std::size_t length = json_lexing::literal_length(text_, pos_);
    if (length == 0) return refuse(JsonErrorKind::Syntax);
    value.kind = text_[pos_] == 'n' ? JsonValue::Kind::Null : JsonValue::Kind::Bool;
    value.boolean = text_[pos_] == 't';
    pos_ += length;
    return true;
  }

  // After "[" and the space behind it, at `depth`: the rest of an array whose elements are all
  // numbers, as one text. For anything else, a fault included, the position stays and the
  // element-by-element path reads the array, so that it refuses and reports exactly as it would.
  bool read_number_array(JsonValue& value, std::size_t depth) {
    if (depth >= options_.max_depth) return false;  // its elements are too deep: refused there
    const char* const begin = text_.data();
    const char* const end = begin + text_.size();
    const char* const start = begin + pos_;
    // Most such arrays are plain integers without space, as writers write them.
    if (const char* plain = plain_integers_end(start, end);
        plain != start && plain < end && *plain == ']' && plain[-1] != ',') {
      value.kind = JsonValue::Kind::NumberArray;
      value.text.assign(start, plain);
      pos_ = static_cast<std::size_t>(plain + 1 - begin);
      return true;
    }
    const char* at = start;
    bool spaced = false;
    auto skip_space_noted = [&] {
      for (; at < end && is_space(*at); ++at) spaced = true;
    };
    for (;;) {
      if (at == end || (*at != '-' && !is_digit(*at))) return false;
      const NumberScan number = scan_number(at, end);
      if (!number.ok) return false;
      at = number.end;
      skip_space_noted();
      if (at == end) return false;
      if (*at == ',') {
        ++at;
        skip_space_noted();
        continue;
      }
      if (*at != ']') return false;
      break;
    }
    value.kind = JsonValue::Kind::NumberArray;
    if (spaced) {
      for (const char* c = start; c < at; ++c) {
        if (!is_space(*c)) value.text.push_back(*c);
      }
    } else {
      value.text.assign(start, at);
    }
    pos_ = static_cast<std::size_t>(at + 1 - begin);
    return true;
  }

  bool read_number(JsonValue& value) {
    const char* const begin = text_.data();
    const NumberScan number = scan_number(begin + pos_, begin + text_.size());
    const std::size_t start = pos_;
    pos_ = static_cast<std::size_t>(number.end - begin);
    if (!number.ok) return refuse(JsonErrorKind::Syntax);
    value.kind = JsonValue::Kind::Number;
    value.text.assign(text_.substr(start, pos_ - start));
    return true;
  }

  // Where a value is read: the root, or the last waiting member or item.
  struct Place {
    enum class In { Root, Members, Items } in = In::Root;
    std::size_t index = 0;
  };
  // An open container: where it is, and where its elements start in the waiting list of its kind.
  struct Frame {
    bool object = false;
    Place place;
    std::size_t first = 0;
  };

  Place next_place() {
    if (stack_.empty()) return {};
    if (stack_.back().object) return {Place::In::Members, members_.size() - 1};
    items_.emplace_back();
    return {Place::In::Items, items_.size() - 1};
  }
  JsonValue& at(const Place& place) {
    switch (place.in) {
      case Place::In::Members: return members_[place.index].value;
      case Place::In::Items: return items_[place.index];
      case Place::In::Root: break;
    }
    return root_;
  }
  // A new waiting member with its key, ready for its value.
  bool open_member() {
    members_.emplace_back();
    return read_key(members_.back().key);
  }

  // Values are read where they stay; the elements of open containers wait in one list of each kind
  // and move to their container when it closes, so every container is allocated once, at its size.
  JsonValue root_;
  std::vector<Frame> stack_;
  std::vector<JsonMember> members_;
  std::vector<JsonValue> items_;
  std::string_view text_;
  const JsonParseOptions& options_;
  std::size_t pos_ = 0;
  JsonError error_;
};

}  // namespace

std::expected<JsonValue, JsonError> parse_json(std::string_view text, const JsonParseOptions& options) {
  return Parser(text, options).parse();
}

}  // namespace tavn
