// SPDX-License-Identifier: Apache-2.0
#include "json_writer.h"

#include <charconv>

#include "utf16_text.h"

namespace tavn::tip::json {

namespace {

template <class Integer>
void append_decimal(std::string& out, Integer value) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  (void)error;  // 24 bytes hold every 64-bit integer
  out.append(digits, end);
}

}  // namespace

std::string escapeString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out.push_back(kHex[byte >> 4]);
          out.push_back(kHex[byte & 0xF]);
        } else {
          out.push_back(c);
        }
    }
  }
  return out;
}

void ObjectWriter::Begin() {
  text_ = "{";
  first_ = true;
}

void ObjectWriter::End() { text_.push_back('}'); }

void ObjectWriter::add_name(std::string_view name) {
  if (!first_) text_.push_back(',');
  first_ = false;
  text_.push_back('"');
  text_.append(name);
  text_ += "\":";
}

void ObjectWriter::AddString(std::string_view name, std::string_view utf8) {
  add_name(name);
  text_.push_back('"');
  text_ += escapeString(utf8);
  text_.push_back('"');
}

void ObjectWriter::AddWideString(std::string_view name, std::u16string_view text) { AddString(name, toUtf8(text)); }

void ObjectWriter::AddInt(std::string_view name, std::int64_t value) {
  add_name(name);
  append_decimal(text_, value);
}

void ObjectWriter::AddUInt(std::string_view name, std::uint64_t value) {
  add_name(name);
  append_decimal(text_, value);
}

void ObjectWriter::AddBool(std::string_view name, bool value) {
  add_name(name);
  text_ += value ? "true" : "false";
}

void ObjectWriter::AddObject(std::string_view name, const ObjectWriter& object) {
  add_name(name);
  text_ += object.text();
}

void ObjectWriter::AddUtf16Array(std::string_view name, std::u16string_view text) {
  add_name(name);
  text_.push_back('[');
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != 0) text_.push_back(',');
    append_decimal(text_, static_cast<unsigned>(text[i]));
  }
  text_.push_back(']');
}

}  // namespace tavn::tip::json
