// SPDX-License-Identifier: Apache-2.0
#include "ipc/reply_record_walk.h"

namespace tavn::reply {

std::string RecordTitle::text() const {
  if (owner.empty()) return "struct " + std::string(name);
  return "struct variant " + std::string(owner) + "::" + std::string(name);
}

namespace {

std::expected<std::size_t, TagFault> fault_at(std::string message, const JsonValue& read) {
  return std::unexpected(TagFault{std::move(message), read.end - 1, std::nullopt});
}

// The variant the tag's value names.
std::expected<std::size_t, TagFault> variant_of(const JsonValue& tag, const TaggedWords& words, bool index_allowed) {
  if (tag.is_string()) {
    for (std::size_t i = 0; i < words.names.size(); ++i) {
      if (words.names[i] == tag.text) return i;
    }
    return fault_at(unknown_variant(tag.text, words.names), tag);
  }
  const JsonClassedNumber number = tag.is_number() ? classify_json_number(tag) : JsonClassedNumber{};
  if (index_allowed && number.number_class == JsonNumberClass::unsigned_integer) {
    const std::uint64_t index = number.unsigned_value;
    if (index < words.names.size()) return static_cast<std::size_t>(index);
    return fault_at(invalid_value(tag, "variant index 0 <= i < " + std::to_string(words.names.size())), tag);
  }
  return fault_at(json_invalid_type(tag, "variant identifier"), tag);
}

}  // namespace

std::expected<std::size_t, TagFault> find_variant(const JsonValue& message, const TaggedWords& words,
                                                  bool index_allowed) {
  if (message.is_array()) {
    if (message.items.empty()) return fault_at(missing_field(words.tag), message);
    return variant_of(message.items.front(), words, index_allowed);
  }
  if (!message.is_object()) {
    return fault_at(json_invalid_type(message, "internally tagged enum " + std::string(words.owner)), message);
  }
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < message.members.size(); ++i) {
    const JsonMember& member = message.members[i];
    if (member.key != words.tag) continue;
    if (found) return std::unexpected(TagFault{duplicate_field(words.tag), member.value.end - 1, i});
    const std::expected<std::size_t, TagFault> variant = variant_of(member.value, words, index_allowed);
    if (!variant) return variant;
    found = *variant;
  }
  if (!found) return fault_at(missing_field(words.tag), message);
  return *found;
}

}  // namespace tavn::reply
