// SPDX-License-Identifier: Apache-2.0
#include "contract/contract_json.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "ime_core/base/f64_text.h"
#include "ime_core/json/json_build.h"
#include "ime_core/json/json_write.h"

namespace tavn {

namespace {

// Builds JSON values, writes them in one fixed form and compares two of them down to the first
// difference. The compact and the indented writer share write_value, which sorts object keys.
// compare_contract_value walks arrays and objects side by side and extends the path as it goes;
// the path selects the tolerance for a number and names the place in the message. Numbers are
// handled as text, and number_kind tells integers from floating point by that text.
// compare_scenario_result checks both receipts first, then everything else without them.
enum class NumberKind { NonNegativeInteger, NegativeInteger, FloatingPoint };

// The kind is read from the text as written: a fraction or an exponent makes it floating point,
// so 5.0 and 5 never count as the same kind.
NumberKind number_kind(const std::string& text) {
  if (text.find_first_of(".eE") != std::string::npos) return NumberKind::FloatingPoint;
  // By the sign alone, -0 is a negative integer and so differs in kind from 0; an empty text falls
  // to the non-negative kind.
  return !text.empty() && text.front() == '-' ? NumberKind::NegativeInteger : NumberKind::NonNegativeInteger;
}

// A number without a double value becomes NaN, which equals nothing, not even itself, so comparing
// it fails instead of passing by accident.
double number_value(const JsonValue& number) { return number.as_binary64().value_or(std::nan("")); }

JsonValue number_with_text(std::string text) { return json_number_text(std::move(text)); }

// Members in ascending byte order of their keys; std::string compares bytes unsigned.
std::vector<const JsonMember*> sorted_members(const JsonValue& object) {
  // The pointers lead into the object's own members, so the result is usable only while the object
  // lives and its members are not changed.
  std::vector<const JsonMember*> members;
  members.reserve(object.members.size());
  for (const JsonMember& member : object.members) members.push_back(&member);
  // Stable, so members with the same key keep the order they had in the object.
  std::stable_sort(members.begin(), members.end(),
                   [](const JsonMember* a, const JsonMember* b) { return a->key < b->key; });
  return members;
}

void write_value(std::string& out, const JsonValue& value, int indent_step, int depth);

void write_newline(std::string& out, int indent_step, int depth) {
  // A step of zero is the compact form, where no line break is written at all.
  if (indent_step == 0) return;
  out += '\n';
  // With a step of 2 at depth 3 the line starts with 6 spaces.
  out.append(static_cast<std::size_t>(indent_step * depth), ' ');
}

void write_items(std::string& out, const std::vector<JsonValue>& items, int indent_step, int depth) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    write_newline(out, indent_step, depth + 1);
    write_value(out, items[i], indent_step, depth + 1);
  }
  // The closing bracket returns to the depth of the opening one; an empty array stays [] on one
  // line.
  if (!items.empty()) write_newline(out, indent_step, depth);
  out += ']';
}

void write_value(std::string& out, const JsonValue& value, int indent_step, int depth) {
  switch (value.kind) {
    case JsonValue::Kind::Null: out += "null"; return;
    case JsonValue::Kind::Bool: out += value.boolean ? "true" : "false"; return;
    // The text goes out as it was stored, so no digits are lost through a double.
    case JsonValue::Kind::Number: out += value.text; return;
    case JsonValue::Kind::String: append_json_string(out, value.text); return;
    case JsonValue::Kind::Array: write_items(out, value.items, indent_step, depth); return;
    // Expanded to ordinary items first, so both array kinds read the same in the output.
    case JsonValue::Kind::NumberArray: write_items(out, value.number_array_items(), indent_step, depth); return;
    case JsonValue::Kind::Object: {
      out += '{';
      const auto members = sorted_members(value);
      for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) out += ',';
        write_newline(out, indent_step, depth + 1);
        append_json_string(out, members[i]->key);
        out += indent_step == 0 ? ":" : ": ";
        write_value(out, members[i]->value, indent_step, depth + 1);
      }
      if (!members.empty()) write_newline(out, indent_step, depth);
      out += '}';
      return;
    }
  }
}

// Exact equality of two values that are not both arrays of one length nor both objects of one
// member count: those are compared member by member before ever getting here, so containers
// reaching this point always differ.
bool scalars_equal(const JsonValue& a, const JsonValue& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case JsonValue::Kind::Null: return true;
    case JsonValue::Kind::Bool: return a.boolean == b.boolean;
    case JsonValue::Kind::String: return a.text == b.text;
    case JsonValue::Kind::Number: {
      const NumberKind kind = number_kind(a.text);
      if (kind != number_kind(b.text)) return false;
      // Integers are written without leading zeros, so equal values have equal texts, also
      // beyond what a double holds exactly.
      if (kind != NumberKind::FloatingPoint) return a.text == b.text;
      // Floating point goes by value, not by text: 1.50 and 1.5 are equal here.
      return number_value(a) == number_value(b);
    }
    default: return false;
  }
}

std::string mismatch(std::string_view path, const JsonValue& actual, const JsonValue& expected) {
  std::string message(path);
  message += " 不一致：actual=";
  message += contract_json_compact(actual);
  message += " expected=";
  message += contract_json_compact(expected);
  return message;
}

// The tolerance for a number at this path, or none when numbers there compare exactly.
enum class Tolerance { None, Absolute, Relative };

// The end of the path decides. A path ending in .metadata[2].mantissa is relative, one ending in
// .s is absolute, and a .mantissa with no .metadata[ before it compares exactly.
Tolerance tolerance_at(std::string_view path) {
  if (path.size() >= 2 && path.ends_with(".s")) return Tolerance::Absolute;
  if (path.find(".metadata[") != std::string_view::npos && path.size() >= 9 && path.ends_with(".mantissa")) {
    return Tolerance::Relative;
  }
  return Tolerance::None;
}

// The result refers either to the value's own items or to expanded, so both must outlive its use.
// The caller passes a separate vector for each side.
const std::vector<JsonValue>& array_items(const JsonValue& value, std::vector<JsonValue>& expanded) {
  if (!value.is_number_array()) return value.items;
  expanded = value.number_array_items();
  return expanded;
}

bool is_any_array(const JsonValue& value) { return value.is_array() || value.is_number_array(); }

JsonValue without_receipt(const JsonValue& object) {
  JsonValue copy = contract_object({});
  for (const JsonMember& member : object.members) {
    // Only the top level is filtered; a receipt nested deeper stays and is compared.
    if (member.key != "receipt") copy.members.push_back(member);
  }
  return copy;
}

// A missing receipt becomes null, which then fails against the expected object rather than being
// passed over.
JsonValue receipt_or_null(const JsonValue& scenario) {
  const JsonValue* receipt = scenario.find("receipt");
  return receipt ? *receipt : contract_null();
}

}  // namespace

JsonValue contract_object(std::vector<JsonMember> members) { return json_object(std::move(members)); }

JsonValue contract_string(std::string text) { return json_string(std::move(text)); }

JsonValue contract_u64(std::uint64_t value) { return number_with_text(std::to_string(value)); }

JsonValue contract_i64(std::int64_t value) { return number_with_text(std::to_string(value)); }

JsonValue contract_f64(double value) {
  // JSON has no way to write NaN or an infinity, so they become null.
  if (!std::isfinite(value)) return contract_null();
  return number_with_text(f64_text_with_point(value));
}

JsonValue contract_bool(bool value) { return json_bool(value); }

JsonValue contract_null() { return JsonValue{}; }

JsonValue contract_array(std::vector<JsonValue> items) {
  JsonValue value;
  // A default JsonValue is null, so without the kind the items would be there but write_value
  // would print null.
  value.kind = JsonValue::Kind::Array;
  value.items = std::move(items);
  return value;
}

std::string contract_json_compact(const JsonValue& value) {
  std::string out;
  write_value(out, value, 0, 0);
  return out;
}

std::string contract_json_indented(const JsonValue& value) {
  std::string out;
  write_value(out, value, 2, 0);
  return out;
}

Result<std::uint32_t> contract_integer_field(const JsonValue& object, std::string_view key) {
  const JsonValue* member = object.find(key);
  // The kind is checked on the text, so 5.0 is refused although its value is whole, and so is -1.
  if (member && member->is_number() && number_kind(member->text) == NumberKind::NonNegativeInteger) {
    const auto value = member->as_u64();
    // 4294967295 is the largest value accepted; 4294967296 would not survive the cast and is
    // refused.
    if (value && *value < (std::uint64_t{1} << 32)) return static_cast<std::uint32_t>(*value);
  }
  return fail("非法整数 " + std::string(key));
}

Result<std::string> contract_string_field(const JsonValue& object, std::string_view key) {
  const JsonValue* member = object.find(key);
  // An empty string counts as present.
  if (member && member->is_string()) return member->text;
  return fail("缺少字符串字段 " + std::string(key));
}

std::optional<std::string> compare_contract_value(const JsonValue& actual, const JsonValue& expected,
                                                  std::string_view path) {
  // A plain array and a number array may meet here; they are compared by their items, not by how
  // they are stored.
  if (is_any_array(actual) && is_any_array(expected)) {
    std::vector<JsonValue> actual_expanded;
    std::vector<JsonValue> expected_expanded;
    const auto& a = array_items(actual, actual_expanded);
    const auto& e = array_items(expected, expected_expanded);
    // Arrays of different lengths fall through to the end, where the message shows both in full.
    if (a.size() == e.size()) {
      for (std::size_t i = 0; i < a.size(); ++i) {
        std::string item_path(path);
        item_path += '[';
        item_path += std::to_string(i);
        item_path += ']';
        // The first difference ends the walk. The path grows with each step, so item 2 of
        // prefix.rows is reported as prefix.rows[2].
        if (auto failure = compare_contract_value(a[i], e[i], item_path)) return failure;
      }
      return std::nullopt;
    }
  }
  if (actual.is_object() && expected.is_object() && actual.members.size() == expected.members.size()) {
    // Going through the keys in sorted order makes the reported difference independent of the
    // member order. With distinct keys, equal counts and every actual key found in expected mean
    // that both sides have the same keys.
    for (const JsonMember* member : sorted_members(actual)) {
      std::string member_path(path);
      member_path += '.';
      member_path += member->key;
      const JsonValue* other = expected.find(member->key);
      if (!other) return member_path + " 字段不一致";
      if (auto failure = compare_contract_value(member->value, *other, member_path)) return failure;
    }
    return std::nullopt;
  }
  if (actual.is_number() && expected.is_number()) {
    const Tolerance tolerance = tolerance_at(path);
    // Under a tolerance the number kind is not compared, so 5 and 5.0 match here although they
    // differ elsewhere.
    if (tolerance != Tolerance::None) {
      const double a = number_value(actual);
      const double e = number_value(expected);
      // The absolute limit is fixed, the relative one grows with the larger magnitude: around 2e12
      // it is about 2, so a difference of 1 passes and one of 3 does not.
      const double limit = tolerance == Tolerance::Absolute ? 1e-12 : std::max(std::fabs(a), std::fabs(e)) * 1e-12;
      if (a == e || std::fabs(a - e) <= limit) return std::nullopt;
      return mismatch(path, actual, expected);
    }
  }
  if (scalars_equal(actual, expected)) return std::nullopt;
  return mismatch(path, actual, expected);
}

std::optional<std::string> compare_scenario_result(const JsonValue& produced, const JsonValue& reference,
                                                   std::string_view prefix) {
  // A passed acceptance with the model folder flushed reports outcome 1, in the reference and in
  // the run alike.
  const JsonValue receipt_rule = contract_object({{"error_code", contract_u64(0)}, {"outcome", contract_u64(1)}});
  const JsonValue reference_receipt = reference.is_object() ? receipt_or_null(reference) : contract_null();
  // The receipt must match the rule in full: a further member fails by the count, and 1.0 in place
  // of 1 fails by the number kind. The reference goes first, under its own path, so a bad
  // reference is not reported as a bad run.
  if (auto failure = compare_contract_value(reference_receipt, receipt_rule, std::string(prefix) + ".referenceReceipt")) {
    return failure;
  }
  const JsonValue produced_receipt = produced.is_object() ? receipt_or_null(produced) : contract_null();
  if (auto failure = compare_contract_value(produced_receipt, receipt_rule, std::string(prefix) + ".receipt")) {
    return failure;
  }
  if (!produced.is_object()) return "场景结果需为对象";
  if (!reference.is_object()) return "参考场景需为对象";
  // Both receipts are taken out, so the member counts compared here cover only the remaining
  // fields.
  return compare_contract_value(without_receipt(produced), without_receipt(reference), prefix);
}

}  // namespace tavn
