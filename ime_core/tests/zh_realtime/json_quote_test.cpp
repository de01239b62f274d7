// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/json_quote.h"

#include <gtest/gtest.h>

#include <string>

namespace tavn {
namespace {

// Pins the JSON quoting of text byte for byte, first as a whole string from a table of cases, then
// as an append to existing output. Control characters take the six-character hexadecimal form even
// where JSON has a short one such as \n, and UTF-8 passes through unescaped.
TEST(JsonQuoteString, EscapesOnlyQuoteBackslashAndControls) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\\b", R"("a\\b")"},
      {"\\\"", R"("\\\"")"},
      {"line\nnext", R"("line\u000anext")"},
      {"\t\r\b\f", R"("\u0009\u000d\u0008\u000c")"},
      {std::string("\0x", 2), R"("\u0000x")"},
      {"\x1f", R"("\u001f")"},
      {"\x1a\x1b", R"("\u001a\u001b")"},
      {" /~\x7f", "\" /~\x7f\""},                         // solidus and DEL stay as they are
      {"中文，输入", "\"中文，输入\""},                    // 3-byte UTF-8
      {"é😀𠀀", "\"é😀𠀀\""},                              // 2- and 4-byte UTF-8
      {"\"中\n😀\\", "\"\\\"中\\u000a😀\\\\\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json_quote_string(c.text), c.quoted) << "input " << ::testing::PrintToString(c.text);
  }
}

TEST(JsonQuoteString, AppendKeepsWhatIsThere) {
  std::string out = "{\"k\":";
  append_json_quoted(out, "v\"");
  // Empty text still adds its two quotes, which is why the expected output ends in a second pair.
  append_json_quoted(out, "");
  EXPECT_EQ(out, R"({"k":"v\"""")");
}

}  // namespace
}  // namespace tavn
