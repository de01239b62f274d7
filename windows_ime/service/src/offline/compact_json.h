// SPDX-License-Identifier: Apache-2.0
#pragma once
// The members of the word-pack records' compact JSON (manifest.json and the snapshot): a key, and
// a text or a number followed by the comma the next member needs; the writer of the record turns
// its last comma into the closing brace.
#include <fmt/format.h>

#include <iterator>
#include <string>
#include <string_view>

#include "ime_core/json/json_write.h"

namespace tavn {

inline void append_json_key(std::string& out, std::string_view key) {
  append_json_string(out, key);
  out.push_back(':');
}

inline void append_text_member(std::string& out, std::string_view key, std::string_view text) {
  append_json_key(out, key);
  append_json_string(out, text);
  out.push_back(',');
}

inline void append_number_member(std::string& out, std::string_view key, auto number) {
  append_json_key(out, key);
  fmt::format_to(std::back_inserter(out), "{},", number);
}

}  // namespace tavn
