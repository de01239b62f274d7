#pragma once
// Builds UTF-8 test texts from code points, and shows texts as code points when a test fails.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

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

}  // namespace tavn::testdata
