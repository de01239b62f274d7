// SPDX-License-Identifier: Apache-2.0
// The decoder's reply lines read strictly: what is accepted and the reader's words for what is not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ocr/batch/decoder_reply.h"

namespace tavn {
namespace {

using ::testing::HasSubstr;

// Builds one valid page object, with extra placed before the closing brace, so it needs a leading
// comma. The four numbers 7, 1, 2 and 3 all differ, so fields read into the wrong place would
// show.
std::string page(std::string_view extra = "") {
  return R"({"global_index":7,"source_index":1,"page_index":2,"page_count":3,"label":"b.pdf 3/3","binding_hash":"h")" +
         std::string(extra) + "}";
}

TEST(DecoderReply, AcceptedShapes) {
  struct Case {
    std::string line;
    bool has_pages;
    std::string file_key;
  };
  // A null counts the same as an absent key, for pages, error and file_key alike. Unknown keys are
  // skipped at both levels, even with nested values, and white space around the object is allowed.
  const Case cases[] = {
      {"{}", false, ""},
      {R"({"pages":null,"error":null})", false, ""},
      {R"({"pages":[)" + page() + "]}", true, ""},
      {R"({"pages":[)" + page(R"(,"file_key":"k1")") + "]}", true, "k1"},
      {R"({"pages":[)" + page(R"(,"file_key":null)") + "]}", true, ""},
      {R"({"note":{"deep":[1,2]},"pages":[)" + page(R"(,"dpi":300)") + "]}", true, ""},
      {" \t{\"pages\":[" + page() + "]}\r\n", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto reply = read_decoder_reply(c.line);
    ASSERT_TRUE(reply.has_value()) << reply.error();
    EXPECT_FALSE(reply->error.has_value());
    ASSERT_EQ(reply->pages.has_value(), c.has_pages);
    // A reply without pages is still a valid read. Turning it into an error is left to the caller,
    // as the process tests show.
    if (!c.has_pages) continue;
    ASSERT_EQ(reply->pages->size(), 1u);
    const InputPage& read = reply->pages->front();
    EXPECT_EQ(read, (InputPage{7, 1, 2, 3, "b.pdf 3/3", "h", c.file_key}));
  }
}

// The largest unsigned 64 bit and 32 bit values must come through exactly, without passing through
// a double. Empty strings are accepted for label and hash, and a reply with both pages and an
// error keeps both.
TEST(DecoderReply, WidestValuesAreKept) {
  const auto reply = read_decoder_reply(
      R"({"pages":[{"global_index":18446744073709551615,"source_index":0,"page_index":4294967295,)"
      R"("page_count":4294967295,"label":"","binding_hash":""}],"error":"盘坏了"})");
  ASSERT_TRUE(reply.has_value()) << reply.error();
  EXPECT_EQ(reply->pages->front().global_index, UINT64_MAX);
  EXPECT_EQ(reply->pages->front().page_index, UINT32_MAX);
  EXPECT_EQ(reply->error, "盘坏了");
}

TEST(DecoderReply, RefusedLinesNameTheFault) {
  struct Case {
    std::string line;
    std::string words;
  };
  // The other required fields, all valid, so a row that adds its own global_index fails for that
  // value alone.
  const std::string base = R"("source_index":1,"page_index":2,"page_count":3,"label":"x","binding_hash":"h")";
  // The numeric rows step just outside the range: 4294967296 is one more than 32 bits hold, and
  // 18446744073709551616 one more than 64 bits hold. Repeated keys are refused at both levels
  // instead of the last one winning, and a page given as an array is refused even with its values
  // in field order.
  const Case cases[] = {
      {R"({"pages":[{"global_index":1,"source_index":1,"page_index":4294967296,"page_count":3,"label":"x","binding_hash":"h"}]})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"pages":[{"global_index":1,"source_index":1,"page_index":0,"page_count":4294967296,"label":"x","binding_hash":"h"}]})",
       "expected u32"},
      {R"({"pages":[{"global_index":18446744073709551616,)" + base + "}]}", "expected u64"},
      {R"({"pages":[{"global_index":-1,)" + base + "}]}", "expected u64"},
      {R"({"pages":[{"global_index":1.5,)" + base + "}]}", "expected u64"},
      {R"({"pages":[{"global_index":"1",)" + base + "}]}", "invalid type"},
      {R"({"pages":[{"global_index":1,"source_index":1,"page_index":2,"page_count":3,"binding_hash":"h"}]})",
       "missing field `label`"},
      {R"({"pages":[{"global_index":1,"global_index":2,)" + base + "}]}", "duplicate"},
      {R"({"pages":[],"pages":[]})", "duplicate"},
      {R"({"pages":[{"global_index":1,)" + base + R"(,"file_key":5}]})", "invalid type"},
      {R"({"pages":{}})", "invalid type"},
      {R"({"pages":[[1,1,2,3,"x","h"]]})", "invalid type"},
      {R"({"error":7})", "invalid type"},
      {R"([])", "invalid type"},
      {R"({"pages":[]} {})", "at line 1"},
      {R"({"pages":[]}x)", "at line 1"},
      {R"({"pages":[)", "at line 1"},
      {"", "at line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto reply = read_decoder_reply(c.line);
    ASSERT_FALSE(reply.has_value());
    // Matches a part of the message only, so the position and other wording around it may change
    // without breaking the test.
    EXPECT_THAT(reply.error(), HasSubstr(c.words));
  }
}

}  // namespace
}  // namespace tavn
