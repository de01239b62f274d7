// SPDX-License-Identifier: Apache-2.0
#include "json_value.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

namespace tavn::tip::json {

bool BytewiseLess::operator()(std::string_view left, std::string_view right) const {
  const std::size_t common = std::min(left.size(), right.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto l = static_cast<unsigned char>(left[i]);
    const auto r = static_cast<unsigned char>(right[i]);
    if (l != r) return l < r;
  }
  return left.size() < right.size();
}

namespace {

// The outermost value is at depth 1; arrays and objects nest at most this deep.
constexpr int kMaxDepth = 32;

bool is_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_number_byte(unsigned char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

int hex_digit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Surrogates too go out as their own three bytes: the escape's value is kept, not judged.
void append_code_point(std::string& out, char32_t point) {
  if (point < 0x80) {
    out.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (point >> 6)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

// Whether a decimal number that from_chars found out of range lies above the doubles (rather than
// below the smallest one): the sign of the decimal exponent of its first significant digit.
bool above_the_doubles(std::string_view number) {
  constexpr std::int64_t kFar = 1'000'000'000'000;
  std::int64_t point_shift = 0;  // digits before the point, less the zeros leading the digits
  bool significant = false;
  bool after_point = false;
  std::size_t at = 0;
  for (; at < number.size() && number[at] != 'e' && number[at] != 'E'; ++at) {
    const char c = number[at];
    if (c == '.') {
      after_point = true;
    } else if (significant) {
      if (!after_point) ++point_shift;
    } else if (c != '0') {
      significant = true;
      if (!after_point) ++point_shift;
    } else if (after_point) {
      --point_shift;
    }
  }
  std::int64_t exponent = 0;
  bool negative_exponent = false;
  if (at < number.size()) {
    ++at;
    if (at < number.size() && (number[at] == '-' || number[at] == '+')) negative_exponent = number[at++] == '-';
    for (; at < number.size(); ++at) exponent = std::min(kFar, exponent * 10 + (number[at] - '0'));
  }
  return point_shift + (negative_exponent ? -exponent : exponent) > 0;
}

// What atof makes of the token: the longest prefix that forms a decimal number, 0 when none does,
// an infinity above the doubles and a zero below them. from_chars rather than strtod, which would
// read the decimal point of the process's locale.
double leading_number(std::string_view token) {
  bool negative = false;
  if (!token.empty() && (token.front() == '-' || token.front() == '+')) {
    negative = token.front() == '-';
    token.remove_prefix(1);
  }
  // A second sign ("+-5") starts no number, as with atof; from_chars would take the "-".
  if (token.empty() || token.front() == '-' || token.front() == '+') return 0;
  double magnitude = 0;
  const auto [end, error] =
      std::from_chars(token.data(), token.data() + token.size(), magnitude, std::chars_format::general);
  if (error == std::errc::invalid_argument) return 0;
  if (error == std::errc::result_out_of_range) {
    magnitude = above_the_doubles(token.substr(0, static_cast<std::size_t>(end - token.data()))) ? HUGE_VAL : 0.0;
  }
  return negative ? -magnitude : magnitude;
}

class Reader {
 public:
  Reader(const char* text, std::size_t length)
      : at_(reinterpret_cast<const unsigned char*>(text)), end_(at_ + length) {}

  std::shared_ptr<Value> read_value() {
    if (++depth_ > kMaxDepth) return nullptr;
    std::shared_ptr<Value> value = read_value_here();
    --depth_;
    return value;
  }

 private:
  bool at_end() const { return at_ == end_; }
  std::size_t left() const { return static_cast<std::size_t>(end_ - at_); }

  void skip_blanks() {
    while (!at_end() && is_blank(*at_)) ++at_;
  }

  bool take_literal(std::string_view literal) {
    if (left() < literal.size() || std::memcmp(at_, literal.data(), literal.size()) != 0) return false;
    at_ += literal.size();
    return true;
  }

  std::shared_ptr<Value> read_value_here() {
    skip_blanks();
    if (at_end()) return nullptr;
    auto value = std::make_shared<Value>();
    bool read = true;
    if (*at_ == '"') {
      ++at_;
      value->kind = ValueKind::String;
      read = read_string(value->string_value);
    } else if (*at_ == '[') {
      value->kind = ValueKind::Array;
      read = read_array(value->items);
    } else if (*at_ == '{') {
      value->kind = ValueKind::Object;
      read = read_object(value->members);
    } else if (take_literal("true")) {
      value->kind = ValueKind::Bool;
      value->bool_value = true;
    } else if (take_literal("false")) {
      value->kind = ValueKind::Bool;
    } else if (take_literal("null")) {
      value->kind = ValueKind::Null;
    } else {
      value->kind = ValueKind::Number;
      read = read_number(*value);
    }
    return read ? value : nullptr;
  }

  bool read_array(std::vector<ValuePtr>& items) {
    ++at_;
    skip_blanks();
    if (!at_end() && *at_ == ']') {
      ++at_;
      return true;
    }
    for (;;) {
      if (at_end()) return false;
      std::shared_ptr<Value> item = read_value();
      if (!item) return false;
      items.push_back(std::move(item));
      skip_blanks();
      if (at_end()) return false;
      const unsigned char next = *at_++;
      if (next == ']') return true;
      if (next != ',') return false;
    }
  }

  bool read_object(std::map<std::string, ValuePtr, BytewiseLess>& members) {
    ++at_;
    skip_blanks();
    if (!at_end() && *at_ == '}') {
      ++at_;
      return true;
    }
    for (;;) {
      if (at_end()) return false;
      skip_blanks();
      if (at_end() || *at_ != '"') return false;
      ++at_;
      std::string key;
      if (!read_string(key)) return false;
      skip_blanks();
      if (at_end() || *at_ != ':') return false;
      ++at_;
      std::shared_ptr<Value> member = read_value();
      if (!member) return false;
      // The last of a repeated key wins.
      members.insert_or_assign(std::move(key), std::move(member));
      skip_blanks();
      if (at_end()) return false;
      const unsigned char next = *at_++;
      if (next == '}') return true;
      if (next != ',') return false;
    }
  }

  bool read_number(Value& value) {
    const unsigned char* const start = at_;
    if (*at_ == '-' || *at_ == '+') ++at_;
    if (at_end() || !is_number_byte(*at_)) return false;
    while (!at_end() && is_number_byte(*at_)) ++at_;
    value.number_text.assign(reinterpret_cast<const char*>(start), static_cast<std::size_t>(at_ - start));
    value.number_value = leading_number(value.number_text);
    return true;
  }

  // After the opening quote, up to and past the closing one. Bytes other than escapes are copied
  // as they are, control bytes and invalid UTF-8 included.
  bool read_string(std::string& out) {
    for (;;) {
      const unsigned char* run = at_;
      while (!at_end() && *at_ != '"' && *at_ != '\\') ++at_;
      out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(at_ - run));
      if (at_end()) return false;
      if (*at_++ == '"') return true;
      if (at_end()) return false;
      switch (*at_++) {
        case '"': out.push_back('"'); break;
        case '/': out.push_back('/'); break;
        case '\\': out.push_back('\\'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u':
          if (!read_unicode_escape(out)) return false;
          break;
        default: return false;
      }
    }
  }

  std::optional<char32_t> hex4_at(const unsigned char* from) const {
    if (static_cast<std::size_t>(end_ - from) < 4) return std::nullopt;
    char32_t unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hex_digit(from[i]);
      if (digit < 0) return std::nullopt;
      unit = unit << 4 | static_cast<char32_t>(digit);
    }
    return unit;
  }

  // After "\u". A high surrogate takes a directly following escaped low one with it; otherwise
  // reading goes on at whatever follows.
  bool read_unicode_escape(std::string& out) {
    const std::optional<char32_t> unit = hex4_at(at_);
    if (!unit) return false;
    at_ += 4;
    if (is_high_surrogate(*unit) && left() >= 6 && at_[0] == '\\' && at_[1] == 'u') {
      const std::optional<char32_t> low = hex4_at(at_ + 2);
      if (low && is_low_surrogate(*low)) {
        at_ += 6;
        append_code_point(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
        return true;
      }
    }
    append_code_point(out, *unit);
    return true;
  }

  const unsigned char* at_;
  const unsigned char* end_;
  int depth_ = 0;
};

}  // namespace

ValuePtr parse(const char* text, std::size_t length) { return Reader(text, length).read_value(); }

ValuePtr Value::Member(const char* name) const {
  if (kind != ValueKind::Object || name == nullptr) return nullptr;
  const auto found = members.find(std::string_view(name));
  return found == members.end() ? nullptr : found->second;
}

bool Value::GetBool(const char* name, bool fallback) const {
  const ValuePtr member = Member(name);
  return member && member->kind == ValueKind::Bool ? member->bool_value : fallback;
}

double Value::GetNumber(const char* name, double fallback) const {
  const ValuePtr member = Member(name);
  return member && member->kind == ValueKind::Number ? member->number_value : fallback;
}

bool Value::GetU64(const char* name, std::uint64_t& out) const {
  const ValuePtr member = Member(name);
  if (!member || member->kind != ValueKind::Number || member->number_text.empty()) return false;
  std::uint64_t value = 0;
  for (const char c : member->number_text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    value = value * 10 + digit;
  }
  out = value;
  return true;
}

bool Value::GetString(const char* name, std::string& out) const {
  const ValuePtr member = Member(name);
  if (!member || member->kind != ValueKind::String) return false;
  out = member->string_value;
  return true;
}

}  // namespace tavn::tip::json
