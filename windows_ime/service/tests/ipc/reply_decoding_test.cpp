// SPDX-License-Identifier: Apache-2.0
// The reply's outer form: its JSON text, its tag, the faults that carry a position, and the field
// readers every record shares.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "ipc/message_codecs.h"
#include "ipc/reply_words.h"
#include "reply_cases.h"

namespace tavn {
namespace {

using namespace reply_cases;
using namespace response;

// Feeds JSON reply texts to decode_response through expect_decodes and expect_fails, which compare
// the whole value or the whole fault text. The cases go from the outer form (tag, syntax, depth)
// to the single field readers. Faults of the outer form end in a line and column, while the field
// faults here have none. The names in this constant stand in variant order, and since fault texts
// are compared exactly, adding, renaming or moving a reply variant means changing it too.
constexpr std::string_view kAllResponses =
    "one of `InputLanguage`, `VoiceSession`, `HostKeyPending`, `KeyBatch`, `HelloAck`, `KeyResponse`, `Event`, "
    "`ControlAck`, `ControlResult`, `Ack`, `Error`";

// An Ack object whose member "x" holds arrays down to `levels` levels, the object included.
std::string nested_ack(std::size_t levels, std::string_view innermost = "") {
  // The object is level 1, so 127 levels take 126 arrays. Without an innermost text, levels must
  // be at least 2: with 1 no array is written, "x" has no value and the text is no longer JSON.
  // With 0 the subtraction wraps around.
  const std::size_t arrays = levels - 1;
  return R"({"t":"Ack","x":)" + std::string(arrays, '[') + std::string(innermost) + std::string(arrays, ']') + "}";
}

TEST(ReplyDecoding, TheTagNamesTheVariantWhereverItStands) {
  // A reply is also read from an array whose first element is the tag and whose other elements are
  // the fields in declaration order, so ["Error",7,"m"] equals the object with code 7 and message
  // "m". In the object form the tag may follow the fields it governs.
  expect_decodes({
      {R"({"message":"m","t":"Error","code":7})", Error{7, "m"}},
      {R"({"t":"Ack","x":[1,{}]})", Ack{}},
      {R"(["Ack"])", Ack{}},
      {R"(["Error",7,"m"])", Error{7, "m"}},
      {"{\"t\":\"Ack\"} \r\n", Ack{}},
      {" \t\n{\"t\":\"Ack\"}", Ack{}},
  });
}

TEST(ReplyDecoding, FaultsOfTheOuterFormCarryWhereReadingStopped) {
  // The column counts bytes from 1 and marks the last byte read when the fault was found. In
  // {"t":"ack"} the tag's closing quotation mark is byte 10, and in {"ok":true} the missing tag is
  // known at the closing brace, byte 11. A second tag is refused at the end of its key, byte 14,
  // before its value is read. The surplus element of ["Ack",1] is found only once the outer form
  // has been read, so that fault has no position.
  expect_fails({
      {R"(["Ack",1])", "invalid length 1, expected 0 elements in sequence"},
      {R"({"ok":true})", "missing field `t` at line 1 column 11"},
      {R"([])", "missing field `t` at line 1 column 2"},
      {R"({"t":"ack"})", "unknown variant `ack`, expected " + std::string(kAllResponses) + " at line 1 column 10"},
      {R"({"t":9})", "invalid type: integer `9`, expected variant identifier at line 1 column 6"},
      {R"([9])", "invalid type: integer `9`, expected variant identifier at line 1 column 2"},
      {R"({"t":null})", "invalid type: null, expected variant identifier at line 1 column 9"},
      {R"("Ack")", "invalid type: string \"Ack\", expected internally tagged enum Response at line 1 column 5"},
      {"7", "invalid type: integer `7`, expected internally tagged enum Response at line 1 column 1"},
      {"true", "invalid type: boolean `true`, expected internally tagged enum Response at line 1 column 4"},
      {"null", "invalid type: null, expected internally tagged enum Response at line 1 column 4"},
      {"-2.5e0", "invalid type: floating point `-2.5`, expected internally tagged enum Response at line 1 column 6"},
      {R"({"t":"Ack","t":"Ack"})", "duplicate field `t` at line 1 column 14"},
      {"{\"t\":\"Ack\",\n \"t\":\"Ack\"}", "duplicate field `t` at line 2 column 4"},
      {R"({"t":"Ack"} x)", "trailing characters at line 1 column 13"},
      {R"({"t":"Ack"}{})", "trailing characters at line 1 column 12"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {R"({"t":"Ack")", "EOF while parsing a value at line 1 column 10"},
      {R"({"t":"Ack",})", "syntax error at line 1 column 12"},
      {"{\"t\":\"A\\q\"}", "invalid escape at line 1 column 9"},
      {"{\"t\":\"\xC3\x28\"}", "invalid UTF-8 at line 1 column 7"},
  });
}

TEST(ReplyDecoding, TheFirstTagDecidesBeforeASecondIsSeen) {
  // Swapping the two tags changes the fault: a bad first tag stops the reading at column 10,
  // before the second key, while after a good first tag the second is a duplicate whatever its
  // value says.
  expect_fails({
      {R"({"t":"ack","t":"Ack"})",
       "unknown variant `ack`, expected " + std::string(kAllResponses) + " at line 1 column 10"},
      {R"({"t":"Ack","t":"ack"})", "duplicate field `t` at line 1 column 14"},
  });
}

TEST(ReplyDecoding, NestingStopsAtOneHundredTwentySevenLevels) {
  // A number or a string in the innermost array adds no level, and brackets inside a string are
  // not counted, so these stay at 127.
  expect_decodes({
      {nested_ack(127), Ack{}},
      {nested_ack(127, "1"), Ack{}},
      {nested_ack(127, R"("[[[[")"), Ack{}},
  });
  // The 128th level opens at the 128th bracket, just after the 15 bytes before the arrays.
  const std::string too_deep = nested_ack(128);
  // Reading stops at the first bracket that is too deep, so 128 and 4000 levels both report column
  // 142, which is 15 + 127.
  expect_fails({
      {too_deep, "recursion limit exceeded at line 1 column " + std::to_string(15 + 127)},
      {nested_ack(128, "1"), "recursion limit exceeded at line 1 column " + std::to_string(15 + 127)},
      {nested_ack(4000), "recursion limit exceeded at line 1 column " + std::to_string(15 + 127)},
      // A fault before the deep part is the one told.
      {R"({"t":"Ack","y":tru,"x":)" + std::string(200, '[') + std::string(200, ']') + "}",
       "syntax error at line 1 column 16"},
  });
}

TEST(ReplyDecoding, NameListsReadByHowManyNamesThereAre) {
  const std::array<std::string_view, 3> names = {"a", "b", "c"};
  EXPECT_EQ(reply::name_list(std::span(names).first(1)), "`a`");
  EXPECT_EQ(reply::name_list(std::span(names).first(2)), "`a` or `b`");
  EXPECT_EQ(reply::name_list(names), "one of `a`, `b`, `c`");
  // The unknown name goes between the backticks as it is, its quotation mark unescaped, unlike a
  // string value, which a fault shows with escapes.
  EXPECT_EQ(reply::unknown_variant("x\"y", std::span(names).first(2)), "unknown variant `x\"y`, expected `a` or `b`");
}

// The field readers, through fields of each type: u32 (`delete_before`), u64 (`commit_token`),
// i32 (`delta`), text (`lang`), boolean (`eaten`), list (`candidates`), optional text
// (`commit_text`), f64 (`score`).
TEST(ReplyDecoding, FieldReadersTakeTheirTypeAndNameWhatTheyFound) {
  KeyResponse most;
  most.eaten = true;
  most.delete_before = 4294967295u;
  most.commit_token = 18446744073709551615u;
  // The lowest i32 is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int, and
  // the minus sign would be applied only after that literal had been given a wider type.
  expect_decodes({
      {R"({"t":"KeyResponse","eaten":true,"delete_before":4294967295,"commit_token":18446744073709551615})", most},
      {R"({"t":"Event","event":{"e":"CandidatePage","delta":-2147483648,"candidate_revision":0}})",
       Event{server_event::CandidatePage{-2147483647 - 1, 0}}},
      {R"({"t":"Event","event":{"e":"CandidatePage","delta":2147483647,"candidate_revision":0}})",
       Event{server_event::CandidatePage{2147483647, 0}}},
  });
  // Both prefixes leave the object open. A case built on key adds a member and one closing brace;
  // one built on page adds the value of delta and two braces, for the event and the reply.
  const std::string key = R"({"t":"KeyResponse","eaten":true,)";
  const std::string page = R"({"t":"Event","event":{"e":"CandidatePage","candidate_revision":0,"delta":)";
  // An integer outside the field's range is an invalid value, but a number read as floating point
  // is an invalid type even if it is whole, such as 1.0 or 5e0. -0 counts as floating point, and
  // so does 18446744073709551616, which is one past the largest u64 and is therefore shown
  // rounded. A repeated field is refused before its second value is looked at: the second
  // commit_text is a number, yet the fault is the duplicate.
  expect_fails({
      {key + R"("delete_before":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {key + R"("delete_before":-1})", "invalid value: integer `-1`, expected u32"},
      {key + R"("delete_before":1.5})", "invalid type: floating point `1.5`, expected u32"},
      {key + R"("delete_before":"1"})", "invalid type: string \"1\", expected u32"},
      {key + R"("commit_token":-1})", "invalid value: integer `-1`, expected u64"},
      {key + R"("commit_token":1.0})", "invalid type: floating point `1.0`, expected u64"},
      {key + R"("commit_token":5e0})", "invalid type: floating point `5.0`, expected u64"},
      {key + R"("commit_token":-0})", "invalid type: floating point `-0.0`, expected u64"},
      {key + R"("commit_token":18446744073709551616})",
       "invalid type: floating point `18446744073709552000.0`, expected u64"},
      {page + "2147483648}}", "invalid value: integer `2147483648`, expected i32"},
      {page + "-2147483649}}", "invalid value: integer `-2147483649`, expected i32"},
      {page + "true}}", "invalid type: boolean `true`, expected i32"},
      {R"({"t":"InputLanguage","lang":null})", "invalid type: null, expected a string"},
      {R"({"t":"InputLanguage","lang":["zh"]})", "invalid type: sequence, expected a string"},
      {R"({"t":"InputLanguage","lang":{"zh":1}})", "invalid type: map, expected a string"},
      {key + R"("commit_text":"a\"\\\u0001b","commit_text":1})", "duplicate field `commit_text`"},
      {key + R"("commit_text":7})", "invalid type: integer `7`, expected a string"},
      {R"({"t":"KeyResponse","eaten":0})", "invalid type: integer `0`, expected a boolean"},
      {R"({"t":"KeyResponse","eaten":1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"t":"KeyResponse","eaten":"true"})", "invalid type: string \"true\", expected a boolean"},
      {key + R"("candidates":{}})", "invalid type: map, expected a sequence"},
      {key + R"("candidates":[{"text":"a","score":"1"}]})", "invalid type: string \"1\", expected f64"},
      {key + R"("candidates":[{"text":"a","score":1e999}]})", "invalid value: floating point `inf`, expected f64"},
  });
}

TEST(ReplyDecoding, AStringIsToldWholeWithItsEscapes) {
  const std::string long_text(300, 'x');
  // The string is decoded and then escaped again for the fault text, and it is not shortened: all
  // 300 characters must come back.
  expect_fails({
      {R"({"t":"KeyResponse","eaten":"a\"b\\c\n\u0001"})",
       "invalid type: string \"a\\\"b\\\\c\\n\\u0001\", expected a boolean"},
      {R"({"t":"KeyResponse","eaten":")" + long_text + "\"}",
       "invalid type: string \"" + long_text + "\", expected a boolean"},
  });
}

TEST(ReplyDecoding, UnknownMembersAreDroppedUnread) {
  KeyResponse eaten;
  eaten.eaten = true;
  // The value 1e999 does no harm under an unknown name, though the same number in a score is
  // refused as infinite.
  expect_decodes({
      {R"({"t":"KeyResponse","future":{"a":[1,"x",null]},"eaten":true,"later":[[{}]],"x":1e999})", eaten},
  });
}

}  // namespace
}  // namespace tavn
