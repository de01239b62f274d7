// SPDX-License-Identifier: Apache-2.0
#include "ime_core/json/json_cursor.h"

#include "json_lexing.h"

namespace tavn {
namespace {

// A byte of a key that reads as itself: ASCII, no control character, no escape, no quotation mark.
bool is_plain_key_byte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x20 && b < 0x80 && c != '"' && c != '\\';
}

}  // namespace

// The string, number and literal readers skip the space after what they read, so the next call can
// test text_[pos_] at once; this call sets up the same state for the first one.
JsonCursor::JsonCursor(std::string_view text) : text_(text) { skip_space(); }

// A failure after the opening quotation mark leaves out overwritten and the position possibly
// moved, so the caller cannot go on to try another reader.
bool JsonCursor::string(std::string& out) {
  if (pos_ >= text_.size() || text_[pos_] != '"') return false;
  ++pos_;
  out.clear();
  JsonErrorKind fault = JsonErrorKind::Syntax;
  if (!json_lexing::read_string(text_, pos_, out, fault)) return false;
  skip_space();
  return true;
}

bool JsonCursor::optional_string(std::optional<std::string>& out) {
  if (text_.substr(pos_).starts_with("null")) {
    pos_ += 4;
    skip_space();
    out.reset();
    return true;
  }
  // The emplace comes before the read, so after a failure out holds a string rather than nothing.
  return string(out.emplace());
}

// Returns the number as it is written, as a view into the text, and leaves conversion and range to
// the callers.
std::optional<std::string_view> JsonCursor::number() {
  if (pos_ >= text_.size() || (text_[pos_] != '-' && !json_lexing::is_digit(text_[pos_]))) return std::nullopt;
  const char* const begin = text_.data() + pos_;
  const json_lexing::NumberScan scan = json_lexing::scan_number(begin, text_.data() + text_.size());
  if (!scan.ok) return std::nullopt;
  const std::string_view written(begin, static_cast<std::size_t>(scan.end - begin));
  pos_ += written.size();
  skip_space();
  return written;
}

// The number is consumed before it is converted: when the value does not fit, out is untouched but
// the position is already past it.
bool JsonCursor::u64(std::uint64_t& out) {
  const std::optional<std::string_view> written = number();
  if (!written) return false;
  const std::optional<std::uint64_t> value = json_number_u64(*written);
  if (!value) return false;
  out = *value;
  return true;
}

bool JsonCursor::binary64(double& out) {
  const std::optional<std::string_view> written = number();
  if (!written) return false;
  const std::optional<double> value = json_number_binary64(*written);
  if (!value) return false;
  out = *value;
  return true;
}

bool JsonCursor::key() {
  // Keys are mostly short and plain ASCII: those are looked at where they are written.
  if (pos_ < text_.size() && text_[pos_] == '"') {
    std::size_t end = pos_ + 1;
    while (end < text_.size() && is_plain_key_byte(text_[end])) ++end;
    if (end < text_.size() && text_[end] == '"') {
      key_ = text_.substr(pos_ + 1, end - pos_ - 1);
      pos_ = end + 1;
      skip_space();
      return take(':');
    }
  }
  // Any key the fast path gave up on is read again from its quotation mark, as pos_ has not moved.
  // key_ then views scratch_ and lasts only until scratch_ is written again, which skip_scalar
  // does for a string value.
  if (!string(scratch_)) return false;
  key_ = scratch_;
  return take(':');
}

// Accepts a string, a number or a literal; there is no branch that walks an array or object.
bool JsonCursor::skip_scalar() {
  if (pos_ >= text_.size()) return false;
  const char c = text_[pos_];
  if (c == '"') return string(scratch_);
  if (c == '-' || json_lexing::is_digit(c)) return number().has_value();
  const std::size_t literal = json_lexing::literal_length(text_, pos_);
  if (literal == 0) return false;
  pos_ += literal;
  skip_space();
  return true;
}

std::size_t JsonCursor::required_count(std::span<const JsonRecordField> fields) {
  std::size_t count = 0;
  for (const JsonRecordField& field : fields) count += field.required ? 1 : 0;
  return count;
}

// Bit i of seen stands for fields[i], so there may be at most 64 fields. With fields 0 and 2
// required and seen 0b011, bit 2 is missing and the answer is false.
bool JsonCursor::has_required(std::span<const JsonRecordField> fields, std::uint64_t seen) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].required && (seen & (std::uint64_t{1} << i)) == 0) return false;
  }
  return true;
}

}  // namespace tavn
