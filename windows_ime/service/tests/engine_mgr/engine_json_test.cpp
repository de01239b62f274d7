// SPDX-License-Identifier: Apache-2.0
// The page readers read rows, syllables and compositions straight from the text and leave every
// text they decline to the readers of the parsed tree. Whichever way a text goes, the outcome must
// be the same: the same records, or the same error text at the same line and column.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine_mgr/engine_json.h"

namespace tavn {
namespace {

using namespace std::string_literals;

// Checks that two ways of reading the engine's page texts agree: the page readers called through
// the parse_ functions, and the parsed-tree readers under engine_json_tree. The outcome overloads
// flatten a result, good or failed, into one string, and the read_ and tree_ helpers pair a reader
// with that flattening, so a test compares plain strings. Two tests hold both readers to fixed
// outcomes, and a third runs them over thousands of edited texts where only agreement is asked. A
// last test, apart from these, turns span kinds into names and back. The tests share no state.
std::string shown(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "-"; }

// An outcome as one text, so that two of them compare whole.
std::string outcome(const Result<std::vector<EngineRow>>& rows) {
  if (!rows) return "error: " + rows.error();
  std::string out;
  for (const EngineRow& row : *rows) {
    // The {} form of fmt writes a double as the shortest text that reads back to the same value,
    // so scores that differ in the last bit give different outcomes. An absent p, t or source
    // prints as a bare dash and a present one in quotes, which keeps a missing text apart from an
    // empty one.
    out += fmt::format("[{} {} {} {} {} {}]", row.w, row.s, row.n, shown(row.p), shown(row.t), shown(row.source));
  }
  return out;
}

std::string outcome(const std::expected<std::vector<PageSyllable>, EngineJsonError>& syllables) {
  // This reader hands back a structured error, so json_error_text has to turn it into the message
  // with line and column before it can be compared; the other two overloads get their error as
  // text already.
  if (!syllables) return "error: " + json_error_text(syllables.error());
  std::string out;
  for (const PageSyllable& syllable : *syllables) {
    out += fmt::format("[{} {} {} {}]", syllable.w, syllable.s, syllable.start, syllable.end);
  }
  return out;
}

std::string outcome(const Result<ChineseComposition>& composition) {
  if (!composition) return "error: " + composition.error();
  std::string out = composition->keys;
  for (const CompositionSpan& span : composition->spans) {
    // The kind goes out as its number: syllable prints 0, open 1 and raw 4. Renumbering SpanKind
    // therefore changes the expected texts below.
    out += fmt::format("[{} {} {} {}]", span.text, span.start, span.end, static_cast<int>(span.kind));
  }
  return out;
}

std::string read_rows(std::string_view text) { return outcome(parse_candidate_rows(text)); }
std::string tree_rows(std::string_view text) { return outcome(engine_json_tree::candidate_rows(text)); }
std::string read_syllables(std::string_view text) { return outcome(parse_page_syllables(text)); }
std::string tree_syllables(std::string_view text) { return outcome(engine_json_tree::page_syllables(text)); }
// The keys are fixed to nihao, so a readable text whose own keys or spans do not fit them ends in
// "invalid Chinese composition"; cases and seeds have to be written for these keys.
std::string read_composition(std::string_view text) { return outcome(parse_composition_spans(text, "nihao")); }
std::string tree_composition(std::string_view text) {
  return outcome(engine_json_tree::composition_spans(text, "nihao"));
}

struct Case {
  const char* name;
  std::string text;
  std::string expected;
};

TEST(EnginePageTexts, RowsReadAsTheTreeReadsThem) {
  const Case cases[] = {
      {"members in any order, space everywhere", " [ { \"s\" : 2 , \"source\" : \"raw\" , \"w\" : \"a\" } ] \n",
       "[a 2 0 - - \"raw\"]"},
      {"a key written with an escape", R"([{"\u0077":"a","s":1}])", "[a 1 0 - - -]"},
      {"escapes in values", R"([{"w":"\"\\\/\b\f\n\r\t\u4e2d\ud83d\ude00","s":1}])",
       "[\"\\/\b\f\n\r\t中😀 1 0 - - -]"},
      {"skipped members of every plain kind", R"([{"w":"a","s":1,"x":"y","z":null,"t0":true,"f":false,"q":-0.5e-3}])",
       "[a 1 0 - - -]"},
      {"a skipped member holding containers", R"([{"w":"a","x":{"y":[1,{"z":null}],"w":0},"s":2}])", "[a 2 0 - - -]"},
      {"a skipped member given twice", R"([{"x":1,"w":"a","x":2,"s":1}])", "[a 1 0 - - -]"},
      {"the largest n", R"([{"w":"a","s":1,"n":18446744073709551615}])", "[a 1 18446744073709551615 - - -]"},
      {"an array row of two", R"([["a",1.5]])", "[a 1.5 0 - - -]"},
      {"an empty text", "[]", ""},
      {"duplicate w written apart", R"([{"w":"a","\u0077":"b","s":1}])", "error: duplicate field `w` at line 1 column 23"},
      {"duplicate after a type fault", R"([{"w":1,"s":1,"s":2}])", "error: duplicate field `s` at line 1 column 20"},
      {"type faults go by field order", R"([{"s":"x","w":3}])",
       "error: invalid type: integer `3`, expected a string at line 1 column 16"},
      {"n written as null", R"([{"w":"a","s":1,"n":null}])",
       "error: invalid type: null, expected u64 at line 1 column 25"},
      {"a negative n", R"([{"w":"a","s":1,"n":-1}])", "error: invalid type: integer `-1`, expected u64 at line 1 column 23"},
      {"n beyond u64", R"([{"w":"a","s":1,"n":18446744073709551616}])",
       "error: invalid type: integer `18446744073709551616`, expected u64 at line 1 column 41"},
      {"p a number", R"([{"w":"a","s":1,"p":5}])", "error: invalid type: integer `5`, expected a string at line 1 column 22"},
      {"source an object", R"([{"w":"a","s":1,"source":{}}])",
       "error: invalid type: object, expected a string at line 1 column 28"},
      {"s a string", R"([{"w":"a","s":"1"}])", "error: invalid type: string \"1\", expected f64 at line 1 column 18"},
      {"w null in an array row", R"([[null,1]])", "error: invalid type: null, expected a string at line 1 column 7"},
      {"an empty row", R"([{}])", "error: missing field `w` at line 1 column 4"},
      {"an empty array row", R"([[]])", "error: invalid length 0, expected struct Row with 6 elements at line 1 column 4"},
      {"the rows not an array", R"("rows")", "error: invalid type: string \"rows\", expected a sequence at line 1 column 7"},
      {"a leading zero", R"([{"w":"a","s":01}])", "error: syntax error at line 1 column 16"},
      {"a literal cut short", R"([{"w":"a","s":1,"z":nul}])", "error: syntax error at line 1 column 21"},
      {"a literal run on", R"([{"w":"a","s":1,"z":nullx}])", "error: syntax error at line 1 column 25"},
      {"a bad escape", R"([{"w":"\q","s":1}])", "error: invalid escape at line 1 column 9"},
      {"a lone low surrogate", R"([{"w":"\udc00","s":1}])", "error: invalid escape at line 1 column 14"},
      {"a high surrogate without its pair", R"([{"w":"\ud83dx","s":1}])", "error: invalid escape at line 1 column 14"},
      {"a raw control character", "[{\"w\":\"a\x01\",\"s\":1}]", "error: syntax error at line 1 column 9"},
      {"bytes that are no UTF-8", "[{\"w\":\"a\xff\",\"s\":1}]", "error: invalid UTF-8 at line 1 column 9"},
      {"no UTF-8 outside a string", "[{\"w\":\"a\",\"s\":1}\xc0]", "error: invalid UTF-8 at line 1 column 17"},
      {"a fault in a key", "[{\"w\\x\":\"a\",\"s\":1}]", "error: invalid escape at line 1 column 6"},
      {"a colon missing", R"([{"w" "a","s":1}])", "error: syntax error at line 1 column 7"},
      {"a comma too many", R"([{"w":"a","s":1,}])", "error: syntax error at line 1 column 17"},
      {"a record fault before a syntax fault", "[{\"w\":\"a\"},\n{\"w\":\"b\",\"s\":1}", "error: unexpected end of text at line 2 column 16"},
      {"a score beyond binary64 before a syntax fault", R"([{"w":"a","s":1e400}] ,)", "error: syntax error at line 1 column 23"},
      {"a score beyond binary64 before a missing field", R"([{"w":"a","s":-1e400},{"s":1}])",
       "error: missing field `w` at line 1 column 30"},
      {"a score beyond binary64", R"([{"w":"a","s":1},{"w":"b","s":1e400}])", "error: 候选分数不是有限值"},
  };
  for (const Case& c : cases) {
    // Both readers are held to the written outcome and not just to each other, so a change that
    // shifts them the same way still fails here. EXPECT lets the remaining cases run.
    EXPECT_EQ(read_rows(c.text), c.expected) << c.name;
    EXPECT_EQ(tree_rows(c.text), c.expected) << c.name;
  }
}

TEST(EnginePageTexts, SyllablesAndCompositionsReadAsTheTreeReadsThem) {
  // A syllable in array form needs all four elements in the order w, s, start, end, whereas a
  // candidate row may stop after w and s. [["ni",0.25,0]] has three, and the fault is placed after
  // the inner closing bracket, at column 15.
  const Case syllables[] = {
      {"object and array forms", R"([{"end":2,"start":0,"s":0.25,"w":"ni"},["hao",0.5,2,5]])", "[ni 0.25 0 2][hao 0.5 2 5]"},
      {"a syllable that is no record", "[1]", "error: invalid type: integer `1`, expected struct Syllable at line 1 column 3"},
      {"a negative start", R"([{"w":"ni","s":0.25,"start":-1,"end":2}])",
       "error: invalid type: integer `-1`, expected u64 at line 1 column 31"},
      {"an array syllable too short", R"([["ni",0.25,0]])",
       "error: invalid length 3, expected struct Syllable with 4 elements at line 1 column 15"},
      {"trailing text", "[] []", "error: syntax error at line 1 column 4"},
  };
  for (const Case& c : syllables) {
    EXPECT_EQ(read_syllables(c.text), c.expected) << c.name;
    EXPECT_EQ(tree_syllables(c.text), c.expected) << c.name;
  }

  // The array form of a span runs start, end, kind, text. A stray x after the closed object is
  // told rather than the span that lacks its end. Kind names match exactly, so Raw is refused
  // where raw is good, and neither that error nor the one for ill-fitting spans carries a
  // position. Spans have to reach the end of the keys: 0 to 4 leaves the fifth byte of nihao
  // uncovered. A kind inside the skipped member y does not count as the span's own.
  const Case compositions[] = {
      {"object form, members in any order",
       R"({"spans":[{"text":"ni","kind":"syllable","end":2,"start":0},[2,5,"open","hao"]],"keys":"nihao"})",
       "nihao[ni 0 2 0][hao 2 5 1]"},
      {"array form", R"(["nihao",[[0,2,"syllable","ni"],[2,5,"syllable","hao"]]])", "nihao[ni 0 2 0][hao 2 5 0]"},
      {"skipped members with containers",
       R"({"keys":"nihao","x":[[]],"spans":[{"start":0,"end":5,"kind":"raw","text":"nihao","y":{"kind":1}}]})",
       "nihao[nihao 0 5 4]"},
      {"spans given twice", R"({"spans":[],"keys":"nihao","spans":[]})", "error: duplicate field `spans` at line 1 column 38"},
      {"spans not an array", R"({"keys":"nihao","spans":{}})",
       "error: invalid type: object, expected a sequence at line 1 column 27"},
      {"keys a number", R"({"keys":1,"spans":[]})", "error: invalid type: integer `1`, expected a string at line 1 column 10"},
      {"an array span too short", R"({"keys":"nihao","spans":[[0,5,"raw"]]})",
       "error: invalid length 3, expected struct Span with 4 elements at line 1 column 37"},
      {"a span kind given twice", R"({"keys":"nihao","spans":[{"start":0,"end":5,"kind":"raw","kind":"raw","text":"nihao"}]})",
       "error: duplicate field `kind` at line 1 column 70"},
      {"a kind that is no name", R"({"keys":"nihao","spans":[{"start":0,"end":5,"kind":"Raw","text":"nihao"}]})",
       "error: 未知组字片段类型"},
      {"spans that miss the keys", R"({"keys":"nihao","spans":[{"start":0,"end":4,"kind":"raw","text":"niha"}]})",
       "error: invalid Chinese composition"},
      {"a record fault before a syntax fault", R"({"keys":"nihao","spans":[{"start":0}]} x)",
       "error: syntax error at line 1 column 40"},
  };
  for (const Case& c : compositions) {
    EXPECT_EQ(read_composition(c.text), c.expected) << c.name;
    EXPECT_EQ(tree_composition(c.text), c.expected) << c.name;
  }
}

// Every text one edit away from a readable one: cut short, a byte replaced by one that means
// something to JSON, a byte removed or one put in.
std::vector<std::string> one_edit_away(const std::string& text) {
  // These 25 bytes are JSON punctuation, pieces of numbers, letters that begin literals or follow
  // a backslash, two control characters and bytes that break UTF-8: the bare continuation bytes
  // 0x80 and 0xbf, 0xe4, which opens a three-byte character, and 0xff, which UTF-8 never uses.
  const std::string bytes = "\"\\,:[]{} 0-1e.+ntfu\x01\x7f\x80\xbf\xe4\xff"s;
  std::vector<std::string> texts;
  // The index runs up to text.size() inclusive, so the whole text is produced too and bytes are
  // also put in after its end. A text of L bytes gives 26 * (2L + 1) results: for two bytes, 52 at
  // each of the two positions and 26 at the end, 130 in all. Some repeat the original, as when a
  // byte is replaced by itself.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    texts.push_back(text.substr(0, i));
    for (char b : bytes) texts.push_back(text.substr(0, i) + b + text.substr(i));
    // At the end there is no byte left to remove or replace, and substr(i + 1) would throw
    // std::out_of_range.
    if (i == text.size()) break;
    texts.push_back(text.substr(0, i) + text.substr(i + 1));
    for (char b : bytes) {
      std::string replaced = text;
      // Positions are bytes, not characters, so an edit can fall inside 你 and leave text that is
      // no UTF-8.
      replaced[i] = b;
      texts.push_back(std::move(replaced));
    }
  }
  return texts;
}

// No outcome is written down here; the readers only have to agree on each edited text, including
// which error it gives and where. A mistake they share would pass, so the fixed cases above are
// still needed.
TEST(EnginePageTexts, EveryTextOneEditAwayReadsTheSameBothWays) {
  // An edit only reaches what its seed holds, so the seeds mix object and array forms, an escape,
  // multi-byte characters, exponents and nulls. The second one keeps nested containers in front of
  // s, so that damage inside a skipped member is tried as well.
  const std::string rows[] = {
      R"([{"w":"你好","s":0.5,"n":9,"p":"ni'hao","t":"你\u001f好","source":"native"},["吗",-1e-3,0,null,null,"raw"]])",
      R"([{"w":"a","x":[{"y":true}],"s":1,"z":null}])",
  };
  const std::string syllables[] = {R"([{"w":"ni","s":0.25,"start":0,"end":2},["hao",5e-1,2,5]])"};
  const std::string compositions[] = {
      R"({"keys":"nihao","spans":[{"start":0,"end":2,"kind":"syllable","text":"ni"},[2,5,"open","hao"]]})",
  };
  std::size_t compared = 0;
  for (const std::string& seed : rows) {
    for (const std::string& text : one_edit_away(seed)) {
      // ASSERT ends the test at the first difference, so a disagreement that repeats over
      // neighbouring edits is reported once, with its text.
      ASSERT_EQ(read_rows(text), tree_rows(text)) << text;
      ++compared;
    }
  }
  for (const std::string& seed : syllables) {
    for (const std::string& text : one_edit_away(seed)) {
      ASSERT_EQ(read_syllables(text), tree_syllables(text)) << text;
      ++compared;
    }
  }
  for (const std::string& seed : compositions) {
    for (const std::string& text : one_edit_away(seed)) {
      ASSERT_EQ(read_composition(text), tree_composition(text)) << text;
      ++compared;
    }
  }
  // Fails if the loops compared little or nothing, as they would with empty seed lists. The
  // 43-byte second row seed alone yields 26 * 87 = 2262 texts.
  EXPECT_GT(compared, 10000u);
}

TEST(SpanKindNames, EveryKindReadsBackFromItsName) {
  // The walk relies on the codes running from 0 without gaps and on Separator being the last; a
  // kind placed after it is not visited until this bound moves too.
  for (std::uint8_t code = 0; code <= static_cast<std::uint8_t>(SpanKind::Separator); ++code) {
    const auto kind = static_cast<SpanKind>(code);
    EXPECT_EQ(span_kind_from_name(span_kind_name(kind)), kind) << span_kind_name(kind);
  }
  // The round trip would hold for any set of distinct names, so one spelling is pinned by itself.
  EXPECT_EQ(span_kind_name(SpanKind::Abbreviated), "abbreviated");
}

}  // namespace
}  // namespace tavn
