// SPDX-License-Identifier: Apache-2.0
// Binding a native choice to its query: bound once, and any change to what the canonical JSON
// holds breaks the match.
#include "ime_core/choice_identity/native_choice_digest.h"

#include <gtest/gtest.h>

#include "ime_core/choice_identity/canonical_choice_json.h"

namespace tavn {
namespace {

// Follows a hand-made choice through its life: unbound, bound to a query, refused a second
// binding, and then checked again after single changes. Binding stores the query in the choice and
// hashes the JSON that now includes it, and native_choice_digest_matches later repeats that hash
// and compares. Each change is made on a copy of the sealed choice, so every check stands alone.
NativeChoice unbound_choice() {
  NativeChoice choice;
  choice.display = {"你好", "ni'hao", std::nullopt, -2.25, 5};
  SegmentText arc;
  arc.text = "你好";
  arc.reading = "ni'hao";
  arc.end = 3;
  choice.segments.push_back(arc);
  InputTrace piece{std::nullopt, "ni", 0, 2, ChineseInputLayout::letters, SegmentKind::syllable};
  choice.input_traces.push_back(std::make_shared<const std::vector<InputTrace>>(std::vector<InputTrace>{piece}));
  return choice;
}

TEST(NativeChoiceDigest, BindsOnceAndDetectsChanges) {
  RealtimeQuery query;
  query.keys = "nihao";
  query.context = {"我们", "说"};
  query.layout = ChineseInputLayout::letters;
  query.fuzzy_mask = 3;
  query.traditional = true;
  query.desired_count = 9;  // not part of the identity

  NativeChoice choice = unbound_choice();
  EXPECT_FALSE(native_choice_digest_matches(choice));  // unbound: no error, just false
  ASSERT_TRUE(native_choice_digest(choice, query).has_value());
  ASSERT_TRUE(choice.bound_query.has_value());
  // The layout is held as a plain number in the bound query, with letters stored as 0.
  EXPECT_EQ(*choice.bound_query, (CanonicalQuery{"nihao", {"我们", "说"}, 0, 3, true}));
  const std::string json = query_canonical_json(choice);
  EXPECT_EQ(choice.digest, sha256_bytes(as_bytes(json)));
  EXPECT_TRUE(native_choice_digest_matches(choice));

  const Sha256Digest first = choice.digest;
  RealtimeQuery other = query;
  other.keys = "nihap";
  // A refused second binding must leave no trace: both the digest and the keys bound first stay as
  // they were.
  EXPECT_EQ(native_choice_digest(choice, other).error(), "native choice query was already bound");
  EXPECT_EQ(choice.digest, first);
  EXPECT_EQ(choice.bound_query->keys, "nihao");

  NativeChoice rescored = choice;
  rescored.display.ui_score = -2.0;
  EXPECT_FALSE(native_choice_digest_matches(rescored));

  NativeChoice retraced = choice;
  // The trace list is const and shared with the sealed choice, so the altered piece goes into a
  // new list.
  InputTrace piece = (*retraced.input_traces[0])[0];
  piece.end = 3;
  retraced.input_traces[0] = std::make_shared<const std::vector<InputTrace>>(std::vector<InputTrace>{piece});
  EXPECT_FALSE(native_choice_digest_matches(retraced));

  NativeChoice rebound = choice;
  // Editing the bound query itself breaks the match too, because its context is part of the hashed
  // JSON.
  rebound.bound_query->context.pop_back();
  EXPECT_FALSE(native_choice_digest_matches(rebound));

  // Fields outside the canonical JSON are not bound.
  NativeChoice rescored_raw = choice;
  rescored_raw.raw_score = 7.0;
  EXPECT_TRUE(native_choice_digest_matches(rescored_raw));
}

}  // namespace
}  // namespace tavn
