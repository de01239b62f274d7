// SPDX-License-Identifier: Apache-2.0
// The text service's own JSON reader: a reply of the service, or anything else a broken or hostile
// peer sends, reads as a tree or as none, never a crash. Every getter is asked of every member and
// agrees with the member's kind; a failed getter leaves its output alone; numbers are atof's
// reading of their token; members are in unsigned byte order. What ObjectWriter writes of the
// members it can hold (strings, bools and numbers) reads back with the same values, and every
// string escaped and quoted reads back as the same bytes.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json_value.h"
#include "json_writer.h"
#include "support/fuzz_input.h"
#include "utf16_text.h"

namespace {

using namespace tavn::tip;
using json::ValueKind;
using json::ValuePtr;

// Bounds the work on inputs with very many members.
constexpr std::size_t kMembersChecked = 256;

bool bytes_less(const std::string& left, const std::string& right) {
  return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(), [](char l, char r) {
    return static_cast<unsigned char>(l) < static_cast<unsigned char>(r);
  });
}

bool same_double(double left, double right) {
  return std::memcmp(&left, &right, sizeof left) == 0 || (std::isnan(left) && std::isnan(right));
}

std::optional<std::uint64_t> plain_u64(const std::string& text) {
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void check_number(const json::Value& number) {
  CHECK(!number.number_text.empty());
  // The process runs in the "C" locale, so strtod is atof's reference here.
  CHECK(same_double(number.number_value, std::strtod(number.number_text.c_str(), nullptr)));
  CHECK(!std::isnan(number.number_value));
}

void check_getters(const json::Value& object, const std::string& name, const json::Value& member) {
  const char* key = name.c_str();
  CHECK(object.Member(key).get() == &member);
  CHECK(object.GetBool(key, false) == (member.kind == ValueKind::Bool && member.bool_value));
  CHECK(object.GetBool(key, true) == (member.kind != ValueKind::Bool || member.bool_value));
  const double fallback = -0.125;
  CHECK(same_double(object.GetNumber(key, fallback),
                    member.kind == ValueKind::Number ? member.number_value : fallback));
  std::uint64_t u64 = 77;
  const std::optional<std::uint64_t> expected =
      member.kind == ValueKind::Number ? plain_u64(member.number_text) : std::nullopt;
  CHECK(object.GetU64(key, u64) == expected.has_value());
  CHECK(u64 == expected.value_or(77));
  std::string text = "\x01untouched";
  CHECK(object.GetString(key, text) == (member.kind == ValueKind::String));
  CHECK(text == (member.kind == ValueKind::String ? member.string_value : "\x01untouched"));
}

// The members a writer can hold, written and read back. Names go out unchanged, so only those
// that need no escaping take part; a NUL ends a name the getters take.
void check_round_trip(const json::Value& object) {
  json::ObjectWriter writer;
  writer.Begin();
  std::vector<std::pair<std::string, const json::Value*>> written;
  for (const auto& [name, member] : object.members) {
    if (written.size() == kMembersChecked) break;
    if (name.find_first_of(std::string("\"\\\0", 3)) != std::string::npos) continue;
    switch (member->kind) {
      case ValueKind::String: writer.AddString(name, member->string_value); break;
      case ValueKind::Bool: writer.AddBool(name, member->bool_value); break;
      case ValueKind::Number:
        if (const auto u64 = plain_u64(member->number_text)) {
          writer.AddUInt(name, *u64);
        } else if (member->number_value == std::trunc(member->number_value) && member->number_value >= -0x1p63 &&
                   member->number_value < 0x1p63) {
          writer.AddInt(name, static_cast<std::int64_t>(member->number_value));
        } else {
          continue;
        }
        break;
      default: continue;
    }
    written.emplace_back(name, member.get());
  }
  writer.End();
  json::ObjectWriter outer;
  outer.Begin();
  outer.AddObject("inner", writer);
  outer.End();

  const ValuePtr again = json::parse(outer.text().data(), outer.text().size());
  CHECK(again != nullptr);
  const ValuePtr inner = again->Member("inner");
  CHECK(inner != nullptr && inner->kind == ValueKind::Object);
  CHECK(inner->members.size() == written.size());
  for (const auto& [name, member] : written) {
    const ValuePtr read = inner->Member(name.c_str());
    CHECK(read != nullptr && read->kind == member->kind);
    switch (member->kind) {
      case ValueKind::String: CHECK(read->string_value == member->string_value); break;
      case ValueKind::Bool: CHECK(read->bool_value == member->bool_value); break;
      default: {
        std::uint64_t u64 = 0;
        if (const auto expected = plain_u64(member->number_text)) {
          CHECK(inner->GetU64(name.c_str(), u64) && u64 == *expected);
        } else {
          CHECK(read->number_value == member->number_value);
        }
      }
    }
  }
}

void check_string(const std::string& bytes) {
  const std::string quoted = "\"" + json::escapeString(bytes) + "\"";
  CHECK(std::ranges::none_of(quoted, [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
  const ValuePtr again = json::parse(quoted.data(), quoted.size());
  CHECK(again != nullptr && again->kind == ValueKind::String && again->string_value == bytes);
  // As UTF-16 (invalid parts as U+FFFD), its units and its UTF-8 agree with the conversions.
  const std::u16string wide = toWide(bytes);
  json::ObjectWriter writer;
  writer.Begin();
  writer.AddWideString("w", wide);
  writer.AddUtf16Array("u", wide);
  writer.End();
  const ValuePtr written = json::parse(writer.text().data(), writer.text().size());
  CHECK(written != nullptr);
  std::string utf8;
  CHECK(written->GetString("w", utf8) && utf8 == toUtf8(wide));
  const ValuePtr units = written->Member("u");
  CHECK(units != nullptr && units->items.size() == wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) CHECK(units->items[i]->number_value == wide[i]);
}

void check_value(const json::Value& value, int depth) {
  CHECK(depth <= 32);
  switch (value.kind) {
    case ValueKind::Number: check_number(value); break;
    case ValueKind::String: check_string(value.string_value); break;
    case ValueKind::Array:
      for (const ValuePtr& item : value.items) {
        CHECK(item != nullptr);
        check_value(*item, depth + 1);
      }
      break;
    case ValueKind::Object: {
      const std::string* previous = nullptr;
      std::size_t checked = 0;
      for (const auto& [name, member] : value.members) {
        CHECK(member != nullptr);
        if (previous) CHECK(bytes_less(*previous, name));
        previous = &name;
        if (checked++ < kMembersChecked && name.find('\0') == std::string::npos) check_getters(value, name, *member);
        check_value(*member, depth + 1);
      }
      check_round_trip(value);
      break;
    }
    case ValueKind::Null:
    case ValueKind::Bool: break;
  }
  // Not an object: no members to be had.
  if (value.kind != ValueKind::Object) {
    CHECK(value.Member("") == nullptr);
    std::string out = "same";
    CHECK(!value.GetString("", out) && out == "same");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = tavn::fuzz::as_text(data, size);
  const ValuePtr root = json::parse(text.data(), text.size());
  if (!root) return 0;
  check_value(*root, 1);
  // Whatever follows the first value is never read.
  const std::string followed = std::string(text) + "\x01 ]}";
  const ValuePtr again = json::parse(followed.data(), followed.size());
  CHECK(again != nullptr && again->kind == root->kind);
  return 0;
}
