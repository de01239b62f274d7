// SPDX-License-Identifier: Apache-2.0
// The engine's texts both ways: copies and joins handed to the call surface, returned texts taken
// over, and the readers of candidate rows, page syllables, compositions and association evidence,
// with their error texts.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine_mgr/engine_json.h"
#include "engine_mgr/engine_texts.h"
#include "engine_mgr/query_pattern.h"
#include "ime_core/engine_owner/last_error.h"

namespace tavn {
namespace {

using namespace std::string_literals;

// Checks the texts that pass between the service and the engine in both directions. Outgoing
// strings become C string lists or joined contexts, and a NUL inside one refuses the whole.
// Returned strings are taken over, checked as UTF-8 and read as rows, syllables, compositions or
// evidence; rows then turn into candidates, and a composition has to tile the keys it was asked
// for. Error texts are compared in full, so rewording one or shifting its column fails here.
TEST(EngineTexts, ListsAndJoinsRefuseNulAnywhere) {
  auto list = to_c_string_list({"你好", "", "b"});
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 3u);
  EXPECT_STREQ(list->data()[0], "你好");
  EXPECT_STREQ(list->data()[1], "");
  EXPECT_STREQ(list->data()[2], "b");
  // The pointers follow the texts when the list moves.
  CStringList moved = std::move(*list);
  EXPECT_STREQ(moved.data()[2], "b");
  EXPECT_EQ(to_c_string_list({}).value().size(), 0u);
  // The s suffix keeps the bytes after the NUL; a plain literal would end at b and be accepted.
  EXPECT_EQ(to_c_string_list({"a", "b\0c"s}).error(), "模型参数包含 NUL");
  // Six characters of three bytes, a space and the three letters make 22, which holds only when
  // this source is read as UTF-8.
  EXPECT_EQ(std::string("模型参数包含 NUL").size(), 22u);

  struct Case {
    std::vector<std::string> texts;
    std::optional<std::string> joined;
  };
  // Byte 0x1F goes between texts and not after the last, so two empty texts join to a single
  // separator while an empty list joins to nothing. A NUL in one text yields the error and no
  // partial join.
  const Case cases[] = {
      {{}, ""},
      {{"a"}, "a"},
      {{"我们", "去"}, "我们\x1F去"},
      {{"", ""}, "\x1F"},
      {{"a", "\0"s}, std::nullopt},
  };
  for (const Case& c : cases) {
    auto joined = join_context_text(c.texts);
    if (c.joined) {
      EXPECT_EQ(joined.value(), *c.joined);
    } else {
      EXPECT_EQ(joined.error(), "模型参数包含 NUL");
    }
  }
}

TEST(EngineTexts, SegmentsJoinAsTheyAreSplit) {
  // Splitting has to keep empty parts, or the doubled and the trailing separator of the second
  // text would be lost on joining. The space before b also ends the escape: without it, \x1fb
  // would be read as one hexadecimal number.
  const std::optional<std::string> joined[] = {"你好\x1f吗"s, "a\x1f\x1f b\x1f"s, ""s, "吗"s};
  for (const auto& text : joined) EXPECT_EQ(join_segments(split_segments(text)), *text);
  EXPECT_EQ(join_segments({}), "");
  EXPECT_EQ(join_segments({"你好", "吗"}), "你好\x1f吗");
}

TEST(EngineTexts, ReturnedTextsAreTakenOverOrTellWhyNot) {
  EXPECT_EQ(take_native_text(make_extern_string("[{\"w\":\"a\",\"s\":1}]")).value(), "[{\"w\":\"a\",\"s\":1}]");
  // For a null text the message comes from the last error, so that is set right before the call.
  set_engine_last_error("engine went away");
  EXPECT_EQ(take_native_text(nullptr).error(), "engine went away");

  struct Case {
    std::string bytes;
    std::string error;
  };
  // The reported length covers the bytes that still fit. 0x80 cannot begin a character, which
  // gives 1 byte at index 2. 0xe4 announces three bytes, 0xb8 fits and x does not, which gives 2
  // bytes from index 1. 0xf0 announces four but the text ends after three, and that is told as
  // incomplete rather than invalid.
  const Case cases[] = {
      {"ab\x80", "invalid utf-8 sequence of 1 bytes from index 2"},
      {"a\xe4\xb8x", "invalid utf-8 sequence of 2 bytes from index 1"},
      {"ok\xf0\x9f\x98", "incomplete utf-8 byte sequence from index 2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(take_native_text(make_extern_string(c.bytes)).error(), c.error) << c.bytes;
  }
}

TEST(EngineRows, ObjectAndArrayFormsReadAlike) {
  auto only_w_and_s = parse_candidate_rows(R"([{"w":"你好","s":0.5}])");
  ASSERT_TRUE(only_w_and_s.has_value()) << only_w_and_s.error();
  ASSERT_EQ(only_w_and_s->size(), 1u);
  const EngineRow& row = (*only_w_and_s)[0];
  EXPECT_EQ(row.w, "你好");
  EXPECT_EQ(row.s, 0.5);
  EXPECT_EQ(row.n, 0u);
  EXPECT_FALSE(row.p.has_value());
  EXPECT_FALSE(row.t.has_value());
  EXPECT_FALSE(row.source.has_value());
  auto candidates = rows_to_candidates(*only_w_and_s);
  ASSERT_EQ(candidates.size(), 1u);
  // Without t the list of segments is empty; it does not fall back to one segment holding w.
  EXPECT_TRUE(candidates[0].segments.empty());
  EXPECT_FALSE(candidates[0].page_row.has_value());
  EXPECT_EQ(candidates[0].row_kind, 0u);

  const std::string object = R"([{"w":"你好吗","s":-1.25,"n":5,"p":null,"t":"你好\u001f吗","source":null,"x":[1]}])";
  const std::string array = R"([["你好吗",-1.25,5,null,"你好\u001f吗",null]])";
  for (const std::string& text : {object, array}) {
    auto rows = parse_candidate_rows(text);
    ASSERT_TRUE(rows.has_value()) << text << ": " << rows.error();
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].w, "你好吗");
    EXPECT_EQ((*rows)[0].n, 5u);
    EXPECT_FALSE((*rows)[0].p.has_value());
    // The rows are moved from here, so the checks on them have to come first.
    auto made = rows_to_candidates(std::move(*rows));
    EXPECT_EQ(made[0].segments, (std::vector<std::string>{"你好", "吗"}));
    EXPECT_EQ(made[0].score, -1.25);
    EXPECT_EQ(made[0].n, 5u);
  }
}

TEST(EngineRows, RefusedTextsSayWhatAndWhere) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  // An array row may leave off its tail but not w or s, so length 1 is refused, and so is 7; that
  // one is counted to its closing bracket, which puts the error at column 28. A value with a
  // fraction is named a number, as 1.5 is, and one without it an integer, as 3 is.
  const Case cases[] = {
      {"w given twice", R"([{"w":"a","w":"b","s":1}])", "duplicate field `w` at line 1 column 18"},
      {"no s", R"([{"w":"a"}])", "missing field `s` at line 1 column 11"},
      {"no w, on the second line", "[{\"w\":\"a\",\"s\":1},\n{\"s\":1}]", "missing field `w` at line 2 column 8"},
      {"score beyond binary64", R"([{"w":"a","s":1e400}])", "候选分数不是有限值"},
      {"negative score beyond binary64", R"([{"w":"a","s":-1e999},{"w":"b","s":1}])", "候选分数不是有限值"},
      {"n not an integer", R"([{"w":"a","s":1,"n":1.5}])", "invalid type: number `1.5`, expected u64 at line 1 column 24"},
      {"w not a string", R"([{"w":3,"s":1}])", "invalid type: integer `3`, expected a string at line 1 column 8"},
      {"a row that is no record", R"(["a"])", "invalid type: string \"a\", expected struct Row at line 1 column 5"},
      {"an array row too long", R"([["a",1,0,null,null,null,7]])",
       "invalid length 7, expected struct Row with 6 elements at line 1 column 28"},
      {"an array row too short", R"([["a"]])", "invalid length 1, expected struct Row with 6 elements at line 1 column 7"},
      {"not an array", R"({"w":"a","s":1})", "invalid type: object, expected a sequence at line 1 column 16"},
      {"trailing text", R"([] x)", "syntax error at line 1 column 4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_candidate_rows(c.text).error(), c.error) << c.name;
  }
  // A damaged text fails as a reader error even when an earlier row's score is not finite.
  EXPECT_EQ(parse_candidate_rows(R"([{"w":"a","s":1e400},{"w":"b"}])").error(), "missing field `s` at line 1 column 31");
  // Trailing white space is allowed.
  EXPECT_TRUE(parse_candidate_rows("[] \t\r\n").has_value());
}

TEST(EngineSyllablesAndEvidence, ReadAsArrays) {
  auto syllables = parse_page_syllables(R"([{"w":"ni","s":0.25,"start":0,"end":2},["hao",0.5,2,5]])");
  ASSERT_TRUE(syllables.has_value()) << json_error_text(syllables.error());
  ASSERT_EQ(syllables->size(), 2u);
  EXPECT_EQ((*syllables)[1].w, "hao");
  EXPECT_EQ((*syllables)[1].start, 2u);
  EXPECT_EQ((*syllables)[1].end, 5u);
  std::vector<PageSyllable> page;
  collect_syllables(page, std::move(*syllables));
  EXPECT_EQ(page.size(), 2u);
  EXPECT_EQ(json_error_text(parse_page_syllables(R"([{"w":"ni","s":0.25,"start":0}])").error()),
            "missing field `end` at line 1 column 31");

  // Evidence elements are kept as parsed values of whatever kind, so the null and the [1,2] count
  // beside the object; only the outer array is required.
  auto evidence = parse_association_evidence(R"([{"w":"a"},null,[1,2]])");
  ASSERT_TRUE(evidence.has_value());
  EXPECT_EQ(evidence->size(), 3u);
  EXPECT_TRUE((*evidence)[1].is_null());
  EXPECT_EQ(json_error_text(parse_association_evidence("{}").error()),
            "invalid type: object, expected a sequence at line 1 column 3");
  EXPECT_EQ(json_error_text(parse_association_evidence("[1,").error()), "unexpected end of text at line 1 column 4");
}

TEST(EngineComposition, KindsAreExactNamesAndTheSpansMustFitTheKeys) {
  const std::string nihao =
      R"({"keys":"nihao","spans":[{"start":0,"end":2,"kind":"syllable","text":"ni"},)"
      R"([2,5,"open","hao"]]})";
  auto composition = parse_composition_spans(nihao, "nihao");
  ASSERT_TRUE(composition.has_value()) << composition.error();
  ASSERT_EQ(composition->spans.size(), 2u);
  EXPECT_EQ(composition->spans[1].kind, SpanKind::Open);
  EXPECT_EQ(composition->spans[1].text, "hao");

  struct Case {
    const char* name;
    std::string text;
    std::string keys;
    std::string error;
  };
  // In the case with other keys the composition is good in itself and fails only against the
  // shorter keys asked for. The kind in another case has spans that fit, so the name alone refuses
  // it.
  const Case cases[] = {
      {"kind in another case", R"({"keys":"ni","spans":[{"start":0,"end":2,"kind":"Syllable","text":"ni"}]})", "ni",
       "未知组字片段类型"},
      {"other keys", nihao, "niha", "invalid Chinese composition"},
      {"no spans member", R"({"keys":"ni"})", "ni", "missing field `spans` at line 1 column 14"},
      {"a span without text", R"({"keys":"ni","spans":[{"start":0,"end":2,"kind":"raw"}]})", "ni",
       "missing field `text` at line 1 column 55"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_composition_spans(c.text, c.keys).error(), c.error) << c.name;
  }
}

// Takes its arguments in the order of the JSON array form, start, end, kind, text, while
// CompositionSpan is filled text first.
CompositionSpan span(std::uint64_t start, std::uint64_t end, SpanKind kind, std::string text) {
  return CompositionSpan{std::move(text), start, end, kind};
}

// Spans have to start at 0, follow one another without a gap, be non-empty in range and text, and
// end at the last byte of the keys. What the text may be depends on the kind: a syllable may show
// something else than was typed, as 你 over ni, a raw span has to repeat its keys and hold no
// apostrophe, and a separator may cover apostrophes only.
TEST(QueryPattern, SpansTileTheKeysAlongCharacterBoundaries) {
  using K = SpanKind;
  struct Case {
    const char* name;
    std::string keys;
    std::vector<CompositionSpan> spans;
    bool matches;
  };
  // Offsets are bytes: 中a is four bytes long, so a cut at 1 falls inside 中. Both raw texts there
  // repeat their bytes exactly, which leaves the boundary as the only reason to refuse. The last
  // literal is written in two pieces because \xada would be read as one escape.
  const Case cases[] = {
      {"empty keys, no spans", "", {}, true},
      {"empty keys, a span", "", {span(0, 1, K::Raw, "a")}, false},
      {"keys without spans", "ni", {}, false},
      {"two syllables", "nihao", {span(0, 2, K::Syllable, "你"), span(2, 5, K::Syllable, "hao")}, true},
      {"a gap", "nihao", {span(0, 2, K::Syllable, "ni"), span(3, 5, K::Syllable, "ao")}, false},
      {"short of the end", "nihao", {span(0, 2, K::Syllable, "ni")}, false},
      {"an empty span", "ni", {span(0, 0, K::Syllable, "x"), span(0, 2, K::Syllable, "ni")}, false},
      {"empty text", "ni", {span(0, 2, K::Syllable, "")}, false},
      {"separator of apostrophes", "ni'hao",
       {span(0, 2, K::Syllable, "ni"), span(2, 3, K::Separator, "'"), span(3, 6, K::Syllable, "hao")}, true},
      {"separator that is no apostrophe", "ni'hao",
       {span(0, 2, K::Syllable, "ni"), span(2, 4, K::Separator, "'h"), span(4, 6, K::Syllable, "ao")}, false},
      {"raw as typed", "nix", {span(0, 2, K::Syllable, "ni"), span(2, 3, K::Raw, "x")}, true},
      {"raw not as typed", "nix", {span(0, 2, K::Syllable, "ni"), span(2, 3, K::Raw, "y")}, false},
      {"raw with an apostrophe", "n'", {span(0, 2, K::Raw, "n'")}, false},
      {"a cut inside a character", "中a", {span(0, 1, K::Raw, "\xe4"), span(1, 4, K::Raw, "\xb8\xad" "a")}, false},
  };
  for (const Case& c : cases) {
    // The composition carries the very keys it is matched against, so here only the spans decide.
    EXPECT_EQ(match_query_pattern(ChineseComposition{c.keys, c.spans}, c.keys), c.matches) << c.name;
  }
  EXPECT_FALSE(match_query_pattern(ChineseComposition{"ni", {span(0, 2, K::Syllable, "ni")}}, "nj"));
  // The raw span covers and repeats its keys exactly, so it is the NUL in them that is refused.
  EXPECT_FALSE(match_query_pattern(ChineseComposition{"n\0"s, {span(0, 2, K::Raw, "n\0"s)}}, "n\0"s));
}

}  // namespace
}  // namespace tavn
