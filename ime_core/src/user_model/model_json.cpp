/*
 * Parses JSON text into a tree of ModelJsonValue, where objects are the only containers: an array
 * is refused like any syntax error. parse_model_json_value first checks the text as UTF-8, and
 * Parser then walks it once with a single position. Open objects wait on an explicit stack, and
 * each finished value is handed to the innermost one. The destructor also unwinds the tree with a
 * list instead of recursion, so deep nesting uses heap memory and not call stack. Any failure
 * gives nullopt without a reason or position.
 */
#include "ime_core/user_model/model_json.h"

#include <clocale>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "ime_core/base/utf8.h"

namespace tavn {

// Linear search, returning the first match or nullptr. The pointer refers into members, so it is
// invalid once that vector changes.
const ModelJsonValue* ModelJsonValue::find(std::string_view key) const {
  for (const ModelJsonMember& member : members) {
    if (member.key == key) return &member.value;
  }
  return nullptr;
}

ModelJsonValue::~ModelJsonValue() {
  // Every nested object is moved out before its holder dies, so each destructor below sees at
  // most one level of members.
  std::vector<ModelJsonValue> pending;
  // Moves out only children that have members of their own; leaves can die in place since their
  // destructors find nothing to unwind.
  auto take_nested = [&pending](ModelJsonValue& value) {
    for (ModelJsonMember& member : value.members) {
      if (!member.value.members.empty()) pending.push_back(std::move(member.value));
    }
  };
  take_nested(*this);
  while (!pending.empty()) {
    // The value is moved out and popped before its children are taken, because take_nested appends
    // to pending and may reallocate it.
    ModelJsonValue value = std::move(pending.back());
    pending.pop_back();
    take_nested(value);
  }
}

// Shares the search with the const overload. Casting const away is sound because this object was
// not const to begin with.
ModelJsonValue* ModelJsonValue::find(std::string_view key) {
  return const_cast<ModelJsonValue*>(std::as_const(*this).find(key));
}

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Correctly rounded; a value beyond the binary64 range is refused, one below it reads as zero
// (or the nearest subnormal).
std::optional<double> convert_number(std::string_view digits) {
  double value = 0.0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Requires the whole span to be consumed, so a number followed by leftovers is not accepted as
  // its prefix.
  if (ec == std::errc() && end == digits.data() + digits.size()) return value;
  if (ec != std::errc::result_out_of_range) return std::nullopt;
  // Out of range either way: strtod in the C locale tells overflow (infinity) from underflow.
  static locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
  // strtod needs a terminated string, which a view into the middle of the text does not give.
  std::string copy(digits);
  value = ::strtod_l(copy.c_str(), nullptr, c_locale);
  // "1e400" becomes infinity and is refused, while "1e-400" comes back as 0.
  if (std::isinf(value)) return std::nullopt;
  return value;
}

// One-pass parser over a view, so the text must stay alive during parse(). Strings and keys are
// copied into the result.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<ModelJsonValue> parse() {
    skip_space();
    std::optional<ModelJsonValue> root;
    // Each open object with the key whose value is being read.
    struct Frame {
      ModelJsonValue object;
      std::string key;
    };
    // For {"a":{"b":1}} two frames are pushed. The 1 joins the inner object, the first brace turns
    // that object into the current value, which joins the outer one under "a", and the second
    // brace closes the outer.
    std::vector<Frame> stack;
    for (;;) {
      // Read one value, or open an object and read its first key.
      ModelJsonValue value;
      if (at_end()) return std::nullopt;
      char c = text_[pos_];
      bool completed = true;
      if (c == '{') {
        ++pos_;
        skip_space();
        // The empty object has to be caught here, since read_key insists on a quotation mark. No
        // such test follows a comma, so {"a":1,} is refused.
        if (peek('}')) {
          ++pos_;
          value.kind = ModelJsonValue::Kind::Object;
        } else {
          Frame frame;
          frame.object.kind = ModelJsonValue::Kind::Object;
          if (!read_key(frame.key)) return std::nullopt;
          stack.push_back(std::move(frame));
          // An object was only opened, so there is no value to hand over yet; the loop goes on to
          // read its first member's value.
          completed = false;
        }
      } else if (c == '"') {
        ++pos_;
        value.kind = ModelJsonValue::Kind::String;
        if (!read_string(value.text)) return std::nullopt;
      } else if (c == 't' || c == 'f' || c == 'n') {
        if (!read_literal(value)) return std::nullopt;
      } else if (c == '-' || is_digit(c)) {
        if (!read_number(value)) return std::nullopt;
      } else {
        return std::nullopt;
      }
      if (!completed) continue;

      // Hand the value to its object; close every object that ends here.
      for (;;) {
        // No object is open, so this value is the root. It may be of any kind, even a bare number,
        // but only white space may follow it.
        if (stack.empty()) {
          skip_space();
          if (!at_end()) return std::nullopt;
          return value;
        }
        Frame& top = stack.back();
        // The key is moved away here; read_key clears the string before it fills it with the next
        // member's key.
        top.object.members.push_back(ModelJsonMember{std::move(top.key), std::move(value)});
        skip_space();
        if (peek(',')) {
          ++pos_;
          skip_space();
          if (!read_key(top.key)) return std::nullopt;
          break;
        }
        if (!peek('}')) return std::nullopt;
        ++pos_;
        if (has_duplicate_key(top.object)) return std::nullopt;
        // The closed object becomes the value for the next turn. It must be moved out before
        // pop_back, which destroys the frame that top refers to.
        value = std::move(top.object);
        stack.pop_back();
      }
    }
  }

 private:
  bool at_end() const { return pos_ >= text_.size(); }
  bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  void skip_space() {
    while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
  }

  static bool has_duplicate_key(const ModelJsonValue& object) {
    const auto& members = object.members;
    if (members.size() < 2) return false;
    // Up to 8 members need at most 28 comparisons and no allocation. Larger objects use a hash
    // set, whose views point into the members and stay valid as the object is not changed
    // meanwhile.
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
    for (const ModelJsonMember& member : members) {
      if (!keys.insert(member.key).second) return true;
    }
    return false;
  }

  // A key, optional space, the colon and the space before the value.
  bool read_key(std::string& key) {
    if (!peek('"')) return false;
    ++pos_;
    key.clear();
    if (!read_string(key)) return false;
    skip_space();
    if (!peek(':')) return false;
    ++pos_;
    skip_space();
    return true;
  }

  // Reads four hex digits and advances only on success. The subtraction cannot wrap, because the
  // position does not pass the end of the text.
  bool read_hex4(char32_t& out) {
    if (text_.size() - pos_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      int h = hex_value(text_[pos_ + i]);
      if (h < 0) return false;
      out = out * 16 + static_cast<char32_t>(h);
    }
    pos_ += 4;
    return true;
  }

  // After the opening quotation mark.
  bool read_string(std::string& out) {
    // Each turn copies a run of plain bytes in one piece, then handles the byte that ended it: the
    // closing quote, an escape or a control character.
    for (;;) {
      std::size_t run = pos_;
      while (pos_ < text_.size()) {
        auto b = static_cast<unsigned char>(text_[pos_]);
        // The cast to unsigned char matters: where char is signed, UTF-8 bytes from 0x80 up would
        // be negative and look like control characters.
        if (b == '"' || b == '\\' || b < 0x20) break;
        ++pos_;
      }
      out.append(text_.substr(run, pos_ - run));
      if (at_end()) return false;
      char c = text_[pos_++];
      if (c == '"') return true;
      if (c != '\\') return false;  // a control character
      if (at_end()) return false;
      char e = text_[pos_++];
      switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          char32_t unit = 0;
          if (!read_hex4(unit)) return false;
          // A low surrogate may only follow a high one, so meeting it first is an error.
          if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            char32_t low = 0;
            if (text_.substr(pos_, 2) != "\\u") return false;
            pos_ += 2;
            if (!read_hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            // Joins the two halves of a surrogate pair: D83D and DE00 give 0x10000 + 0x3D * 0x400
            // + 0x200 = 0x1F600. A surrogate is never encoded on its own, which would be invalid
            // UTF-8.
            unit = 0x10000 + (unit - 0xD800) * 0x400 + (low - 0xDC00);
          }
          append_utf8(out, unit);
          break;
        }
        default: return false;
      }
    }
  }

  // Matches only the prefix. In "truex" the x is left over, and parse() refuses it when it looks
  // for a comma, a brace or the end.
  bool read_literal(ModelJsonValue& value) {
    auto rest = text_.substr(pos_);
    if (rest.starts_with("true")) {
      value.kind = ModelJsonValue::Kind::Boolean;
      value.boolean = true;
      pos_ += 4;
    } else if (rest.starts_with("false")) {
      value.kind = ModelJsonValue::Kind::Boolean;
      pos_ += 5;
    } else if (rest.starts_with("null")) {
      value.kind = ModelJsonValue::Kind::Null;
      pos_ += 4;
    } else {
      return false;
    }
    return true;
  }

  // Scans by the JSON grammar before converting, because std::from_chars alone would also take
  // forms such as "1." or "inf".
  bool read_number(ModelJsonValue& value) {
    std::size_t start = pos_;
    if (peek('-')) ++pos_;
    // A leading zero ends the integer part, so "0.5" is read whole but "05" stops after the 0.
    if (peek('0')) {
      ++pos_;
    } else if (pos_ < text_.size() && is_digit(text_[pos_])) {
      while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    } else {
      return false;
    }
    if (peek('.')) {
      ++pos_;
      if (!(pos_ < text_.size() && is_digit(text_[pos_]))) return false;
      while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    }
    if (peek('e') || peek('E')) {
      ++pos_;
      if (peek('+') || peek('-')) ++pos_;
      if (!(pos_ < text_.size() && is_digit(text_[pos_]))) return false;
      while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    }
    // A digit right after "0" is left over here and refused by the caller's next step.
    std::optional<double> number = convert_number(text_.substr(start, pos_ - start));
    if (!number) return false;
    value.kind = ModelJsonValue::Kind::Number;
    value.number = *number;
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<ModelJsonValue> parse_model_json_value(std::string_view text) {
  // The parser copies bytes from 0x80 up without looking at them, so this check is what keeps
  // malformed UTF-8 out of keys and strings.
  if (!is_valid_utf8(text)) return std::nullopt;
  return Parser(text).parse();
}

}  // namespace tavn
