// SPDX-License-Identifier: Apache-2.0
#include "shell/form_checks.h"

#include <algorithm>

#include "ime_core/base/utf8.h"

namespace tavn::settings_shell {
namespace {

bool all_ascii_digits(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool is_six_digit_code(std::string_view text) {
  const std::string_view code = trim_unicode_white_space(text);
  return code.size() == 6 && all_ascii_digits(code);
}

bool is_phone_number(std::string_view text) {
  const std::string_view number = trim_unicode_white_space(text);
  return number.size() == 11 && number.front() == '1' && all_ascii_digits(number);
}

}  // namespace tavn::settings_shell
