// SPDX-License-Identifier: Apache-2.0
#pragma once
// What tests that drive an input channel read from its answers: the key responses one answer
// holds, and the UTF-16 units a host reads back for a commit, as the JSON its request carries.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ipc/messages.h"

namespace tavn::testdata {

// One KeyResponse, or a KeyBatch's in order; none for any other answer.
inline std::vector<response::KeyResponse> key_responses(const Response& response) {
  if (const auto* key = std::get_if<response::KeyResponse>(&response)) return {*key};
  std::vector<response::KeyResponse> out;
  if (const auto* batch = std::get_if<response::KeyBatch>(&response)) {
    for (const Response& part : batch->responses) {
      for (auto& key : key_responses(part)) out.push_back(std::move(key));
    }
  }
  return out;
}

inline std::u16string utf16_of(std::string_view text) { return utf16_units_next(text); }

// The units as a JSON array of numbers.
inline std::string units_json(std::u16string_view units) {
  std::vector<unsigned> numbers(units.begin(), units.end());
  return fmt::format("[{}]", fmt::join(numbers, ","));
}

}  // namespace tavn::testdata
