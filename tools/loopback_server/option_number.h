// SPDX-License-Identifier: Apache-2.0
#pragma once
// A command-line option's number: the whole text must be a decimal that fits.
#include <charconv>
#include <string_view>
#include <system_error>

namespace tavn::testdata {

template <typename Number>
bool read_option_number(std::string_view text, Number& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace tavn::testdata
