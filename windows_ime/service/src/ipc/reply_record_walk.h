// SPDX-License-Identifier: Apache-2.0
#pragma once
// How the reply reader reads a record, over the message set's field lists (message_fields.h):
// from an object by member name, or from an array by position in declaration order. What an
// absent field becomes follows the field's rule: required, its type's empty value, or nothing;
// a field written as null while nothing must still be held by an array. Included by the reply
// reader's own sources only.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "ime_core/base/result.h"
#include "ime_core/json/json.h"
#include "ipc/message_fields.h"
#include "ipc/message_io.h"
#include "ipc/reply_fields.h"
#include "ipc/reply_words.h"

namespace tavn::reply {

// A record as fault texts name it: "struct Cand", "struct variant Response::Error".
struct RecordTitle {
  std::string_view owner;  // the tagged message a variant belongs to; empty for a plain record
  std::string_view name;
  std::string text() const;
};

// The content of a tagged message, seen in place in the buffered message: the members other than
// the tag, or the elements after the first.
struct ReplyContent {
  JsonValue& message;  // an object or an array
  std::string_view tag;
};

// What an absent field becomes: a fault, or its type's empty value (nothing for an optional).
enum class Absent { required, empty, empty_unless_positional };

template <class Rule>
constexpr Absent absent_rule() {
  if constexpr (std::is_same_v<Rule, message_fields::Required>) return Absent::required;
  if constexpr (std::is_same_v<Rule, message_fields::NullNothingHeld>) return Absent::empty_unless_positional;
  return Absent::empty;
}

template <class S>
Fault read_members(std::vector<JsonMember>& members, std::string_view tag, S& out) {
  const message_io::FieldNames<S>& fields = message_io::field_names<S>();
  std::uint32_t seen = 0;  // bit i: field i was set
  for (JsonMember& member : members) {
    if (!tag.empty() && member.key == tag) continue;
    std::uint32_t found = fields.count;
    for (std::uint32_t i = 0; i < fields.count; ++i) {
      if (fields.names[i] == member.key) {
        found = i;
        break;
      }
    }
    if (found == fields.count) continue;  // a member the record does not have is dropped unread
    const std::uint32_t bit = std::uint32_t{1} << found;
    if (seen & bit) return duplicate_field(fields.names[found]);
    seen |= bit;
    std::uint32_t index = 0;
    Fault fault;
    auto read_found = [&](std::string_view, auto& field, auto) {
      if (index++ == found) fault = read(member.value, field);
    };
    message_fields::visit_fields(out, read_found);
    if (fault) return fault;
  }
  std::uint32_t index = 0;
  Fault missing;
  auto settle = [&](std::string_view name, auto& field, auto rule) {
    const std::uint32_t bit = std::uint32_t{1} << index++;
    if (missing || (seen & bit)) return;
    constexpr Absent absent = absent_rule<decltype(rule)>();
    if constexpr (absent == Absent::required) {
      missing = missing_field(name);
    } else {
      field = std::remove_cvref_t<decltype(field)>{};
    }
  };
  message_fields::visit_fields(out, settle);
  return missing;
}

template <class S>
Fault read_items(std::span<JsonValue> items, const RecordTitle& title, S& out) {
  const std::uint32_t count = message_io::field_names<S>().count;
  std::size_t index = 0;
  Fault fault;
  auto read_next = [&](std::string_view, auto& field, auto rule) {
    if (fault) return;
    const std::size_t at = index++;
    if (at < items.size()) {
      fault = read(items[at], field);
      return;
    }
    constexpr Absent absent = absent_rule<decltype(rule)>();
    if constexpr (absent != Absent::empty) {
      fault = invalid_length(at, with_elements(title.text(), count));
    } else {
      field = std::remove_cvref_t<decltype(field)>{};
    }
  };
  message_fields::visit_fields(out, read_next);
  if (fault) return fault;
  if (items.size() > count) return invalid_length(items.size(), elements_in_sequence(count));
  return std::nullopt;
}

template <class S>
Fault read_content(ReplyContent content, const RecordTitle& title, S& out) {
  if (content.message.is_object()) return read_members(content.message.members, content.tag, out);
  return read_items(std::span<JsonValue>(content.message.items).subspan(1), title, out);
}

template <class S>
Fault read_record(JsonValue& value, const RecordTitle& title, S& out) {
  if (value.is_object()) return read_members(value.members, {}, out);
  if (value.is_array()) return read_items(std::span<JsonValue>(value.items), title, out);
  return json_invalid_type(value, title.text());
}

// A tagged message as its faults name it.
struct TaggedWords {
  std::string_view owner;  // "Response": "internally tagged enum Response", "Response::Error"
  std::string_view tag;
  std::span<const std::string_view> names;
};

template <class U>
constexpr std::string_view kTaggedOwner = "";
template <>
inline constexpr std::string_view kTaggedOwner<Response> = "Response";
template <>
inline constexpr std::string_view kTaggedOwner<ServerEvent> = "ServerEvent";

template <class U>
TaggedWords tagged_words() {
  using Info = message_fields::UnionInfo<U>;
  return TaggedWords{kTaggedOwner<U>, Info::tag, Info::names};
}

struct TagFault {
  std::string message;
  std::size_t last_read = 0;  // the offset of the last byte read when the fault was found
  // A second tag: the member whose key it is, as its key is where reading stopped.
  std::optional<std::size_t> repeated_member;
};

// The index of the variant a tagged message names. A message inside a reply may give the variant
// by its index as well as by its name; the reply's own tag must be a name.
std::expected<std::size_t, TagFault> find_variant(const JsonValue& message, const TaggedWords& words,
                                                  bool index_allowed);

template <class U, std::size_t I>
Fault read_alternative(ReplyContent content, U& out) {
  using Alternative = std::variant_alternative_t<I, typename U::Base>;
  Alternative alternative{};
  const RecordTitle title{kTaggedOwner<U>, message_fields::UnionInfo<U>::names[I]};
  if (Fault fault = read_content(content, title, alternative)) return fault;
  out.template emplace<I>(std::move(alternative));
  return std::nullopt;
}

template <class U, std::size_t... I>
Fault read_alternative_at(std::size_t index, ReplyContent content, U& out, std::index_sequence<I...>) {
  Fault fault;
  ((index == I ? (void)(fault = read_alternative<U, I>(content, out)) : (void)0), ...);
  return fault;
}

// A tagged message inside a reply: its faults carry no position.
template <class U>
Fault read_tagged(JsonValue& value, U& out) {
  const TaggedWords words = tagged_words<U>();
  const std::expected<std::size_t, TagFault> index = find_variant(value, words, true);
  if (!index) return index.error().message;
  return read_alternative_at(*index, ReplyContent{value, words.tag}, out,
                             std::make_index_sequence<std::variant_size_v<typename U::Base>>{});
}

}  // namespace tavn::reply

namespace tavn::reply {

// One decoder's result from the field reader of its type.
template <class T>
Result<T> decode_as(JsonValue& value) {
  T out{};
  if (Fault fault = read(value, out)) return std::unexpected(std::move(*fault));
  return out;
}

}  // namespace tavn::reply
