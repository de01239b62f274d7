// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_identity/canonical_choice_json.h"

#include <gtest/gtest.h>

#include "ime_core/sha256/sha256.h"

namespace tavn {
namespace {

// Pins the exact text query_canonical_json writes for hand-filled choices and ties
// query_identity_digest to a SHA-256 over that text. One choice with a full arc and two trace
// pieces serves both the unbound golden text and the digest test, while a second, nearly bare
// choice carries a bound query. Expected strings are compared byte for byte, so key order, spacing
// and number formats are all part of what is pinned.
NativeChoice sample_choice() {
  NativeChoice choice;
  choice.display = {"你好", "ni'hao", "你\x1f好", -1.5, 5};
  SegmentText arc;
  arc.text = "你好";
  arc.reading = "ni'hao";
  arc.syllable_ends = {2, 5};
  arc.ordinal = 3;
  arc.start = 0;
  arc.end = 5;
  arc.bonus = 1.0;
  arc.word = 0x80000002u;
  arc.raw_start = 0;
  arc.raw_end = -1;
  arc.exact = true;
  arc.lexical = true;
  arc.end_pending = true;
  arc.mode = 1;
  arc.flags = 9;
  choice.segments.push_back(arc);
  InputTrace ni{std::nullopt, "ni", 0, 2, ChineseInputLayout::letters, SegmentKind::syllable};
  InputTrace ha{CrossPiece{3, CrossSide::tail}, "h\"a", 2, 5, ChineseInputLayout::digits, SegmentKind::corrected};
  choice.input_traces.push_back(std::make_shared<const std::vector<InputTrace>>(std::vector<InputTrace>{ni, ha}));
  choice.origin = ChoiceOrigin::whole;
  return choice;
}

// Several fields are normalized on the way out: ordinal 3 is written as 0, word 0x80000002 keeps
// only bit 31 and becomes 2147483648, raw_end -1 appears as the unsigned 4294967295, and the two
// syllable ends are padded with zeros to eight. The score is written twice, as twelve decimals and
// as its raw bits.
TEST(CanonicalChoiceJson, UnboundChoiceGolden) {
  const std::string expected =
      R"({"query":null,"origin":"whole","characters_only":false,)"
      R"("action":[{"w":"你好","s":-1.500000000000,"n":5,"p":"ni'hao","t":"你\u001f好"}],)"
      R"("action_score_bits":"bff8000000000000",)"
      R"("arcs":[{"ordinal":0,"start":0,"end":5,"word":2147483648,"text":"你好","reading":"ni'hao",)"
      R"("bonus_bits":"3ff0000000000000","mode":1,"flags":9,"exact":true,"narrow":false,"lexical":true,)"
      R"("unedited":false,"raw_start":0,"raw_end":4294967295,"start_pending":false,"end_pending":true,)"
      R"("syllable_ends":[2, 5, 0, 0, 0, 0, 0, 0]}],)"
      R"("input_traces":[[{"start":0,"end":2,"kind":"syllable","text":"ni","layout":0,"cross":null},)"
      R"({"start":2,"end":5,"kind":"corrected","text":"h\"a","layout":1,"cross":{"pair":3,"side":"tail"}}]]})";
  EXPECT_EQ(query_canonical_json(sample_choice()), expected);
}

// Absent readings and tokens drop the "p" and "t" keys instead of writing null. The query is
// assigned directly here, so no digest is stored.
TEST(CanonicalChoiceJson, BoundQueryAndBareDisplay) {
  NativeChoice choice;
  choice.display = {"a\nb", std::nullopt, std::nullopt, 0.25, 1};
  choice.characters_only = true;
  choice.origin = ChoiceOrigin::partial;
  choice.input_traces.push_back(nullptr);  // an arc without pieces writes an empty list
  choice.bound_query = CanonicalQuery{"nih'ao", {"我", "说\""}, 2, 7, true};
  const std::string expected =
      R"({"query":{"keys":"nih'ao","layout":2,"fuzzy_mask":7,"traditional":true,"context":["我","说\""]},)"
      R"("origin":"partial","characters_only":true,"action":[{"w":"a\nb","s":0.250000000000,"n":1}],)"
      R"("action_score_bits":"3fd0000000000000","arcs":[],"input_traces":[[]]})";
  EXPECT_EQ(query_canonical_json(choice), expected);
}

TEST(QueryIdentityDigest, HashesTheJsonWithTheScoreTakenAsZero) {
  NativeChoice choice = sample_choice();
  const std::string digest = query_identity_digest(choice);
  ASSERT_EQ(digest.size(), 64u);
  // The expected hash is rebuilt from a copy whose score is 0.0. Its 32 bytes in lowercase hex
  // give the 64 characters asserted above.
  NativeChoice zero = choice;
  zero.display.ui_score = 0.0;
  const std::string json = query_canonical_json(zero);
  const Sha256Digest expected = sha256_bytes(as_bytes(json));
  EXPECT_EQ(digest, hex_lower(ByteSpan(expected.data(), expected.size())));

  choice.display.ui_score = 42.0;
  EXPECT_EQ(query_identity_digest(choice), digest);  // the score shown does not change the identity
  // Arc flags are in the hashed text, so 9 becoming 8 must give another identity.
  choice.segments[0].flags = 8;
  EXPECT_NE(query_identity_digest(choice), digest);
}

}  // namespace
}  // namespace tavn
