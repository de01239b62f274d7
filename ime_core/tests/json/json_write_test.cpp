// SPDX-License-Identifier: Apache-2.0
#include "ime_core/json/json_write.h"

#include <gtest/gtest.h>

#include <string>

#include "ime_core/json/json.h"

namespace tavn {
namespace {

// Each expected text below begins with this x, so a writer that cleared the output would fail
// every row.
std::string literal(std::string_view text) {
  std::string out = "x";  // appended, not replaced
  append_json_string(out, text);
  return out;
}

TEST(JsonWrite, EscapesOnlyWhatJsonRequires) {
  const struct {
    std::string text;
    std::string written;
  } cases[] = {
      {"", R"(x"")"},
      {"plain", R"(x"plain")"},
      {"a\"b\\c", R"(x"a\"b\\c")"},
      {"\b\f\n\r\t", R"(x"\b\f\n\r\t")"},
      {std::string("\0\x01\x1f", 3), R"(x"\u0000\u0001\u001f")"},
      {"/ \x7f", "x\"/ \x7f\""},
      {"词包 ᠮᠣᠩ", "x\"词包 ᠮᠣᠩ\""},
  };
  for (const auto& c : cases) EXPECT_EQ(literal(c.text), c.written) << c.written;
}

TEST(JsonWrite, EveryAsciiByteReadsBackAsItself) {
  std::string all;
  // Covers 0 to 0x7F, so NUL, the quote and the backslash all go through both the writer and the
  // parser.
  for (int byte = 0; byte < 0x80; ++byte) all.push_back(static_cast<char>(byte));
  all += "词";
  std::string written;
  append_json_string(written, all);
  auto value = parse_json(written);
  ASSERT_TRUE(value.has_value());
  ASSERT_EQ(value->kind, JsonValue::Kind::String);
  EXPECT_EQ(value->text, all);
}

}  // namespace
}  // namespace tavn
