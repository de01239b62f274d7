// SPDX-License-Identifier: Apache-2.0
#pragma once
// Builds UTF-8 test texts from code points, and shows texts as code points when a test fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/menksoft/code_point_walk.h"

namespace tavn::testdata {

inline std::string utf8_of(std::u32string_view code_points) {
  std::string out;
  append_code_points(out, code_points);
  return out;
}

inline std::string utf8_of(std::initializer_list<char32_t> code_points) {
  return utf8_of(std::u32string_view(code_points.begin(), code_points.size()));
}

// "U+1820 U+180B" style, for readable failure messages.
inline std::string code_point_list(std::string_view text) {
  std::string out;
  for (char32_t c : decode_code_points(text)) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%sU+%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

// One conversion example: the input and the text it must become, as code points.
struct ConversionCase {
  std::u32string input;
  std::u32string expected;
};

// Checks each case through convert (UTF-8 in, UTF-8 out); failures show code points.
template <class Convert>
void expect_conversions(Convert&& convert, const std::vector<ConversionCase>& cases) {
  for (const ConversionCase& c : cases) {
    EXPECT_EQ(code_point_list(convert(utf8_of(c.input))), code_point_list(utf8_of(c.expected)))
        << "input " << code_point_list(utf8_of(c.input));
  }
}

}  // namespace tavn::testdata
