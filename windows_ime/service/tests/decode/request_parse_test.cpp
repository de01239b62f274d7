// SPDX-License-Identifier: Apache-2.0
#include "decode/request_parse.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tavn::decode {
namespace {

// A request object of `levels` arrays and objects, the request itself being the first.
std::string render_nested(std::size_t levels) {
  // The object counts as the first level, so levels - 1 brackets are opened and closed; levels
  // must be at least 1, because 0 would wrap the unsigned subtraction. The text before the
  // brackets is 47 characters long, so with 128 levels the last bracket opens at column 47 + 127 =
  // 174, the column the recursion case expects. 127 levels are still accepted.
  return R"({"command":"render","index":0,"output":"o","x":)" + std::string(levels - 1, '[') +
         std::string(levels - 1, ']') + "}";
}

// Two kinds of fault differ in their text. Broken JSON, a wrong top-level value and a bad
// `command` carry a line and column, while faults in the fields of the chosen request carry none.
// The column counts characters read so far: an unknown variant is reported at the closing quote of
// its value, so `{"command":"Render"` gives 19, and a repeated `command` at the end of the second
// key, 20 + 9 = 29. For trailing text it is the first character that doesn't belong.
TEST(ParseDecodeRequest, RefusesWithTheProtocolsWordsAndByteColumns) {
  const struct {
    // An owning string, since the nested request is built at run time and a view of it would
    // dangle once the table is initialised. The faults are literals, so views are enough for them.
    std::string line;
    std::string_view fault;
  } cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {" \t ", "EOF while parsing a value at line 1 column 3"},
      {R"({"command":"render","index":1,"output":"o")", "EOF while parsing a value at line 1 column 42"},
      {"{}", "missing field `command` at line 1 column 2"},
      {R"({"index":1, "output":"o" })", "missing field `command` at line 1 column 26"},
      {R"({"command":"Render","index":0,"output":"x"})",
       "unknown variant `Render`, expected `inspect` or `render` at line 1 column 19"},
      {R"({"command":"pages"})", "unknown variant `pages`, expected `inspect` or `render` at line 1 column 18"},
      {R"({"command":1})", "invalid type: integer `1`, expected variant identifier at line 1 column 12"},
      {R"({"command":["inspect"]})", "invalid type: sequence, expected variant identifier at line 1 column 22"},
      {R"({"command":"render","command":"render","index":1,"output":"o"})",
       "duplicate field `command` at line 1 column 29"},
      {R"("a")", "invalid type: string \"a\", expected internally tagged enum DecodeRequest at line 1 column 3"},
      {"[1]", "invalid type: sequence, expected internally tagged enum DecodeRequest at line 1 column 3"},
      {R"({"command":"inspect","paths":["a"]})", "missing field `language`"},
      {R"({"command":"inspect","language":"zh"})", "missing field `paths`"},
      {R"({"command":"inspect"})", "missing field `paths`"},
      {R"({"command":"inspect","paths":"a","language":"zh"})", "invalid type: string \"a\", expected a sequence"},
      {R"({"command":"inspect","paths":["a",5],"language":"zh"})", "invalid type: integer `5`, expected path string"},
      {R"({"command":"inspect","paths":[],"language":null})", "invalid type: null, expected a string"},
      {R"({"command":"inspect","paths":[],"language":true})", "invalid type: boolean `true`, expected a string"},
      {R"({"command":"inspect","paths":[],"language":{}})", "invalid type: map, expected a string"},
      {R"({"command":"inspect","paths":[],"paths":[],"language":"zh"})", "duplicate field `paths`"},
      {R"({"command":"render","output":"o"})", "missing field `index`"},
      {R"({"command":"render","index":1})", "missing field `output`"},
      {R"({"command":"render","index":-1,"output":"o"})", "invalid value: integer `-1`, expected u64"},
      {R"({"command":"render","index":1.0,"output":"o"})", "invalid type: floating point `1.0`, expected u64"},
      {R"({"command":"render","index":25e-1,"output":"o"})", "invalid type: floating point `2.5`, expected u64"},
      {R"({"command":"render","index":18446744073709551616,"output":"o"})",
       "invalid type: floating point `18446744073709552000.0`, expected u64"},
      {R"({"command":"render","index":"1","output":"o"})", "invalid type: string \"1\", expected u64"},
      {R"({"command":"render","index":1,"output":"a\"b\\c\u0001"})" "x", "trailing characters at line 1 column 56"},
      {R"({"command":"render","index":1,"index":2,"output":"o"})", "duplicate field `index`"},
      {R"({"command":"render","index":1,"output":7})", "invalid type: integer `7`, expected path string"},
      {R"({"command":"render","index":1,"output":"o"} {})", "trailing characters at line 1 column 45"},
      // A fault of the request's fields is reported before anything after the object.
      {R"({"command":"render","index":1} {})", "missing field `output`"},
      {render_nested(128), "recursion limit exceeded at line 1 column 174"},
  };
  // Order matters where a request has several faults: with both inspect fields absent, `paths` is
  // named before `language`. Numbers are judged by how they are written, so 1.0 is refused as a
  // floating point although its value is whole, and 18446744073709551616, one above the largest
  // u64, is read as a floating point and shown rounded.
  for (const auto& c : cases) {
    const DecodeResult<DecodeRequest> parsed = parse_decode_request(c.line);
    // An accepted line has no error to read, so it is recorded as a failure and skipped, and the
    // remaining cases still run.
    if (parsed.has_value()) {
      ADD_FAILURE() << "accepted: " << c.line;
      continue;
    }
    // Each refusal has the same fixed prefix, followed by the fault word for word, so changing
    // either changes what callers see.
    EXPECT_EQ(parsed.error(), "文件解码响应无效：" + std::string(c.fault)) << c.line;
  }
}

// The command may come after the fields it governs, so a field can't be judged until the command
// is known: `"paths":5` is harmless once the command turns out to be render, and `"index":"x"` is
// harmless for inspect. The largest u64, 18446744073709551615, is still accepted as an index, and
// an empty path list and an empty language are valid.
TEST(ParseDecodeRequest, ReadsRequestsWhereverTheirKeysStand) {
  const struct {
    std::string line;
    DecodeRequest request;
  } cases[] = {
      {R"({"command":"inspect","paths":["a.pdf","b.png"],"language":"zh"})",
       InspectRequest{{"a.pdf", "b.png"}, "zh"}},
      {R"({"paths":["a.pdf"],"language":"zh","command":"inspect"})", InspectRequest{{"a.pdf"}, "zh"}},
      {" \t{ \"command\" : \"inspect\" , \"paths\" : [ ] , \"language\" : \"\" }\r\n ", InspectRequest{{}, ""}},
      // Escapes and a surrogate pair decode; the other request's keys and unknown ones are ignored,
      // repeats included.
      {R"({"command":"inspect","index":"x","x":1,"x":2,"paths":["d\\\u00e4\ud83d\ude00"],"language":"mn"})",
       InspectRequest{{"d\\\xC3\xA4\xF0\x9F\x98\x80"}, "mn"}},
      {R"({"command":"render","index":18446744073709551615,"output":"/tmp/p.png"})",
       RenderRequest{18446744073709551615u, "/tmp/p.png"}},
      {R"({"output":"o","x":{"y":[[],{"z":null}]},"paths":5,"index":3,"command":"render"})", RenderRequest{3, "o"}},
      {render_nested(127), RenderRequest{0, "o"}},
  };
  for (const auto& c : cases) {
    const DecodeResult<DecodeRequest> parsed = parse_decode_request(c.line);
    // Must be an ASSERT, because the next line dereferences the result. The message after << is
    // evaluated only on failure, so error() isn't called on an accepted request.
    ASSERT_TRUE(parsed.has_value()) << c.line << ": " << parsed.error();
    EXPECT_EQ(*parsed, c.request) << c.line;
  }
}

}  // namespace
}  // namespace tavn::decode
