// SPDX-License-Identifier: Apache-2.0
// What enters a choice's identity and what stays out of it, the string forms of its texts, the
// equality of bound queries and the order of competing choices.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ime_core/choice_identity/canonical_choice_json.h"
#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/sha256/sha256.h"

namespace tavn {
namespace {

// Checks the choice identity functions at their edges by comparing exact JSON text and hashes
// taken from it. Many tests start from one_arc_choice and seal it with native_choice_digest, which
// stores both the query and a digest in the choice, then alter a copy or read the text back. Two
// hashes run through the tests: the sealed digest covers the score shown, while the identity
// digest takes that score as zero. sha256_hex yields the same lowercase hex form as
// query_identity_digest, so an expected text can be hashed and compared directly.
std::string sha256_hex(const std::string& text) {
  const Sha256Digest d = sha256_bytes(as_bytes(text));
  return hex_lower(ByteSpan(d.data(), d.size()));
}

// One arc of a user word (bit 31) with a low index, one piece of trace.
NativeChoice one_arc_choice(double score) {
  NativeChoice choice;
  choice.display = {"好", std::nullopt, std::nullopt, score, 3};
  SegmentText arc;
  arc.text = "好";
  arc.reading = "hao";
  arc.syllable_ends = {3};
  // Ordinal 17 and the low word bits (5) are set in order to be lost: the JSON writes ordinal 0
  // and word 2147483648, which is bit 31 alone.
  arc.ordinal = 17;
  arc.end = 1;
  arc.word = 0x80000005u;
  arc.raw_end = 3;
  choice.segments.push_back(arc);
  InputTrace piece{std::nullopt, "hao", 0, 3, ChineseInputLayout::letters, SegmentKind::syllable};
  choice.input_traces.push_back(std::make_shared<const std::vector<InputTrace>>(std::vector<InputTrace>{piece}));
  choice.origin = ChoiceOrigin::whole;
  return choice;
}

RealtimeQuery hao_query() {
  RealtimeQuery query;
  query.keys = "hao";
  // A count that appears neither in the JSON nor in the comparison of bound queries; it is set so
  // that a leak into either would show.
  query.desired_count = 5;
  return query;
}

// The end of the JSON for one_arc_choice, from the arcs on. It holds nothing that depends on the
// score, so the sealed and the zeroed text can share it.
constexpr const char* kHaoArcs =
    R"("arcs":[{"ordinal":0,"start":0,"end":1,"word":2147483648,"text":"好","reading":"hao",)"
    R"("bonus_bits":"0000000000000000","mode":0,"flags":0,"exact":false,"narrow":false,"lexical":false,)"
    R"("unedited":false,"raw_start":0,"raw_end":3,"start_pending":false,"end_pending":false,)"
    R"("syllable_ends":[3, 0, 0, 0, 0, 0, 0, 0]}],)"
    R"("input_traces":[[{"start":0,"end":3,"kind":"syllable","text":"hao","layout":0,"cross":null}]]})";

// Builds both texts in full for one sealed choice. The two differ only in the score's two forms:
// 1.5 gives "1.500000000000" with bits 3ff8000000000000, and zero gives all-zero digits in both
// places.
TEST(ChoiceIdentityEdges, SealedTextKeepsTheScoreAndTheIdentityTextZeroesIt) {
  NativeChoice choice = one_arc_choice(1.5);
  ASSERT_TRUE(native_choice_digest(choice, hao_query()).has_value());
  const std::string head =
      R"({"query":{"keys":"hao","layout":0,"fuzzy_mask":0,"traditional":false,"context":[]},)"
      R"("origin":"whole","characters_only":false,)";
  const std::string sealed = head + R"("action":[{"w":"好","s":1.500000000000,"n":3}],)" +
                             R"("action_score_bits":"3ff8000000000000",)" + kHaoArcs;
  const std::string zeroed = head + R"("action":[{"w":"好","s":0.000000000000,"n":3}],)" +
                             R"("action_score_bits":"0000000000000000",)" + kHaoArcs;
  EXPECT_EQ(query_canonical_json(choice), sealed);
  // The stored digest is the raw SHA-256 bytes of the sealed text, whereas the identity below is a
  // hex string, so the two need different helpers.
  EXPECT_EQ(choice.digest, sha256_bytes(as_bytes(sealed)));
  EXPECT_TRUE(native_choice_digest_matches(choice));
  EXPECT_EQ(query_identity_digest(choice), sha256_hex(zeroed));
}

// Without a bound query the text still serializes, with null in the query's place, and an identity
// can still be computed. Only the seal check answers false, and it does so without an error.
TEST(ChoiceIdentityEdges, UnboundChoiceWritesNullAndNeverVerifies) {
  const NativeChoice choice = one_arc_choice(-0.75);
  const std::string json = query_canonical_json(choice);
  EXPECT_EQ(json.rfind(R"({"query":null,"origin":"whole",)", 0), 0u) << json;
  EXPECT_FALSE(native_choice_digest_matches(choice));
  const std::string identity = query_identity_digest(choice);
  EXPECT_EQ(identity.size(), 64u);
  EXPECT_EQ(identity.find_first_not_of("0123456789abcdef"), std::string::npos);
}

// Each row makes one change to a sealed choice and states the effect on two independent checks.
// The score shown breaks the seal but not the identity; the path score touches neither; the origin
// breaks both.
TEST(ChoiceIdentityEdges, WhatLeavesTheIdentityAndWhatChangesIt) {
  struct Case {
    const char* what;
    std::function<void(NativeChoice&)> change;
    // True when the text hashed with a zero score stays the same, which covers fields left out of
    // the JSON as well as fields normalized before they are written.
    bool same_identity;
    bool seal_holds;  // the sealed text also holds the score shown, and the stored digest is compared
  };
  const Case cases[] = {
      {"the score shown", [](NativeChoice& c) { c.display.ui_score = 99.0; }, true, false},
      {"the path score", [](NativeChoice& c) { c.raw_score = -3.0; }, true, true},
      {"the ordering score", [](NativeChoice& c) { c.ranking_score = 7.0; }, true, true},
      {"the producer's text", [](NativeChoice& c) { c.context_tail = "我"; }, true, true},
      {"the stored digest", [](NativeChoice& c) { c.digest[0] ^= 1; }, true, false},
      {"the arc's ordinal", [](NativeChoice& c) { c.segments[0].ordinal = 4; }, true, true},
      {"the low 31 bits of the word", [](NativeChoice& c) { c.segments[0].word = 0xFFFFFFF0u; }, true, true},
      {"bit 31 of the word", [](NativeChoice& c) { c.segments[0].word = 5; }, false, false},
      {"the key bytes consumed", [](NativeChoice& c) { c.display.key_count = 2; }, false, false},
      {"readings present", [](NativeChoice& c) { c.display.readings = "hao"; }, false, false},
      {"tokens present", [](NativeChoice& c) { c.display.tokens = "好"; }, false, false},
      {"the arc's bonus", [](NativeChoice& c) { c.segments[0].bonus = -0.0; }, false, false},
      {"a syllable end", [](NativeChoice& c) { c.segments[0].syllable_ends[1] = 1; }, false, false},
      {"the trace's layout", [](NativeChoice& c) {
         // The trace list is shared and const, so the piece is copied and a new list put in its
         // place. The base choice keeps its own list, and later rows start from unchanged data.
         InputTrace piece = (*c.input_traces[0])[0];
         piece.layout = ChineseInputLayout::digits;
         c.input_traces[0] = std::make_shared<const std::vector<InputTrace>>(std::vector<InputTrace>{piece});
       }, false, false},
      {"characters only", [](NativeChoice& c) { c.characters_only = true; }, false, false},
      {"the origin", [](NativeChoice& c) { c.origin = ChoiceOrigin::partial; }, false, false},
  };
  // Sealed once before the loop; each row then works on a fresh copy, so changes do not add up.
  // The identity is taken after sealing because the bound query is part of the hashed text.
  NativeChoice base = one_arc_choice(2.0);
  ASSERT_TRUE(native_choice_digest(base, hao_query()).has_value());
  const std::string identity = query_identity_digest(base);
  for (const Case& c : cases) {
    NativeChoice changed = base;
    c.change(changed);
    EXPECT_EQ(query_identity_digest(changed) == identity, c.same_identity) << c.what;
    EXPECT_EQ(native_choice_digest_matches(changed), c.seal_holds) << c.what;
  }
}

TEST(ChoiceIdentityEdges, StringFormsOfQueryAndActionTexts) {
  struct Case {
    const char* what;
    std::string keys;
    std::vector<std::string> context;
    std::string text;
    std::optional<std::string> readings;
    std::optional<std::string> tokens;
    std::string query_part;
    std::string action_part;
  };
  const Case cases[] = {
      {"a tab", "a\tb", {"x\ty"}, "c\td", "p\tq", "好\t好", R"("keys":"a\u0009b")", R"({"w":"c\td","s":1.000000000000,"n":3,"p":"p\tq","t":"好\t好"})"},
      {"newline and return", "\n", {"\r"}, "\n\r", std::nullopt, std::nullopt, R"("keys":"\u000a")",
       R"({"w":"\n\r","s":1.000000000000,"n":3})"},
      {"other controls and DEL", "\x01\x7f", {}, "\x01\x7f\"\\", std::nullopt, "a\x1f" "b", R"("keys":"\u0001)" "\x7f" R"(")",
       R"({"w":"\u0001)" "\x7f" R"(\"\\","s":1.000000000000,"n":3,"t":"a\u001fb"})"},
  };
  for (const Case& c : cases) {
    NativeChoice choice = one_arc_choice(1.0);
    choice.display.text = c.text;
    choice.display.readings = c.readings;
    choice.display.tokens = c.tokens;
    RealtimeQuery query;
    query.keys = c.keys;
    query.context = c.context;
    // The query's texts reach the JSON only through binding, so the choice has to be sealed before
    // its text is searched.
    ASSERT_TRUE(native_choice_digest(choice, query).has_value());
    const std::string json = query_canonical_json(choice);
    EXPECT_NE(json.find(c.query_part), std::string::npos) << c.what << ": " << json;
    // The brackets around the expected part pin the whole action object, so an extra or misplaced
    // "p" or "t" key would fail as well.
    EXPECT_NE(json.find(R"("action":[)" + c.action_part + "]"), std::string::npos) << c.what << ": " << json;
  }
  NativeChoice choice = one_arc_choice(1.0);
  RealtimeQuery query;
  query.keys = "hao";
  query.context = {"x\ty", "\r"};
  ASSERT_TRUE(native_choice_digest(choice, query).has_value());
  EXPECT_NE(query_canonical_json(choice).find(R"("context":["x\u0009y","\u000d"]})"), std::string::npos);
}

// Scores are printed with twelve decimals from the exact binary value. 3/8192 is 0.0003662109375,
// a tie after ...937, and goes up to the even ...938; 1/8192 is 0.0001220703125 and stays at the
// even ...312. The sign survives when all digits round to zero. The double nearest to
// 123456789.0000005 is slightly larger, so its digits end in 506639.
TEST(ChoiceIdentityEdges, ScoreDigitsAreCorrectlyRoundedTiesToEven) {
  struct Case {
    double score;
    const char* text;
  };
  const Case cases[] = {
      {1.0, "1.000000000000"},
      {-0.0, "-0.000000000000"},
      {3.0 / 8192, "0.000366210938"},  // ...9375 exactly: the tie goes to the even digit
      {1.0 / 8192, "0.000122070312"},  // ...3125 exactly
      {-2.5e-13, "-0.000000000000"},
      {123456789.0000005, "123456789.000000506639"},
  };
  for (const Case& c : cases) {
    const std::string json = query_canonical_json(one_arc_choice(c.score));
    // The key in front and the comma behind make the search match the whole number, so extra
    // digits or a lost sign would be noticed.
    EXPECT_NE(json.find(std::string(R"("s":)") + c.text + ","), std::string::npos) << c.text << ": " << json;
  }
}

// A trace list that exists but is empty gives [[]], while no trace list at all gives []. The
// default origin is written as "sentence".
TEST(ChoiceIdentityEdges, EmptyListsWriteEmptyBrackets) {
  NativeChoice choice;
  choice.display = {"x", std::nullopt, std::nullopt, 0.0, 1};
  choice.input_traces.push_back(std::make_shared<const std::vector<InputTrace>>());
  RealtimeQuery query;
  query.keys = "x";
  ASSERT_TRUE(native_choice_digest(choice, query).has_value());
  EXPECT_EQ(query_canonical_json(choice),
            R"({"query":{"keys":"x","layout":0,"fuzzy_mask":0,"traditional":false,"context":[]},)"
            R"("origin":"sentence","characters_only":false,"action":[{"w":"x","s":0.000000000000,"n":1}],)"
            R"("action_score_bits":"0000000000000000","arcs":[],"input_traces":[[]]})");
  // The text is built anew from the current fields on each call, so a change made after sealing
  // shows up at once.
  choice.input_traces.clear();
  EXPECT_NE(query_canonical_json(choice).find(R"("arcs":[],"input_traces":[]})"), std::string::npos);
}

// The clone must verify by itself, without being bound again. Comparing the raw pointers shows
// that the trace list is shared, not copied.
TEST(ChoiceIdentityEdges, CloneKeepsTheSealAndSharesTheTraces) {
  NativeChoice choice = one_arc_choice(0.5);
  ASSERT_TRUE(native_choice_digest(choice, hao_query()).has_value());
  const NativeChoice clone = query_record_clone(choice);
  EXPECT_TRUE(native_choice_digest_matches(clone));
  EXPECT_EQ(clone.digest, choice.digest);
  EXPECT_EQ(clone.input_traces[0].get(), choice.input_traces[0].get());
  EXPECT_EQ(query_canonical_json(clone), query_canonical_json(choice));
  // Sealing the clone again is refused and leaves it as it was.
  NativeChoice again = clone;
  // Even the same query is refused: what counts is that a query is already bound, not whether the
  // new one differs.
  const auto sealed = native_choice_digest(again, hao_query());
  ASSERT_FALSE(sealed.has_value());
  EXPECT_EQ(sealed.error(), "native choice query was already bound");
  EXPECT_EQ(again.digest, clone.digest);
}

// A bound query is compared by keys, layout, fuzzy mask, traditional flag and context. An added
// empty context text counts as a difference because the lists then have different lengths.
TEST(ChoiceIdentityEdges, BoundQueryEquality) {
  struct Case {
    const char* what;
    std::function<void(RealtimeQuery&)> change;
    bool equal;
  };
  const Case cases[] = {
      {"the same query", [](RealtimeQuery&) {}, true},
      {"single characters are not compared", [](RealtimeQuery& q) { q.character_mode = true; }, true},
      {"the desired count is not compared", [](RealtimeQuery& q) { q.desired_count = 1; }, true},
      {"layout", [](RealtimeQuery& q) { q.layout = ChineseInputLayout::digits; }, false},
      {"fuzzy mask", [](RealtimeQuery& q) { q.fuzzy_mask = 1; }, false},
      {"traditional", [](RealtimeQuery& q) { q.traditional = true; }, false},
      {"keys", [](RealtimeQuery& q) { q.keys = "ha"; }, false},
      {"one more context text", [](RealtimeQuery& q) { q.context.push_back(""); }, false},
      {"a context text", [](RealtimeQuery& q) { q.context[0] = "你"; }, false},
  };
  RealtimeQuery query = hao_query();
  // One context text is needed so that the row that overwrites context[0] has an element to
  // change.
  query.context = {"我"};
  NativeChoice choice = one_arc_choice(1.0);
  EXPECT_FALSE(bound_query_equals(choice, query));  // nothing bound yet
  ASSERT_TRUE(native_choice_digest(choice, query).has_value());
  for (const Case& c : cases) {
    RealtimeQuery other = query;
    c.change(other);
    EXPECT_EQ(bound_query_equals(choice, other), c.equal) << c.what;
  }
}

// Records sort by ranking score from high to low, and equal scores fall back to the identity
// digest in ascending text order.
TEST(ChoiceIdentityEdges, RecordOrderByScoreThenIdentityText) {
  // Four choices that differ only in their text, so their identity texts order them.
  std::vector<NativeChoice> tied;
  for (const char* text : {"甲", "乙", "丙", "丁"}) {
    NativeChoice c = one_arc_choice(0.0);
    c.display.text = text;
    tied.push_back(c);
  }
  // The expected order is computed from the digests, since the order of the hashes cannot be read
  // off the Chinese texts.
  std::vector<std::string> identities;
  for (const NativeChoice& c : tied) identities.push_back(query_identity_digest(c));
  std::vector<std::string> ascending = identities;
  std::sort(ascending.begin(), ascending.end());
  // Three different input orders must give the same result; an order that only kept ties as they
  // came in would fail at least two of them.
  for (const std::vector<std::size_t>& input_order :
       {std::vector<std::size_t>{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 0, 3, 1}}) {
    std::vector<NativeChoice> records;
    for (std::size_t i : input_order) records.push_back(tied[i]);
    sort_choice_records(records);
    std::vector<std::string> got;
    for (const NativeChoice& c : records) got.push_back(query_identity_digest(c));
    EXPECT_EQ(got, ascending);
  }

  struct Scored {
    double ranking;
    const char* text;
  };
  // The expected result is 2.0, +0.0, -0.0, -1.0, -infinity. An ordinary floating comparison would
  // call the two zeros equal and leave them to the identity text.
  const Scored scored[] = {{-0.0, "a"}, {-1.0, "b"}, {0.0, "c"}, {2.0, "d"}, {-INFINITY, "e"}};
  std::vector<NativeChoice> records;
  for (const Scored& s : scored) {
    NativeChoice c = one_arc_choice(0.0);
    c.ranking_score = s.ranking;
    c.display.text = s.text;
    records.push_back(c);
  }
  sort_choice_records(records);
  std::string order;
  for (const NativeChoice& c : records) order += c.display.text;
  EXPECT_EQ(order, "dcabe");  // +0.0 ranks above -0.0
}

}  // namespace
}  // namespace tavn
