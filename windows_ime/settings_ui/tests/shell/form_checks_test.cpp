// SPDX-License-Identifier: Apache-2.0
// The sign-in form's phone number and SMS code checks.
#include "shell/form_checks.h"

#include <gtest/gtest.h>

namespace tavn::settings_shell {
namespace {

// Runs is_phone_number and is_six_digit_code over tables of texts and expected answers. Blanks are
// ignored only at the two ends, the ideographic space U+3000 among them for phone numbers; one
// inside the text fails. Only ASCII digits count, so a full-width １ is refused.
TEST(FormChecks, PhoneNumbersAreElevenDigitsBeginningWithOneBlanksAside) {
  const std::pair<std::string_view, bool> cases[] = {
      {" 13800000000 ", true},   {"13800000000", true},  {"\t19912345678\n", true}, {"\u300013800000000", true},
      {"23800000000", false},    {"1380000000", false},  {"138000000000", false},   {"1380000000a", false},
      {"138 00000000", false},   {"", false},            {"   ", false},           {"１3800000000", false},
      {"+8613800000000", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(is_phone_number(text), expected) << '"' << text << '"';
}

// The first digit is free here, so 000000 passes, and the length is counted after the outer blanks
// are gone.
TEST(FormChecks, CodesAreSixDigitsBlanksAside) {
  const std::pair<std::string_view, bool> cases[] = {
      {" 123456 ", true}, {"000000", true},  {"12345a", false}, {"12345", false}, {"1234567", false},
      {"123 456", false}, {"", false},       {"１23456", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(is_six_digit_code(text), expected) << '"' << text << '"';
}

}  // namespace
}  // namespace tavn::settings_shell
