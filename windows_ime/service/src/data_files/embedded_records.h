// SPDX-License-Identifier: Apache-2.0
#pragma once
// The reader of JSON documents held whole in memory, those compiled into the program (skins,
// backdrops) and small data files (the translation history): records by member name, numbers as
// f32 or unsigned integers, faults that say where they were found, and the parse fault of a text
// that is no single JSON value.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/json/json.h"
#include "ime_core/json/json_record.h"

namespace tavn {

class EmbeddedRecordReader {
 public:
  explicit EmbeddedRecordReader(std::string_view text) : text_(text) {}

  template <std::size_t N>
  Result<void> record(const JsonValue& value, const JsonRecordField (&fields)[N], std::string_view name,
                      std::array<const JsonValue*, N>& out) const {
    if (auto read = read_json_record(value, fields, name, out); !read) {
      return std::unexpected(positioned(read.error().message, read.error().offset));
    }
    return {};
  }

  // A record whose members are all f32, in the order of its fields.
  template <std::size_t N>
  Result<std::array<float, N>> floats(const JsonValue& value, const JsonRecordField (&fields)[N],
                                      std::string_view name) const {
    std::array<const JsonValue*, N> f{};
    if (auto read = record(value, fields, name, f); !read) return std::unexpected(read.error());
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
      auto v = f32(*f[i]);
      if (!v) return std::unexpected(v.error());
      out[i] = *v;
    }
    return out;
  }

  // Any JSON number, at its nearest f32.
  Result<float> f32(const JsonValue& value) const;
  // An integer written without fraction or exponent, within the type.
  Result<std::uint8_t> u8(const JsonValue& value) const;
  Result<std::uint16_t> u16(const JsonValue& value) const;
  Result<std::uint32_t> u32(const JsonValue& value) const;
  Result<std::uint64_t> u64(const JsonValue& value) const;
  Result<std::string> string(const JsonValue& value) const;

  std::string positioned(std::string_view message, std::size_t offset) const;
  std::unexpected<std::string> fault(std::string_view message, const JsonValue& value) const {
    return std::unexpected(positioned(message, value.end));
  }

 private:
  // An integer written as such, at most max; type names it in the faults.
  Result<std::uint64_t> unsigned_up_to(const JsonValue& value, std::uint64_t max, std::string_view type) const;

  std::string_view text_;
};

// The reader's words for a text that is no JSON value, or one with more after it.
std::string embedded_parse_fault(const JsonError& error, std::string_view text);

}  // namespace tavn
