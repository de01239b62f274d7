#pragma once
// The model file's own strict JSON reader: objects, strings, numbers, booleans and null; no
// arrays; duplicate keys, non-finite numbers and bad escapes refused. Built without recursion,
// so deep nesting cannot exhaust the stack.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavn {

struct ModelJsonMember;

struct ModelJsonValue {
  enum class Kind { Number, Boolean, String, Object, Null };

  Kind kind = Kind::Null;
  double number = 0.0;   // Number: always finite
  bool boolean = false;  // Boolean
  std::string text;      // String: UTF-8, may hold U+0000
  std::vector<ModelJsonMember> members;  // Object: in file order, keys unique

  ModelJsonValue() = default;
  ModelJsonValue(const ModelJsonValue&) = default;
  ModelJsonValue(ModelJsonValue&&) noexcept = default;
  ModelJsonValue& operator=(const ModelJsonValue&) = default;
  ModelJsonValue& operator=(ModelJsonValue&&) noexcept = default;
  // Frees nested objects from a work list, not by recursion, so depth cannot exhaust the stack.
  ~ModelJsonValue();

  bool is_object() const { return kind == Kind::Object; }
  bool is_string() const { return kind == Kind::String; }
  bool is_number() const { return kind == Kind::Number; }
  bool is_null() const { return kind == Kind::Null; }

  // The member's value, or nullptr.
  const ModelJsonValue* find(std::string_view key) const;
  ModelJsonValue* find(std::string_view key);
};

struct ModelJsonMember {
  std::string key;
  ModelJsonValue value;
};

// nullopt for every refused text; the reader reports no detail.
std::optional<ModelJsonValue> parse_model_json_value(std::string_view text);

}  // namespace tavn
