// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one reader of requests and writer of every message of the set: values by type, records and
// tagged objects by their field lists (message_fields.h). Replies have their own reader
// (reply_decoders.h) over the same lists.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/json/json.h"
#include "ipc/append_in_place.h"
#include "ipc/message_codecs.h"
#include "ipc/message_fields.h"

namespace tavn::message_io {

// What went wrong with a value, or nothing when it was read.
using ReadError = std::optional<std::string>;

// A name or text quoted for a failure description: escaped, and cut after 64 bytes so that a
// huge member cannot swell the log line.
std::string quote_for_log(std::string_view text);

// Where the text opens its 128th level of arrays and objects, the message itself being the first;
// nothing when it nests less deep (or is no JSON the scan can step through).
std::optional<std::size_t> nesting_too_deep_at(std::string_view payload);

// Parses a frame's payload into one value, with the message set's nesting limit.
Result<JsonValue> parse_payload(std::string_view payload);

ReadError read_value(const JsonValue& value, std::uint16_t& out);
ReadError read_value(const JsonValue& value, std::uint32_t& out);
ReadError read_value(const JsonValue& value, std::int32_t& out);
ReadError read_value(const JsonValue& value, std::uint64_t& out);
ReadError read_value(const JsonValue& value, bool& out);
ReadError read_value(const JsonValue& value, double& out);
ReadError read_value(const JsonValue& value, std::string& out);
ReadError read_value(const JsonValue& value, std::filesystem::path& out);
ReadError read_value(const JsonValue& value, Role& out);
ReadError read_value(const JsonValue& value, CandidateActionKind& out);
ReadError read_value(const JsonValue& value, InputTool& out);
ReadError read_value(const JsonValue& value, CommitTarget& out);
ReadError read_value(const JsonValue& value, AppliedCommit& out);
ReadError read_value(const JsonValue& value, ControlAction& out);

template <class T>
ReadError read_value(const JsonValue& value, std::optional<T>& out);
template <class T>
ReadError read_value(const JsonValue& value, std::vector<T>& out);

template <class T>
ReadError read_value(const JsonValue& value, std::optional<T>& out) {
  if (value.is_null()) {
    out.reset();
    return std::nullopt;
  }
  T inner{};
  if (ReadError error = read_value(value, inner)) return error;
  out = std::move(inner);
  return std::nullopt;
}

// Reads a NumberArray's text as 16-bit units: false, leaving `out` unspecified, when any number
// is not plain digits up to 65535, so that the element-by-element reader names the fault.
bool read_u16_list(std::string_view numbers, std::vector<std::uint16_t>& out);

template <class T>
ReadError read_items(const std::vector<JsonValue>& items, std::vector<T>& out) {
  out.clear();
  out.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    T item{};
    if (ReadError error = read_value(items[i], item)) {
      return "element " + std::to_string(i) + ": " + *error;
    }
    out.push_back(std::move(item));
  }
  return std::nullopt;
}

template <class T>
ReadError read_value(const JsonValue& value, std::vector<T>& out) {
  if (value.is_number_array()) {
    if constexpr (std::is_same_v<T, std::uint16_t>) {
      if (read_u16_list(value.text, out)) return std::nullopt;
    }
    // Lists of other values, and faults, read as the numbers they are: what refuses a number
    // refuses them, with the same description.
    return read_items(value.number_array_items(), out);
  }
  if (!value.is_array()) return "expected an array";
  return read_items(value.items, out);
}

// The field names of S in declaration order, gathered once.
template <class S>
struct FieldNames {
  std::array<std::string_view, 32> names{};
  std::uint32_t count = 0;
};

template <class S>
const FieldNames<S>& field_names() {
  static const FieldNames<S> table = [] {
    FieldNames<S> gathered;
    S sample{};
    auto note = [&](std::string_view name, auto&, auto) {
      if (gathered.count >= gathered.names.size()) std::abort();  // more than 32 fields need a wider mask
      gathered.names[gathered.count++] = name;
    };
    message_fields::visit_fields(sample, note);
    return gathered;
  }();
  return table;
}

// Fills the fields of `out` from the members of an object, skipping the tag member (when `tag`
// is not empty) and every member that names no field; a field set twice or a required field
// left unset fails.
template <class S>
ReadError read_fields(const JsonValue& object, std::string_view tag, S& out) {
  const FieldNames<S>& fields = field_names<S>();
  std::uint32_t seen = 0;  // bit i: field i was set
  std::uint32_t next = 0;  // writers send the fields in order: the name after the last is tried first
  for (const JsonMember& member : object.members) {
    if (!tag.empty() && member.key == tag) continue;
    std::uint32_t found = fields.count;
    for (std::uint32_t k = 0; k < fields.count; ++k) {
      const std::uint32_t i = next + k < fields.count ? next + k : next + k - fields.count;
      if (fields.names[i] == member.key) {
        found = i;
        break;
      }
    }
    if (found == fields.count) continue;
    next = found + 1;
    const std::uint32_t bit = std::uint32_t{1} << found;
    if (seen & bit) return "duplicate field " + quote_for_log(fields.names[found]);
    seen |= bit;
    std::uint32_t index = 0;
    ReadError error;
    auto read = [&](std::string_view name, auto& field, auto) {
      if (index++ != found) return;
      if (ReadError failure = read_value(member.value, field)) error = "field " + quote_for_log(name) + ": " + *failure;
    };
    message_fields::visit_fields(out, read);
    if (error) return error;
  }
  std::uint32_t index = 0;
  ReadError missing;
  auto check = [&](std::string_view name, auto&, auto rule) {
    const std::uint32_t bit = std::uint32_t{1} << index++;
    if constexpr (std::is_same_v<decltype(rule), message_fields::Required>) {
      if (!missing && !(seen & bit)) missing = "missing field " + quote_for_log(name);
    }
  };
  message_fields::visit_fields(out, check);
  return missing;
}

template <class S>
ReadError read_record(const JsonValue& value, S& out) {
  if (!value.is_object()) return "expected an object";
  return read_fields(value, {}, out);
}

std::string name_list(const std::string_view* names, std::size_t count);

template <class U, std::size_t I>
ReadError read_alternative(const JsonValue& object, U& out) {
  using Alternative = std::variant_alternative_t<I, typename U::Base>;
  Alternative alternative{};
  if (ReadError error = read_fields(object, message_fields::UnionInfo<U>::tag, alternative)) return error;
  out.template emplace<I>(std::move(alternative));
  return std::nullopt;
}

template <class U, std::size_t... I>
ReadError read_alternative_at(std::size_t index, const JsonValue& object, U& out, std::index_sequence<I...>) {
  ReadError error;
  ((index == I ? (void)(error = read_alternative<U, I>(object, out)) : (void)0), ...);
  return error;
}

// A tagged object: the tag may stand anywhere, once, naming an alternative exactly.
template <class U>
ReadError read_union(const JsonValue& value, U& out) {
  using Info = message_fields::UnionInfo<U>;
  const std::string tag_text = "\"" + std::string(Info::tag) + "\"";
  if (!value.is_object()) return "expected an object";
  std::optional<std::size_t> index;
  for (const JsonMember& member : value.members) {
    if (member.key != Info::tag) continue;
    if (index) return "duplicate " + tag_text;
    if (!member.value.is_string()) return tag_text + " is not a string";
    for (std::size_t i = 0; i < Info::names.size(); ++i) {
      if (Info::names[i] == member.value.text) index = i;
    }
    if (!index) {
      return "unknown alternative " + quote_for_log(member.value.text) + " in " + tag_text + "; expected one of " +
             name_list(Info::names.data(), Info::names.size());
    }
  }
  if (!index) return "missing " + tag_text;
  if (ReadError error = read_alternative_at(*index, value, out, std::make_index_sequence<Info::names.size()>{})) {
    return std::string(Info::names[*index]) + ": " + *error;
  }
  return std::nullopt;
}

// Appends values, records and tagged objects. Only a path can fail to be written.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  bool failed() const { return failed_; }

  void value(std::uint16_t v);
  void value(std::uint32_t v);
  void value(std::int32_t v);
  void value(std::uint64_t v);
  void value(bool v);
  void value(double v);
  void value(const std::string& v);
  void value(const std::filesystem::path& v);
  void value(Role v);
  void value(CandidateActionKind v);
  void value(InputTool v);
  void value(const CommitTarget& v) { record(v); }
  void value(const AppliedCommit& v) { record(v); }
  void value(const HostKey& v) { record(v); }
  void value(const Cand& v) { record(v); }
  void value(const PreservedKey& v) { record(v); }
  void value(const ServiceStatus& v) { record(v); }
  void value(OfflineState v);
  void value(OcrAvailability v);
  void value(const DownloadProgress& v) { record(v); }
  void value(const LangStatus& v) { record(v); }
  void value(const OfflineSnapshot& v) { record(v); }
  void value(const ControlAction& v) { tagged(v); }
  void value(const ServerEvent& v) { tagged(v); }
  void value(const Response& v) { tagged(v); }

  template <class T>
  void value(const std::optional<T>& v) {
    if (v) {
      value(*v);
    } else {
      out_ += "null";
    }
  }

  template <class T>
  void value(const std::vector<T>& list) {
    out_ += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) out_ += ',';
      value(list[i]);
    }
    out_ += ']';
  }

  template <class S>
  void record(const S& r) {
    out_ += '{';
    bool first = true;
    fields(r, first);
    out_ += '}';
  }

  template <class U>
  void tagged(const U& u) {
    using Info = message_fields::UnionInfo<U>;
    const std::string_view name = Info::names[u.index()];
    append_in_place(out_, Info::tag.size() + name.size() + 7, [&](char* at) {  // {"t":"Name"
      *at++ = '{';
      *at++ = '"';
      std::memcpy(at, Info::tag.data(), Info::tag.size());
      at += Info::tag.size();
      std::memcpy(at, "\":\"", 3);
      at += 3;
      std::memcpy(at, name.data(), name.size());
      at += name.size();
      *at++ = '"';
      return at;
    });
    bool first = false;
    std::visit([&](const auto& alternative) { fields(alternative, first); }, static_cast<const typename U::Base&>(u));
    out_ += '}';
  }

 private:
  template <class S>
  void fields(const S& s, bool& first) {
    auto write = [&](std::string_view name, const auto& field, auto rule) {
      using Rule = decltype(rule);
      using T = std::remove_cvref_t<decltype(field)>;
      if constexpr (std::is_same_v<Rule, message_fields::OmitDefault>) {
        if (field == T{}) return;
      } else if constexpr (std::is_same_v<Rule, message_fields::OmitNothing>) {
        if (!field.has_value()) return;
      }
      member_name(name, first);
      first = false;
      value(field);
    };
    message_fields::visit_fields(s, write);
  }

  // ,"name": in one step: the writer's hottest few bytes.
  void member_name(std::string_view name, bool first) {
    append_in_place(out_, name.size() + 4, [&](char* at) {
      if (!first) *at++ = ',';
      *at++ = '"';
      std::memcpy(at, name.data(), name.size());
      at += name.size();
      *at++ = '"';
      *at++ = ':';
      return at;
    });
  }

  std::string& out_;
  bool failed_ = false;
};

}  // namespace tavn::message_io
