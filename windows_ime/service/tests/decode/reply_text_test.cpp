// SPDX-License-Identifier: Apache-2.0
#include "decode/reply_text.h"

#include <gtest/gtest.h>

#include <string>

#include "ime_core/json/json_write.h"

namespace tavn::decode {
namespace {

// Pins the exact text that goes out as JSON, for single strings and for whole replies. The output
// is compared in full, so a change in escaping, key order or spacing fails a test. Text outside
// ASCII has to pass through as unchanged UTF-8.
TEST(JsonText, EscapesOnlyQuotesBackslashesAndControls) {
  const struct {
    // A std::string because one row starts with a zero byte and is built with its length of 3.
    std::string text;
    std::string written;
  } cases[] = {
      {"a\"b", R"("a\"b")"},
      {"a\\b", R"("a\\b")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"/\x7f", "\"/\x7f\""},
      {"\xC3\xA4 \xC2\xB7 \xE4\xB8\xAD", "\"\xC3\xA4 \xC2\xB7 \xE4\xB8\xAD\""},
  };
  for (const auto& c : cases) {
    std::string out;
    append_json_string(out, c.text);
    EXPECT_EQ(out, c.written);
  }
}

TEST(DecodeReplyJson, WritesEachFormCompactInKeyOrder) {
  EXPECT_EQ(decode_reply_json(DecodeReply{}), "{}");
  EXPECT_EQ(decode_reply_json(error_reply("请先读取文件清单")), R"({"error":"请先读取文件清单"})");
  EXPECT_EQ(decode_reply_json(error_reply("x\"\\\t\x01\xC3\xA4")), "{\"error\":\"x\\\"\\\\\\t\\u0001\xC3\xA4\"}");
  DecodeReply listed;
  listed.pages = std::vector<InputPage>{
      {0, 0, 0, 3, "a.pdf \xC2\xB7 1", std::string(64, 'b'), std::string(64, 'f')},
      {18446744073709551615u, 1, 4294967295u, 4294967295u, "q\"\t.png", "k", "f"},
  };
  EXPECT_EQ(decode_reply_json(listed),
            "{\"pages\":[{\"global_index\":0,\"source_index\":0,\"page_index\":0,\"page_count\":3,\"label\":\"a.pdf "
            "\xC2\xB7 1\",\"binding_hash\":\"" +
                std::string(64, 'b') + "\",\"file_key\":\"" + std::string(64, 'f') +
                "\"},{\"global_index\":18446744073709551615,\"source_index\":1,\"page_index\":4294967295,"
                "\"page_count\":4294967295,\"label\":\"q\\\"\\t.png\",\"binding_hash\":\"k\",\"file_key\":\"f\"}]}");
  // An empty list still writes its key, whereas a reply without a list leaves it out, as in the
  // first check.
  listed.pages->clear();
  EXPECT_EQ(decode_reply_json(listed), R"({"pages":[]})");
}

}  // namespace
}  // namespace tavn::decode
