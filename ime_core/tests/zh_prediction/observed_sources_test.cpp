// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/observed_sources.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "ime_core/base/utf8.h"
#include "ime_core/format/imlx.h"
#include "ime_core/zh_prediction/next_char_step.h"
#include "ime_core/zh_prediction/static_index.h"
#include "lexicon_fixture/lexicon_fixture.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

using testdata::ImlxTables;

// Ids in byte order:
//  0 中 10   1 中国 20   2 中国人 5   3 中学 0   4 中心 7   5 中文 3
//  6 人 11   7 大 13     8 大人 2     9 大学 4   10 好 9    11 学 6
constexpr char32_t kGuo = U'国', kXue = U'学', kXin = U'心', kWen = U'文', kRen = U'人';
// Word ids are positions in the sorted word list of vocabulary_tables. Adding, removing or moving
// a word there shifts these constants, and with them the literal lo, hi, counts and row entries
// written out in the cases below.
constexpr std::uint32_t kZhongGuo = 1, kZhongGuoRen = 2, kZhongXue = 3, kZhongXin = 4, kZhongWen = 5, kDa = 7;

// The words must stay in byte order, because a prefix is answered by a run of neighbouring ids:
// the words that begin with 中 are ids 0 to 5, so its strict extensions are the half-open range [1,
// 6).
ImlxTables vocabulary_tables() {
  ImlxTables tables = testdata::minimal_v5_tables(
      {"中", "中国", "中国人", "中学", "中心", "中文", "人", "大", "大人", "大学", "好", "学"});
  // Parallel to the words above. The counts add up to 90: 45 for the words under 中, 11 for 人, 19
  // under 大, 9 for 好 and 6 for 学. The 0 of 中学 separates a character whose group has no count from
  // a character that has no group.
  tables.counts = {10, 20, 5, 0, 7, 3, 11, 13, 2, 4, 9, 6};
  return tables;
}

// The index that the request would build, made here from the words and counts alone.
std::shared_ptr<StaticIndex> index_of(const ImlxTables& tables) {
  auto index = std::make_shared<StaticIndex>();
  index->word_count = tables.words.size();
  // The leading 0 gives the table one entry more than there are words, so the count of a range
  // [lo, hi) is entry hi less entry lo. For 中 that is entry 6 less entry 1, 45 - 10 = 35.
  index->cumulative_counts = {0};
  auto root = std::make_shared<PrefixGroup>();
  root->hi = static_cast<std::uint32_t>(tables.words.size());
  for (std::size_t i = 0; i < tables.words.size(); ++i) {
    std::string_view word = tables.words[i];
    const char32_t first = next_code_point(word);
    index->first_characters.push_back(first);
    index->cumulative_counts.push_back(index->cumulative_counts.back() + tables.counts[i]);
    // Comparing with the last group alone is enough because sorted words keep equal first
    // characters next to each other; unsorted words would open a second group for the same
    // character. The group is opened at 0 before the count is added, so a character whose words
    // all have count 0 would still get one.
    if (root->groups.empty() || root->groups.back().first != first) root->groups.emplace_back(first, 0);
    root->groups.back().second += tables.counts[i];
  }
  // The largest group is taken once the sums are complete; here it is the 45 of 中.
  for (const auto& [ch, count] : root->groups) root->largest = std::max(root->largest, count);
  index->root_group = root;
  return index;
}

// The members are initialised in the order they are declared, so tables must stay first: the
// engine and the index are both built from it. Tests change the engine's block lists or swap the
// index after construction and before they call source().
struct Fixture {
  ImlxTables tables = vocabulary_tables();
  std::shared_ptr<Engine> engine = testdata::engine_from_tables(tables);
  std::shared_ptr<StaticIndex> index = index_of(tables);

  // Each call gives a new request with empty memos of its own, while the engine and the index are
  // shared. What one request leaves in the index can therefore be found by the next source of the
  // same fixture, and tests that must not see this use a fixture or an index copy per case.
  PredictionSource source(std::shared_ptr<const UserModel> user = nullptr) const {
    EngineView view = engine_view(engine);
    view.user_layer = std::move(user);
    return PredictionSource(std::move(view), index);
  }
};

// A failed lookup is recorded as a test failure and comes back as null, so callers that go on to
// dereference the range check it first. Leaving out the context means no context at all, which is
// a different request from an empty one. The error text is streamed only when the expectation
// fails, so a good range is not asked for its error.
PrefixRangeRef lookup(PredictionSource& source, std::string_view prefix, std::optional<std::string_view> context = {}) {
  auto range = lookup_prefix_range(source, prefix, context, nullptr);
  EXPECT_TRUE(range.has_value()) << range.error().text;
  return range ? *range : nullptr;
}

// The outcome becomes one string so that an unexpected success shows up as a plain mismatch with
// the wanted failure. The code is copied into a string of its own because the range that holds the
// error ends with this function.
std::string lookup_failure(PredictionSource& source, std::string_view prefix,
                           std::optional<std::string_view> context = {}) {
  auto range = lookup_prefix_range(source, prefix, context, nullptr);
  return range ? std::string("succeeded") : std::string(range.error().code());
}

// Both stores have to be checked: ranges holds answers keyed by prefix and context, prefixes holds
// what is known of a prefix alone, such as its group or that it is barren. A failure that left
// something in either would be served to a later lookup.
bool caches_empty(const PredictionSource& source) {
  const PrefixRangeCaches& caches = source.prefix_ranges;
  return caches.ranges.empty() && caches.prefixes.empty();
}

TEST(PrefixRange, GroupsByNextCharacterOverTheStrictRange) {
  const Fixture f;
  struct Case {
    const char* prefix;
    std::uint32_t lo, hi;
    CharCounts groups;
    std::uint64_t remaining;
  };
  // For 中 the strict range is ids 1 to 5: 国 gathers 中国 and 中国人, 20 + 5 = 25, then 学 0, 心 7 and 文
  // 3, together 35. Groups stand in the order of the words, not by count. The empty prefix is
  // itself no word, so its range starts at 0 and covers the whole vocabulary.
  const Case cases[] = {
      // The word 中 itself is skipped; 中学 with count 0 still has its group.
      {"中", 1, 6, {{kGuo, 25}, {kXue, 0}, {kXin, 7}, {kWen, 3}}, 35},
      {"中国", 2, 3, {{kRen, 5}}, 5},
      {"大", 8, 10, {{kRen, 2}, {kXue, 4}}, 6},
      {"", 0, 12, {{U'中', 45}, {U'人', 11}, {U'大', 19}, {U'好', 9}, {U'学', 6}}, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    PredictionSource source = f.source();
    const PrefixRangeRef range = lookup(source, c.prefix);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->group->lo, c.lo);
    EXPECT_EQ(range->group->hi, c.hi);
    EXPECT_EQ(range->group->groups, c.groups);
    std::uint64_t largest = 0;
    for (const auto& [ch, count] : c.groups) largest = std::max(largest, count);
    EXPECT_EQ(range->group->largest, largest);
    // No context is given, so nothing is filtered and what remains is the plain sum of the groups.
    EXPECT_EQ(range->remaining, c.remaining);
    EXPECT_TRUE(range->filtered.empty());
    EXPECT_TRUE(range->excluded.empty());
  }
}

// Blocks of every size from 1 to 12 words after the prefix, against a count by brute force.
TEST(PrefixRange, GroupsOfEverySize) {
  std::vector<std::string> words = {"a"};
  for (int size = 1; size <= 12; ++size) {
    // The heads run from aB to aM, and each is followed by size - 1 longer words with ascending
    // last letters, so the list stays sorted. Size 3 gives aD, aDb and aDc. A search that steps or
    // bisects over blocks thus meets each block length from 1 to 12.
    const std::string head = std::string("a") + static_cast<char>('A' + size);
    words.push_back(head);
    for (int k = 1; k < size; ++k) words.push_back(head + static_cast<char>('a' + k));
  }
  words.push_back("b");
  ImlxTables tables = testdata::minimal_v5_tables(words);
  // Each word has a different count above zero, so a block boundary that is off by one word
  // changes two sums. The block of size 2 holds ids 2 and 3 and must come to 3 + 4 = 7.
  for (std::size_t i = 0; i < words.size(); ++i) tables.counts[i] = static_cast<std::uint32_t>(i + 1);
  auto engine = testdata::engine_from_tables(tables);
  PredictionSource source(engine_view(engine), index_of(tables));

  CharCounts expected;
  // The bounds leave out the first word, a, which is the prefix itself, and the last, b, which
  // lies outside it. The words are ASCII, so the byte at position 1 is the whole next character.
  for (std::size_t i = 1; i + 1 < words.size(); ++i) {
    const char32_t ch = static_cast<unsigned char>(words[i][1]);
    if (expected.empty() || expected.back().first != ch) expected.emplace_back(ch, 0);
    expected.back().second += i + 1;
  }
  const PrefixRangeRef range = lookup(source, "a");
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->group->groups, expected);
  EXPECT_EQ(range->group->lo, 1u);
  EXPECT_EQ(range->group->hi, words.size() - 1);
}

TEST(PrefixRange, RepeatedLookupsComeFromTheMemos) {
  const Fixture f;
  PredictionSource source = f.source();
  const PrefixRangeRef first = lookup(source, "中");
  const auto reads = source.stats.word_text_reads.value();
  // Refs compare by identity, so this shows that the same range object came back from a memo,
  // which is more than equal contents would show.
  EXPECT_EQ(lookup(source, "中"), first);
  // Another context reuses the group: no word is read again.
  const PrefixRangeRef with_context = lookup(source, "中", "人");
  EXPECT_EQ(with_context->group, first->group);
  EXPECT_EQ(source.stats.word_text_reads.value(), reads);
  // No context and an empty context are different keys: the empty one, free of rules like "人",
  // is answered by the unconditional range, kept under the prefix and not in the range cache.
  EXPECT_EQ(source.prefix_ranges.ranges.size(), 1u);
  const PrefixRangeRef empty_context = lookup(source, "中", "");
  EXPECT_EQ(empty_context, with_context);
  ASSERT_NE(source.prefix_ranges.prefixes.unconditional("中"), nullptr);
  EXPECT_EQ(empty_context, *source.prefix_ranges.prefixes.unconditional("中"));
  // The two hold the same numbers here, yet they must stay separate objects: the unconditional
  // range is the one from which blocked words are taken, while a lookup without a context is never
  // filtered.
  EXPECT_NE(empty_context, first);
  EXPECT_EQ(source.prefix_ranges.ranges.size(), 1u);
}

TEST(PrefixRange, PrefixesNothingExtendsGiveTheEmptyRangeAndAreRemembered) {
  const Fixture f;
  // A word without extensions, one inside another word's range, a missing text, a last word.
  for (const char* prefix : {"好", "中国人", "中学", "人", "x", "学"}) {
    SCOPED_TRACE(prefix);
    PredictionSource source = f.source();
    const PrefixRangeRef range = lookup(source, prefix, "大");
    // A barren prefix is answered with the one empty range the source owns, so identity is
    // compared and no new range or group is stored for it.
    EXPECT_EQ(range, source.prefix_ranges.empty);
    EXPECT_EQ(range->group->lo, range->group->hi);
    EXPECT_TRUE(source.prefix_ranges.prefixes.barren(prefix));
    EXPECT_TRUE(source.prefix_ranges.ranges.empty());
    EXPECT_EQ(source.prefix_ranges.prefixes.groups(), 0u);
    const auto reads = source.stats.word_text_reads.value();
    // The first lookup was made after 大 and this one has no context: that a prefix is barren
    // depends on the words alone, so it is remembered for the prefix and holds under other
    // contexts.
    EXPECT_EQ(lookup(source, prefix), source.prefix_ranges.empty);
    EXPECT_EQ(source.stats.word_text_reads.value(), reads);
  }
}

// What the request knows of the prefix without its last character can rule every word out: then
// the prefix is barren at once and the index, which other requests read, is not given it. When
// the shorter prefix's group holds the character, the prefix is looked up as ever.
TEST(PrefixRange, AShorterPrefixThatRulesTheCharacterOutMakesItBarren) {
  struct Case {
    const char* shorter;  // looked up first
    const char* prefix;
    bool barren;
    bool kept;  // the index holds the prefix afterwards
  };
  const Case cases[] = {
      {"好", "好人", true, false},   // the shorter prefix is barren
      {"中", "中大", true, false},   // its group has no 大
      {"中", "中国", false, true},   // its group has 国
      {"大", "大学", true, true},    // its group has 学, but 大学 has no extension
      {"", "x", true, false},        // the root has no x
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    // The fixture is made anew for each case because its index keeps the prefixes that requests
    // look up; a shared one would carry entries from earlier cases into the check of what is kept.
    const Fixture f;
    PredictionSource source = f.source();
    ASSERT_NE(lookup(source, c.shorter, "人"), nullptr);
    const PrefixRangeRef range = lookup(source, c.prefix, "人");
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range == source.prefix_ranges.empty, c.barren);
    EXPECT_EQ(source.prefix_ranges.prefixes.barren(c.prefix), c.barren);
    // The index is asked directly, since the range alone does not tell how it was found. 中大 and 大学
    // are both barren, but only 大学 had to be searched for: the group of 中 has no 大, while the
    // group of 大 does list 学.
    EXPECT_EQ(f.index->prefix_groups.find(c.prefix).has_value(), c.kept);
    PredictionSource alone = Fixture().source();
    const PrefixRangeRef want = lookup(alone, c.prefix, "人");
    ASSERT_NE(want, nullptr);
    // The reference comes from a source with its own index, so the groups are different objects
    // and their contents are compared.
    EXPECT_EQ(*range->group, *want->group);
    EXPECT_EQ(range->remaining, want->remaining);
  }
}

// The states at one position ask for the same key one after another; the last answer serves only
// that key, and reads the range cache's entry rather than a copy of it.
TEST(PrefixRange, TheLastLookupAnswersOnlyItsOwnKey) {
  Fixture f;
  // A rule after 人 that takes out no word of 中: keys under 人 go to the range cache, keys under
  // the contexts free of rules take the unconditional range.
  f.engine->assets.block.blocked_word_pairs = {{"人", {"x"}}};
  PredictionSource source = f.source();
  CancelFlag cancelled{1};
  const PrefixRangeRef first = lookup(source, "中", "人");
  EXPECT_EQ(lookup(source, "中", "人"), first);
  auto other = std::make_shared<PrefixRange>(*first);
  other->remaining = first->remaining + 1;
  // The planted range differs from the real one only in what remains, 36 instead of 35. A source
  // that had kept a copy of its last answer would still return 35 for this key, so the first step
  // below tells the two apart.
  source.prefix_ranges.ranges.insert_or_assign(PrefixRangeKey{"中", std::string("人")}, other);

  struct Step {
    const char* name;
    const char* prefix;
    std::optional<std::string_view> context;
    bool cancel;
    std::string want;  // "other", "first", "empty", or a failure
  };
  // The steps share one source and their order matters: each sets the last key that the next one
  // meets. The first two find the key of the lookup above, those after them change the context or
  // the prefix, and the final one returns to the first key after the others have displaced it.
  const Step steps[] = {
      {"the entry as it is now", "中", "人", false, "other"},
      {"a cached entry answers without a cancel test", "中", "人", true, "other"},
      {"another context", "中", "大", false, "first"},
      {"an empty context", "中", "", false, "first"},
      {"no context is not the empty one", "中", std::nullopt, false, "first"},
      {"the same key again", "中", std::nullopt, false, "first"},
      {"a barren prefix", "好", "人", false, "empty"},
      {"a barren prefix tests the cancel flag again", "好", "人", true, "cancelled"},
      {"and under another context", "好", "大", true, "cancelled"},
      {"the first key after others", "中", "人", false, "other"},
  };
  std::size_t keys = source.prefix_ranges.ranges.size();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    auto got = lookup_prefix_range(source, s.prefix, s.context, s.cancel ? &cancelled : nullptr);
    if (s.want == "cancelled") {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error().code(), "cancelled");
      continue;
    }
    ASSERT_TRUE(got.has_value()) << got.error().text;
    if (s.want == "other") {
      EXPECT_EQ(*got, other);
    } else if (s.want == "empty") {
      EXPECT_EQ(*got, source.prefix_ranges.empty);
    } else {
      // The contexts here may be answered by different objects with equal contents, so the
      // contents are compared with the first range. What must not appear is the planted range,
      // which belongs to 人 alone.
      EXPECT_NE(*got, other);
      EXPECT_EQ(*(*got)->group, *first->group);
      EXPECT_EQ((*got)->remaining, first->remaining);
    }
  }
  // 中 under none: one key more; 大 and the empty context are free of rules.
  EXPECT_EQ(source.prefix_ranges.ranges.size(), keys + 1);
}

// Later requests on the index take the groups and the barren prefixes that earlier ones found,
// without reading a word; a copy of the index starts without them.
TEST(PrefixRange, TheIndexKeepsTheGroupsOfPrefixesForLaterRequests) {
  const Fixture f;
  for (const char* prefix : {"中", "中国", "大", "中美", "中国人民"}) {
    SCOPED_TRACE(prefix);
    PredictionSource first = f.source();
    const PrefixRangeRef want = lookup(first, prefix);
    ASSERT_NE(want, nullptr);
    // The first request has to read words, or the zero reads of the later one would prove nothing.
    // This holds for 中美 and 中国人民 as well, which no word begins with: finding that out takes reads
    // too.
    EXPECT_GT(first.stats.word_text_reads.value(), 0u);

    PredictionSource later = f.source();
    const PrefixRangeRef got = lookup(later, prefix);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got->group, *want->group);
    EXPECT_EQ(got->remaining, want->remaining);
    EXPECT_EQ(later.prefix_ranges.prefixes.barren(prefix), first.prefix_ranges.prefixes.barren(prefix));
    // The count starts at zero with the new source, so any read at all would mean that the group
    // or the barren mark was worked out again.
    EXPECT_EQ(later.stats.word_text_reads.value(), 0u);

    PredictionSource copied(engine_view(f.engine), std::make_shared<StaticIndex>(*f.index));
    ASSERT_NE(lookup(copied, prefix), nullptr);
    EXPECT_GT(copied.stats.word_text_reads.value(), 0u);
  }
}

// A prefix or span whose shorter form the source already knows is searched inside that form's
// group, or not at all when the form is barren or has no group for the last character: the
// answers are those of a source that knows nothing yet.
TEST(PrefixRange, KnownShorterPrefixesNarrowTheSearchWithoutChangingTheAnswer) {
  const Fixture f;
  struct Case {
    const char* shorter;
    const char* prefix;
    bool reads_words;  // whether the narrowed lookup still reads a word
  };
  const Case cases[] = {
      {"中", "中国", true},     {"中", "中学", true},   {"中国", "中国人", true}, {"大", "大学", true},
      {"中", "中大", false},    {"好", "好人", false},  {"中国人", "中国人民", false},
      {"中国", "中国中", false}, {"", "学", true},      {"", "x", false},
  };
  // Each source with an index of its own: the index keeps the groups its requests found.
  const auto own_index = [&f] { return PredictionSource(engine_view(f.engine), std::make_shared<StaticIndex>(*f.index)); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    PredictionSource fresh = own_index();
    const PrefixRangeRef expected = lookup(fresh, c.prefix);
    // The reference token and range come from a source that has looked up no shorter prefix, so
    // neither can have profited from a narrowed search.
    const auto expected_token = segment_token(fresh, c.prefix, nullptr);
    ASSERT_TRUE(expected_token.has_value());

    PredictionSource known = own_index();
    // The empty shorter prefix needs no lookup: its group is the root group, which the index
    // brings with it.
    if (*c.shorter != '\0') lookup(known, c.shorter);
    // Taken after the shorter prefix was looked up, so that only the reads of the narrowed lookup
    // are compared below.
    const auto reads = known.stats.word_text_reads.value();
    const PrefixRangeRef range = lookup(known, c.prefix);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(*range->group, *expected->group);
    EXPECT_EQ(range->remaining, expected->remaining);
    // 中大 reads nothing because the group of 中 lists only 国, 学, 心 and 文. 中学 is barren as well, but
    // 学 is listed, so words must be read to learn that nothing follows it.
    EXPECT_EQ(known.stats.word_text_reads.value() != reads, c.reads_words);
    const auto token = segment_token(known, c.prefix, nullptr);
    ASSERT_TRUE(token.has_value());
    EXPECT_EQ(*token, *expected_token);
  }
}

TEST(PrefixRange, EmptyPrefixTakesTheIndexAndReadsNoWord) {
  Fixture f;
  // The index's first characters are the truth for the empty prefix, even against the words.
  auto index = index_of(f.tables);
  auto root = std::make_shared<PrefixGroup>(*index->root_group);
  // The planted groups contradict the words but agree with the cumulative counts: ids 0 to 5 add
  // up to 45 and ids 6 to 11 to another 45. The largest group copied from the real root stays
  // right too, so the only thing in conflict is which characters the words begin with.
  root->groups = {{U'a', 45}, {U'b', 45}};
  index->root_group = root;
  index->first_characters.assign(12, U'a');
  for (std::size_t i = 6; i < 12; ++i) index->first_characters[i] = U'b';
  f.index = index;
  PredictionSource source = f.source();
  const PrefixRangeRef range = lookup(source, "");
  EXPECT_EQ(range->group, index->root_group);
  EXPECT_EQ(range->remaining, 90u);

  const std::vector<std::uint8_t> bytes = {0, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0};  // (0, 5), (9, 1)
  ObservedRow row;
  // The slice points into bytes, which must outlive the row; its length counts entries of eight
  // bytes each, not bytes.
  row.entries = RowSlice{bytes.data(), 2};
  const auto groups = sparse_row_groups(source, row, "", *range, nullptr);
  ASSERT_TRUE(groups.has_value()) << groups.error().text;
  // Id 0 lies in the half marked a and id 9 in the half marked b. Taken from the words they would
  // be 中 and 大, so the result shows that the index's table was used.
  EXPECT_EQ(**groups, (CharCounts{{U'a', 5}, {U'b', 1}}));
  EXPECT_EQ(source.stats.word_text_reads.value(), 0u);
  // A row made outside the lexicon may be gone, its place taken, by the next request.
  EXPECT_FALSE(index->root_row_groups.find(row.entries).has_value());
}

TEST(PrefixRange, WithoutAContextNothingIsFiltered) {
  Fixture f;
  f.engine->assets.block.blocked_words = {"国"};
  f.engine->assets.block.blocked_word_pairs = {{"大", {"心"}}};
  PredictionSource source = f.source();
  // Three kinds of block are set up, by text, by context rule and by id, and each would take out a
  // word of 中 if a context were given. Without one even the blocked id is ignored and the full 35
  // remains.
  source.blocked_word_ids = {kZhongWen};
  const PrefixRangeRef range = lookup(source, "中");
  EXPECT_TRUE(range->filtered.empty());
  EXPECT_EQ(range->remaining, 35u);
  EXPECT_EQ(source.prefix_ranges.prefixes.unconditionals(), 0u);
}

// Ids filtered for prefix 中 with a context, and what remains.
struct FilterCase {
  const char* name;
  // Blocked texts are read as continuations of the prefix: under 中 the text 国 takes out the word
  // 中国, and 国人 takes out 中国人. Blocking 国 alone leaves 中国人 in place.
  TextSet engine_words, engine_associations, user_words, user_associations;
  // The key is a suffix of the context and the value lists the continuations it rules out, so a
  // rule for 大 applies after 大 and after 好大.
  TextMap<TextSet> word_pairs, association_pairs, user_pairs;
  std::set<std::uint32_t> blocked_ids;
  const char* context;
  std::set<std::uint32_t> filtered;
  // The count taken out per next character. 中国 and 中国人 share one entry for 国, and a filtered word
  // with count 0 makes none.
  FilteredFrequencies excluded;
  std::uint64_t remaining;
  bool is_unconditional;  // the result is the unconditional range itself
};

TEST(PrefixRange, BlockedTextsAndContextRulesFilterExtensions) {
  // Each case starts from the 35 of 中 and takes off the counts of the filtered words. With rules,
  // the context 好大 meets both 大 and 好大 but not x大: 中心 takes 7, 中文 takes 3 and 中学 takes nothing,
  // which leaves 25. Of the blocked ids, 大 lies outside [1, 6) and is passed over, so only the 3
  // of 中文 goes and 32 remains.
  const FilterCase cases[] = {
      {"no block lists", {}, {}, {}, {}, {}, {}, {}, {}, "大", {}, {}, 35, true},
      {"blocked ids in range only", {}, {}, {}, {}, {}, {}, {}, {kDa, kZhongWen}, "好", {kZhongWen}, {{kWen, 3}}, 32, true},
      {"each blocked set extends the prefix",
       {"国"}, {"心"}, {"文"}, {"国人"}, {}, {}, {}, {}, "好",
       {kZhongGuo, kZhongGuoRen, kZhongXin, kZhongWen}, {{kGuo, 25}, {kXin, 7}, {kWen, 3}}, 0, true},
      {"a context matching no rule", {"国"}, {}, {}, {}, {{"中", {"心"}}}, {}, {}, {}, "大",
       {kZhongGuo}, {{kGuo, 20}}, 15, true},
      {"each rule table", {}, {}, {}, {}, {{"大", {"心"}}}, {{"好大", {"文"}}}, {{"x大", {"国"}}, {"大", {"学"}}}, {}, "好大",
       {kZhongXin, kZhongWen, kZhongXue}, {{kXin, 7}, {kWen, 3}}, 25, false},
      {"a rule repeating an unconditional id adds nothing", {"心"}, {}, {}, {}, {{"大", {"心"}}}, {}, {}, {}, "大",
       {kZhongXin}, {{kXin, 7}}, 28, true},
      {"a suffix that is not Han never matches", {}, {}, {}, {}, {{"a", {"心"}}}, {}, {}, {}, "a", {}, {}, 35, true},
      {"a word with count 0 lowers nothing", {"学"}, {}, {}, {}, {}, {}, {}, {}, "大", {kZhongXue}, {}, 35, true},
      {"texts that extend to no word", {"x", ""}, {}, {}, {}, {{"大", {"国人人", "中"}}}, {}, {}, {}, "大", {}, {}, 35, true},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    BlockTables& block = f.engine->assets.block;
    block.blocked_words = c.engine_words;
    block.blocked_associations = c.engine_associations;
    block.blocked_word_pairs = c.word_pairs;
    block.blocked_association_pairs = c.association_pairs;
    auto user = std::make_shared<UserModel>();
    user->blocked_words = c.user_words;
    user->blocked_associations = c.user_associations;
    user->blocked_association_pairs = c.user_pairs;
    PredictionSource source = f.source(user);
    // Set before the first lookup, because the unconditional range built from these ids is kept
    // for the prefix and would not notice a later change.
    source.blocked_word_ids = c.blocked_ids;
    const PrefixRangeRef range = lookup(source, "中", c.context);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->filtered, c.filtered);
    EXPECT_EQ(range->excluded, c.excluded);
    EXPECT_EQ(range->remaining, c.remaining);
    const PrefixRangeRef* unconditional = source.prefix_ranges.prefixes.unconditional("中");
    ASSERT_NE(unconditional, nullptr);
    // Identity is compared here. A matching rule that adds no new id must hand back the
    // unconditional range itself: with 心 blocked as a word and again after 大, 28 remains either
    // way and no second range is made.
    EXPECT_EQ(range == *unconditional, c.is_unconditional);
  }
}

// Contexts with and without rules in turn: what the request learnt of the last context must not
// answer for another one, and a context free of rules takes the unconditional range.
TEST(PrefixRange, ContextsFreeOfRulesTakeTheUnconditionalRange) {
  Fixture f;
  f.engine->assets.block.blocked_words = {"国"};
  f.engine->assets.block.blocked_word_pairs = {{"大", {"心"}}, {"好大", {"学"}}};
  auto user = std::make_shared<UserModel>();
  user->blocked_association_pairs = {{"人", {"文"}}};
  struct Step {
    const char* prefix;
    const char* context;
    bool rule_free;
  };
  // Rules are matched at the end of the context, so 好 is free of them although 好大 is not. A step
  // marked as not free only skips the identity check below; its range may still hold the same
  // words, as for 中国 after 大, where the rule's 心 completes no word.
  const Step steps[] = {
      {"中", "好", true},   {"中", "大", false}, {"中", "好", true},  {"中", "好大", false}, {"中", "人", false},
      {"中", "学", true},   {"中", "大", false}, {"", "大", false},   {"", "好", true},      {"中国", "好", true},
      {"中国", "大", false}, {"中", "", true},    {"中", "好大", false},
  };
  PredictionSource source = f.source(user);
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.prefix) + " after " + s.context);
    // The reference source has answered nothing before, so it cannot carry over anything learnt
    // from the context of an earlier step.
    PredictionSource fresh = f.source(user);
    const PrefixRangeRef want = lookup(fresh, s.prefix, s.context);
    const PrefixRangeRef got = lookup(source, s.prefix, s.context);
    ASSERT_NE(want, nullptr);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->filtered, want->filtered);
    EXPECT_EQ(got->excluded, want->excluded);
    EXPECT_EQ(got->remaining, want->remaining);
    EXPECT_EQ(*got->group, *want->group);
    const PrefixRangeRef* unconditional = source.prefix_ranges.prefixes.unconditional(s.prefix);
    ASSERT_NE(unconditional, nullptr);
    if (s.rule_free) {
      EXPECT_EQ(got, *unconditional);
    }
  }
}

// Without any context rule, no context is learnt or keyed: each takes the unconditional range of
// its prefix, as a rule-free context does. A user layer's rule is a rule all the same.
TEST(PrefixRange, WithoutAnyRuleEveryContextTakesTheUnconditionalRange) {
  for (const bool user_rule : {false, true}) {
    SCOPED_TRACE(user_rule ? "a user layer rule" : "no rule at all");
    Fixture f;
    f.engine->assets.block.blocked_words = {"国"};
    auto user = std::make_shared<UserModel>();
    // The rule is for 人 and none of the contexts below ends with it, so even with the rule present
    // each of them should come out free of rules.
    if (user_rule) user->blocked_association_pairs = {{"人", {"文"}}};
    PredictionSource source = f.source(user);
    for (const char* context : {"好", "大", "好大", ""}) {
      SCOPED_TRACE(context);
      const PrefixRangeRef got = lookup(source, "中", context);
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(got->filtered, (std::set<std::uint32_t>{kZhongGuo}));
      const PrefixRangeRef* unconditional = source.prefix_ranges.prefixes.unconditional("中");
      ASSERT_NE(unconditional, nullptr);
      EXPECT_EQ(got, *unconditional);
    }
    EXPECT_TRUE(source.prefix_ranges.ranges.empty());
    // What the source learns about a context is recorded only if there is some rule to test it
    // against. Without rules the record stays invalid, which shows that the contexts were not
    // examined at all.
    EXPECT_EQ(source.prefix_ranges.rule_free.valid, user_rule);
  }
}

TEST(PrefixRange, UserLayerCountsOnlyWhenAttached) {
  Fixture f;
  f.engine->assets.block.blocked_word_pairs = {{"大", {"国"}}};
  auto user = std::make_shared<UserModel>();
  user->blocked_words = {"心"};
  user->blocked_association_pairs = {{"大", {"文"}}};
  // Both sources share the engine and the index, so the two extra ids can come only from the
  // attached user layer: 中心 from its blocked word and 中文 from its rule after 大.
  PredictionSource with_user = f.source(user);
  EXPECT_EQ(lookup(with_user, "中", "大")->filtered, (std::set<std::uint32_t>{kZhongGuo, kZhongXin, kZhongWen}));
  PredictionSource without = f.source();
  EXPECT_EQ(lookup(without, "中", "大")->filtered, (std::set<std::uint32_t>{kZhongGuo}));
}

TEST(PrefixRange, ContextRulesOnTopOfAMemoisedUnconditionalRange) {
  Fixture f;
  f.engine->assets.block.blocked_words = {"国"};
  f.engine->assets.block.blocked_word_pairs = {{"大", {"心"}}};
  PredictionSource source = f.source();
  // The order matters: the context without rules comes first, so the unconditional range with 中国
  // taken out, 35 - 20 = 15, is already kept when the rule of 大 is applied on top of it, 15 - 7 =
  // 8.
  const PrefixRangeRef plain = lookup(source, "中", "好");
  const PrefixRangeRef ruled = lookup(source, "中", "大");
  EXPECT_EQ(plain->filtered, (std::set<std::uint32_t>{kZhongGuo}));
  EXPECT_EQ(ruled->filtered, (std::set<std::uint32_t>{kZhongGuo, kZhongXin}));
  EXPECT_EQ(ruled->excluded, (FilteredFrequencies{{kGuo, 20}, {kXin, 7}}));
  EXPECT_EQ(ruled->remaining, 8u);
  // The memoised unconditional range was copied, not changed.
  EXPECT_EQ(plain->filtered.size(), 1u);
  EXPECT_EQ(plain->remaining, 15u);
  EXPECT_EQ(source.prefix_ranges.prefixes.unconditionals(), 1u);
}

// A version 4 file keeps words that a version 5 reader refuses; marking it version 5 afterwards
// gives the engine a table as a corrupted mapping would.
std::shared_ptr<Engine> damaged_engine(std::vector<std::string> words) {
  ImlxTables tables;
  tables.version = 4;
  tables.words = std::move(words);
  testdata::TempDir dir;
  const auto path = dir.file("damaged.imlx");
  build_imlx(tables).write_to(path);
  auto lexicon = open_imlx(path, true);
  // ASSERT macros can be used only in functions that return void, so a table that does not open is
  // reported by throwing, which fails the calling test.
  if (!lexicon) throw std::runtime_error(describe_lexicon_error(lexicon.error()));
  // The version is changed only after opening, when the reader has already accepted the words
  // under the rules of version 4. The checks of version 5 are then first made when a lookup reads
  // a word.
  lexicon->version = 5;
  lexicon->probability_scale = kImlxProbabilityScale;
  return make_engine(std::move(*lexicon));
}

// An index that fits any word list of the given length and ignores the texts: each word counts 1
// and begins with a. The cumulative table is simply 0, 1, 2 and so on up to the number of words.
// It suits tests in which the words are damaged and the index should raise no fault of its own.
std::shared_ptr<StaticIndex> flat_index(std::size_t words) {
  auto index = std::make_shared<StaticIndex>();
  index->word_count = words;
  for (std::size_t i = 0; i <= words; ++i) index->cumulative_counts.push_back(i);
  index->first_characters.assign(words, U'a');
  // The values are, in order, the groups, the largest count, lo and hi. A single group of a holds
  // the whole count, so the prefix a is not ruled out by the root before the damaged words are
  // read.
  index->root_group = std::make_shared<PrefixGroup>(PrefixGroup{{{U'a', words}}, words, 0, static_cast<std::uint32_t>(words)});
  return index;
}

TEST(PrefixRange, DamagedTablesFailAndStoreNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    const char* prefix;
    const char* failure;
  };
  // Each list breaks one thing the search relies on. With a stored twice, the strict range that
  // starts after the first still contains the second. The prefix \xE4 ends inside a character, so
  // the words have no whole next character after it. In the last list x stands between words that
  // begin with a, so a search that trusts the order takes it into their block.
  const Case cases[] = {
      {"duplicate word", {"a", "a", "ab"}, "a", "strict prefix range contained an exact word"},
      {"word that is not UTF-8", {"a", "a\xFF", "b"}, "a", "source vocabulary word is not valid UTF-8"},
      {"prefix inside a character", {"\xE4\xB8\xAD", "\xE4\xB8\xAD\xE5\x9B\xBD"}, "\xE4", "prefix ends inside a character of a source word"},
      {"unordered words", {"ab", "x", "ac", "ad", "ae"}, "a", "source word outside its prefix block"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PredictionSource source(engine_view(damaged_engine(c.words)), flat_index(c.words.size()));
    EXPECT_EQ(lookup_failure(source, c.prefix, "x"), c.failure);
    EXPECT_TRUE(caches_empty(source));
  }
}

TEST(PrefixRange, IndexFaultsAndPassedOnFilterFailures) {
  {
    Fixture f;
    f.index->cumulative_counts.resize(6);  // ends before the range of 中 does
    PredictionSource source = f.source();
    EXPECT_EQ(lookup_failure(source, "中"), "word id beyond the cumulative unigram counts");
    EXPECT_TRUE(caches_empty(source));
  }
  {
    // Prefix sums that disagree with the stored counts: the blocked word takes more than there is.
    Fixture f;
    // All sums are zero, so the range of 中 seems to hold nothing, yet 中国 is to be taken out with
    // its stored count of 20. The subtraction would wrap around in unsigned arithmetic, so it has
    // to be refused.
    f.index->cumulative_counts.assign(13, 0);
    f.engine->assets.block.blocked_words = {"国"};
    PredictionSource source = f.source();
    EXPECT_EQ(lookup_failure(source, "中", "大"), "invalid filtered total frequency");
    EXPECT_TRUE(caches_empty(source));
    // Without a context the same prefix succeeds and its group is kept from then on.
    EXPECT_EQ(lookup(source, "中")->remaining, 0u);
    EXPECT_EQ(source.prefix_ranges.prefixes.groups(), 1u);
  }
  {
    Fixture f;
    f.index = nullptr;
    PredictionSource source = f.source();
    EXPECT_EQ(lookup_failure(source, "中"), "missing_static_index");
  }
}

TEST(PrefixRange, CancelledBeforeWorkUnlessMemoised) {
  Fixture f;
  PredictionSource source = f.source();
  CancelFlag cancel{1};
  EXPECT_TRUE(lookup_prefix_range(source, "中", std::nullopt, &cancel).error().is_cancelled());
  // The empty prefix is covered as well: its group is ready in the index, but the cancel flag is
  // still tested before the answer is made.
  EXPECT_TRUE(lookup_prefix_range(source, "", "大", &cancel).error().is_cancelled());
  EXPECT_TRUE(caches_empty(source));
  const PrefixRangeRef range = lookup(source, "中");
  // The flag is still set. The lookup in between put the range into the memo, and a memoised
  // answer is returned without testing the flag.
  const auto again = lookup_prefix_range(source, "中", std::nullopt, &cancel);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, range);
}

// A flag set by another thread at an arbitrary step: the lookup either completes or leaves the
// caches as they were. Where the flag lands depends on timing; every outcome is checked.
TEST(PrefixRange, CancelledAtAnyStepLeavesNothingPartial) {
  Fixture f;
  f.engine->assets.block.blocked_words = {"国", "x", "y", "z"};
  f.engine->assets.block.blocked_word_pairs = {{"大", {"心", "文"}}, {"好大", {"学"}}};
  int cancelled_midway = 0;
  // The delay grows by 100 ns per attempt, from 0 to 9.9 microseconds, to spread the moment of
  // cancelling over the steps of the lookup.
  for (int attempt = 0; attempt < 100; ++attempt) {
    PredictionSource source = f.source();
    source.blocked_word_ids = {kZhongWen};
    CancelFlag cancel{0};
    std::atomic<bool> ready{false};
    std::thread setter([&] {
      ready.store(true);
      const auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(attempt * 100);
      while (std::chrono::steady_clock::now() < until) {
      }
      cancel.store(1);
    });
    // Waiting for the thread to run keeps its start-up time out of the delay; otherwise the lookup
    // would often be over before the clock of the setter had begun.
    while (!ready.load()) {
    }
    const auto range = lookup_prefix_range(source, "中", "好大", &cancel);
    // The thread holds references to the flag, to ready and to attempt, so it must be joined
    // before this pass of the loop ends, whether the lookup succeeded or not.
    setter.join();
    if (range) {
      EXPECT_EQ(source.prefix_ranges.ranges.size(), 1u);
      // 国 takes out 中国; 好大 meets the rules of both 大 and 好大, which take out 中心, 中文 and 中学. 中文 is
      // also blocked by id and still counts once. 中国人 is the only extension left.
      EXPECT_EQ((*range)->filtered, (std::set<std::uint32_t>{kZhongGuo, kZhongXue, kZhongXin, kZhongWen}));
    } else {
      EXPECT_TRUE(range.error().is_cancelled());
      EXPECT_TRUE(caches_empty(source));
      // A cancelled lookup that had already read words was stopped part way. How often that
      // happens depends on timing, so the number is recorded with the test result and not
      // asserted.
      if (source.stats.word_text_reads.value() > 0) ++cancelled_midway;
    }
  }
  RecordProperty("cancelled_midway", cancelled_midway);
}

TEST(PrefixBlockEnd, FindsTheEndOfTheWordsThatBeginWithThePrefix) {
  const Fixture f;
  PredictionSource source = f.source();
  struct Case {
    std::uint32_t lo, hi;
    const char* prefix;
    std::uint32_t end;
  };
  // If the word at lo does not begin with the prefix, the answer is lo itself, as for 中国 from 3
  // and 中 from 6. The empty prefix matches each word and gives hi, and an empty range gives its
  // own bound back.
  const Case cases[] = {{0, 12, "中", 6}, {1, 6, "中国", 3}, {3, 6, "中国", 3}, {0, 12, "", 12}, {7, 7, "大", 7}, {6, 12, "中", 6}};
  for (const Case& c : cases) {
    const auto end = prefix_block_end(source, c.lo, c.hi, c.prefix, nullptr);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(*end, c.end) << c.prefix << " from " << c.lo;
  }
  CancelFlag cancel{1};
  EXPECT_TRUE(prefix_block_end(source, 0, 12, "中", &cancel).error().is_cancelled());
  EXPECT_EQ(*prefix_block_end(source, 5, 5, "中", &cancel), 5u);  // no step, no test
}

TEST(FilterExtensionWord, AddsOnlyAWordInsideTheRange) {
  const Fixture f;
  PredictionSource source = f.source();
  // One set collects the results of all five calls. Only the first may add to it, so a single
  // wrong id from any later call shows in the comparison at the end.
  std::set<std::uint32_t> ids;
  ASSERT_TRUE(filter_extension_word(source, "中", "国", 1, 6, ids, nullptr).has_value());
  ASSERT_TRUE(filter_extension_word(source, "中", "国", 2, 6, ids, nullptr).has_value());  // below lo
  ASSERT_TRUE(filter_extension_word(source, "中", "美", 1, 6, ids, nullptr).has_value());  // no such word
  ASSERT_TRUE(filter_extension_word(source, "大", "学", 8, 9, ids, nullptr).has_value());  // at hi
  ASSERT_TRUE(filter_extension_word(source, "中", "文", 5, 5, ids, nullptr).has_value());  // empty range
  EXPECT_EQ(ids, (std::set<std::uint32_t>{kZhongGuo}));
  CancelFlag cancel{1};
  // The flag is tested before the range is looked at: even an empty range, which could give
  // nothing, reports the cancellation. prefix_block_end differs here and answers an empty range in
  // spite of the flag.
  EXPECT_TRUE(filter_extension_word(source, "中", "文", 5, 5, ids, &cancel).error().is_cancelled());
}

TEST(FetchWordText, ChecksTheBytesOfAVersion5Table) {
  const Fixture f;
  PredictionSource source = f.source();
  EXPECT_EQ(*fetch_word_text(source, 1), "中国");
  // The fixture has twelve words, so 12 is the first id past the end; it must fail and not yield
  // an empty text.
  EXPECT_FALSE(fetch_word_text(source, 12).has_value());
  PredictionSource damaged(engine_view(damaged_engine({"a", "b\xC0\x80"})), flat_index(2));
  EXPECT_EQ(fetch_word_text(damaged, 1).error().text, "source vocabulary word is not valid UTF-8");
}

// A row over the fixture's words, entries as (id, count).
struct HandRow {
  // The storage behind the row. The row's entries point into this buffer, so a copied HandRow
  // would still refer to the buffer of the one it was copied from; the tests build each one in
  // place.
  std::vector<std::uint8_t> bytes;
  ObservedRow row;
  // Writes each entry as eight bytes, the id and then the count, each with its lowest byte first:
  // (1, 100) becomes 1 0 0 0 100 0 0 0. Entries are given in ascending order of id.
  explicit HandRow(std::vector<std::pair<std::uint32_t, std::uint32_t>> entries) {
    for (const auto& [id, count] : entries) {
      for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(id >> shift));
      for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(count >> shift));
    }
    // The slice is taken only after the loop, because push_back may move the buffer and leave an
    // earlier pointer dangling. Its length is the number of entries.
    row.entries = RowSlice{bytes.data(), entries.size()};
  }
};

// Makes a range with just its bounds and filtered ids. The group has no starts, so the characters
// of a row must come from the words' text or, for the empty prefix, from the index. Nothing checks
// the ids against the bounds, which lets tests pass in filtered ids that lie outside them.
PrefixRange range_over(std::uint32_t lo, std::uint32_t hi, std::set<std::uint32_t> filtered) {
  auto group = std::make_shared<PrefixGroup>();
  group->lo = lo;
  group->hi = hi;
  PrefixRange range;
  range.group = group;
  range.filtered = std::move(filtered);
  return range;
}

TEST(SparseRowGroups, RowCountsByNextCharacterLessFilteredWords) {
  const Fixture f;
  // Ids 0 and 8 lie outside [1, 6) and must not count. Id 3 lies inside with count 0, and unlike
  // the groups of a prefix range, the row's groups have no entry for such a character.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> entries = {{0, 40}, {1, 100}, {2, 50}, {3, 0},
                                                                         {4, 30}, {5, 20},  {8, 7}};
  struct Case {
    const char* name;
    std::set<std::uint32_t> filtered;
    CharCounts groups;
  };
  // 国 holds 100 from 中国 and 50 from 中国人, so filtering 中国 leaves 50, while filtering 中心 empties 心
  // and its entry goes. A filtered word that the row does not hold, such as 中学 with its zero,
  // changes nothing.
  const Case cases[] = {
      {"nothing filtered", {}, {{kGuo, 150}, {kXin, 30}, {kWen, 20}}},
      {"a character's only entry", {kZhongXin}, {{kGuo, 150}, {kWen, 20}}},
      {"one of two entries", {kZhongGuo}, {{kGuo, 50}, {kXin, 30}, {kWen, 20}}},
      {"a word outside the row", {kZhongXue}, {{kGuo, 150}, {kXin, 30}, {kWen, 20}}},
      {"all", {kZhongGuo, kZhongGuoRen, kZhongXue, kZhongXin, kZhongWen}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PredictionSource source = f.source();
    HandRow hand(entries);
    const PrefixRange range = range_over(1, 6, c.filtered);
    const auto groups = sparse_row_groups(source, hand.row, "中", range, nullptr);
    ASSERT_TRUE(groups.has_value()) << groups.error().text;
    EXPECT_EQ(**groups, c.groups);
    // The memo keeps the unfiltered groups.
    ASSERT_TRUE(hand.row.group_memo.contains("中"));
    EXPECT_EQ(*hand.row.group_memo.find("中")->second, (CharCounts{{kGuo, 150}, {kXin, 30}, {kWen, 20}}));
    if (c.filtered.empty()) {
      // With nothing to take out, the caller is given the memo's own list and not a copy.
      EXPECT_EQ(*groups, hand.row.group_memo.find("中")->second);
    }
    const auto reads = source.stats.word_text_reads.value();
    // The memo is keyed by the prefix and holds the unfiltered groups, so a range with other
    // filtered ids over the same words is served from it without reading text again.
    ASSERT_TRUE(sparse_row_groups(source, hand.row, "中", range_over(1, 6, {}), nullptr).has_value());
    EXPECT_EQ(source.stats.word_text_reads.value(), reads);
  }
}

TEST(SparseRowGroups, WorksWithRangesFromLookups) {
  Fixture f;
  f.engine->assets.block.blocked_word_pairs = {{"大", {"心"}}};
  PredictionSource source = f.source();
  // The rule after 大 takes out 中心, so the 30 that the row gives that word must vanish from the
  // groups, although the row itself knows nothing of rules.
  const PrefixRangeRef range = lookup(source, "中", "大");
  HandRow hand({{1, 100}, {4, 30}, {5, 20}});
  const auto groups = sparse_row_groups(source, hand.row, "中", *range, nullptr);
  ASSERT_TRUE(groups.has_value()) << groups.error().text;
  EXPECT_EQ(**groups, (CharCounts{{kGuo, 100}, {kWen, 20}}));
}

// A looked-up group knows where each next character's words start, in this request and in a later
// one that finds the group kept by the index: the row's groups over it read no word's text, and
// are those the words' text gives. Each prefix's starts are its own.
TEST(SparseRowGroups, CharactersFromTheGroupsStartsWithoutWordText) {
  const Fixture f;
  struct Case {
    const char* prefix;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
    std::vector<std::uint32_t> starts;
    CharCounts groups;
  };
  const Case cases[] = {
      {"中", {{1, 100}, {2, 50}, {3, 5}, {4, 30}, {5, 20}}, {1, 3, 4, 5}, {{kGuo, 150}, {kXue, 5}, {kXin, 30}, {kWen, 20}}},
      {"中国", {{2, 50}}, {2}, {{kRen, 50}}},
      {"大", {{8, 7}, {9, 4}}, {8, 9}, {{kRen, 7}, {kXue, 4}}},
  };
  // The order of the passes matters: the first leaves the groups in the index the fixture shares,
  // and the second, with new sources, finds them there.
  for (const bool later_request : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.prefix) + (later_request ? " kept by the index" : " looked up"));
      PredictionSource source = f.source();
      const PrefixRangeRef range = lookup(source, c.prefix);
      ASSERT_NE(range, nullptr);
      // The starts run parallel to the groups, and an id belongs to the last start not above it.
      // Under 中 the starts are 1, 3, 4 and 5, so id 2, 中国人, falls to 国 together with id 1.
      EXPECT_EQ(std::vector<std::uint32_t>(range->group->starts.begin(), range->group->starts.end()), c.starts);
      HandRow hand(c.entries);
      const auto reads = source.stats.word_text_reads.value();
      const auto groups = sparse_row_groups(source, hand.row, c.prefix, *range, nullptr);
      ASSERT_TRUE(groups.has_value()) << groups.error().text;
      EXPECT_EQ(**groups, c.groups);
      EXPECT_EQ(source.stats.word_text_reads.value(), reads);

      // The same group without its starts reads the words' text and finds the same groups.
      auto unknown = std::make_shared<PrefixGroup>(*range->group);
      unknown->starts.clear();
      PrefixRange by_text = *range;
      by_text.group = unknown;
      // A new row is needed: the first one has the groups in its memo by now and would answer
      // without reading any text.
      HandRow again(c.entries);
      const auto from_text = sparse_row_groups(source, again.row, c.prefix, by_text, nullptr);
      ASSERT_TRUE(from_text.has_value()) << from_text.error().text;
      EXPECT_EQ(**from_text, c.groups);
      EXPECT_GT(source.stats.word_text_reads.value(), reads);
    }
  }
}

TEST(SparseRowGroups, DamagedRowsRangesAndMemos) {
  const Fixture f;
  using Memo = std::optional<CharCounts>;
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
    std::uint32_t lo, hi;
    std::set<std::uint32_t> filtered;
    Memo memo;
    const char* prefix;
    const char* failure;
  };
  // A lower bound of 0 lets 中 itself into its strict range. In the two cases about mass the memo
  // is planted to disagree with the row: taking out 中心 with its count of 2 finds either no 心 at
  // all or only 1 to take it from. In the last case id 6 is 人, which the bound of 7 wrongly lets
  // in under 中.
  const Case cases[] = {
      {"exact word in the range", {{0, 4}, {1, 5}}, 0, 6, {}, {}, "中", "sparse prefix range contained an exact word"},
      {"rejected word outside the range", {{1, 5}, {7, 3}}, 1, 6, {kDa}, {}, "中", "rejected word outside strict prefix range"},
      {"rejected exact word", {{0, 4}, {1, 5}}, 0, 6, {0}, CharCounts{{kGuo, 5}}, "中", "rejected prefix range contained an exact word"},
      {"rejected character without mass", {{1, 5}, {4, 2}}, 1, 6, {kZhongXin}, CharCounts{{kGuo, 5}}, "中",
       "missing projected rejection mass"},
      {"rejection above the row mass", {{1, 5}, {4, 2}}, 1, 6, {kZhongXin}, CharCounts{{kGuo, 5}, {kXin, 1}}, "中",
       "projected rejection exceeds row mass"},
      {"word outside the prefix", {{6, 5}}, 1, 7, {}, {}, "中", "source word outside its prefix block"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PredictionSource source = f.source();
    HandRow hand(c.entries);
    // Planted before the call, the memo is taken as the row's groups, so the failure comes from
    // taking out the filtered words and not from grouping the row.
    if (c.memo) hand.row.group_memo.emplace(c.prefix, std::make_shared<const CharCounts>(*c.memo));
    const auto groups = sparse_row_groups(source, hand.row, c.prefix, range_over(c.lo, c.hi, c.filtered), nullptr);
    ASSERT_FALSE(groups.has_value());
    EXPECT_EQ(groups.error().text, c.failure);
  }
}

TEST(SparseRowGroups, EmptyPrefixFaultsOfTheIndex) {
  Fixture f;
  f.index->first_characters = {U'b', U'a', U'a'};  // descending over ascending ids
  PredictionSource source = f.source();
  // Ids ascend from 0 to 1 while their first characters go from b down to a. Groups are built in
  // one pass over ascending ids, which works only if the characters ascend with them.
  HandRow hand({{0, 1}, {1, 1}});
  EXPECT_EQ(sparse_row_groups(source, hand.row, "", range_over(0, 12, {}), nullptr).error().text,
            "unordered sparse character projection");
  // The range allows ids up to 11, but the table now has three entries, so id 5 must be caught
  // before it is read.
  HandRow beyond({{5, 1}});
  EXPECT_EQ(sparse_row_groups(source, beyond.row, "", range_over(0, 12, {}), nullptr).error().text,
            "word id beyond the first-character table");
}

TEST(SparseRowGroups, MemoComputedBeforeAFailedRejectionStays) {
  const Fixture f;
  PredictionSource source = f.source();
  HandRow hand({{1, 5}, {7, 3}});
  EXPECT_FALSE(sparse_row_groups(source, hand.row, "中", range_over(1, 6, {kDa}), nullptr).has_value());
  // The groups are complete and stored before the filtered words are taken out, so this failure
  // concerns the range and not the row. Id 7 lies outside [1, 6), so only the 5 of 中国 is in them.
  ASSERT_TRUE(hand.row.group_memo.contains("中"));
  EXPECT_EQ(*hand.row.group_memo.find("中")->second, (CharCounts{{kGuo, 5}}));
}

// The groups of one row, built or failed part way, never show up in the next row's groups, nor
// does a later row's build change groups handed out before.
TEST(SparseRowGroups, OneRowsGroupsStayOutOfTheNext) {
  const Fixture f;
  using Entries = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  struct Case {
    const char* name;
    Entries first;
    std::uint32_t first_hi;
    std::optional<CharCounts> first_groups;  // none: the first row fails
    Entries second;
    CharCounts second_groups;
  };
  // In the second case the first row collects 国 with 5 before id 6, which does not begin with 中,
  // makes it fail. If that partial result stayed behind, 国 would appear before 心 in the next row's
  // groups.
  const Case cases[] = {
      {"after a longer row", {{1, 100}, {4, 30}, {5, 20}}, 6, CharCounts{{kGuo, 100}, {kXin, 30}, {kWen, 20}},
       {{5, 20}}, {{kWen, 20}}},
      {"after a row that failed part way", {{1, 5}, {6, 5}}, 7, std::nullopt, {{4, 30}, {5, 20}},
       {{kXin, 30}, {kWen, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both rows go through the same source, since it is state shared within a request that could
    // carry groups from one row to the next.
    PredictionSource source = f.source();
    HandRow first(c.first);
    const auto before = sparse_row_groups(source, first.row, "中", range_over(1, c.first_hi, {}), nullptr);
    ASSERT_EQ(before.has_value(), c.first_groups.has_value());
    HandRow second(c.second);
    const auto groups = sparse_row_groups(source, second.row, "中", range_over(1, 6, {}), nullptr);
    ASSERT_TRUE(groups.has_value()) << groups.error().text;
    EXPECT_EQ(**groups, c.second_groups);
    // The first result is compared only after the second row was built, so a list that was handed
    // out and then reused would show up here.
    if (c.first_groups) {
      EXPECT_EQ(**before, *c.first_groups);
    }
  }
}

TEST(SparseRowGroups, Cancelled) {
  const Fixture f;
  PredictionSource source = f.source();
  HandRow hand({{1, 5}});
  CancelFlag cancel{1};
  EXPECT_TRUE(sparse_row_groups(source, hand.row, "中", range_over(1, 6, {}), &cancel).error().is_cancelled());
  // Nothing may be memoised on cancellation: a partial list kept under 中 would be taken as the
  // row's complete groups by the next call.
  EXPECT_TRUE(hand.row.group_memo.empty());
}

TEST(AdmissibleContinuation, BlockedExcludedAndRuledTexts) {
  struct Case {
    const char* name;
    const char* text;
    const char* context;
    bool with_user;
    bool admissible;
  };
  // A rule applies when the context ends with its key, so 大 reaches 好大 but not 大好. 中大 ends with
  // the engine's 大 as well, but only the user's rule for 中大 forbids 人, so the answer turns on
  // whether that layer is attached.
  const Case cases[] = {
      {"plain text", "国", "大", false, true},
      {"engine blocked word", "坏", "大", false, false},
      {"engine blocked association", "差", "", false, false},
      {"user blocked word without the user layer", "烦", "大", false, true},
      {"user blocked word", "烦", "大", true, false},
      {"excluded by the personal layer", "旧", "大", false, false},
      {"personal exclusions give way to the user layer's", "旧", "大", true, true},
      {"excluded by the user layer", "老", "大", true, false},
      {"engine word pair rule", "心", "好大", false, false},
      {"engine association pair rule", "文", "大", false, false},
      {"rule of another context", "心", "大好", false, true},
      {"rule with a non-Han suffix", "学", "a", false, true},
      {"user rule", "人", "中大", true, false},
      {"user rule without the user layer", "人", "中大", false, true},
  };
  Fixture f;
  BlockTables& block = f.engine->assets.block;
  block.blocked_words = {"坏"};
  block.blocked_associations = {"差"};
  block.blocked_word_pairs = {{"大", {"心"}}, {"a", {"学"}}};
  block.blocked_association_pairs = {{"大", {"文"}}};
  auto user = std::make_shared<UserModel>();
  user->blocked_words = {"烦"};
  user->blocked_association_pairs = {{"中大", {"人"}}};
  user->choice.rejected_candidates = {"老"};
  auto layer = std::make_shared<UserLayer>();
  // The personal layer is attached in each case, the user layer only in some. The two lists of
  // rejected candidates are not added together: once the user layer is there, its own list counts,
  // so 旧 becomes admissible and 老 does not.
  layer->choice.rejected_candidates = {"旧"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineView view = engine_view(f.engine);
    view.personal_evidence = layer;
    if (c.with_user) view.user_layer = user;
    PredictionSource source(std::move(view), f.index);
    const auto admissible = is_admissible_continuation(source, c.text, c.context, nullptr);
    ASSERT_TRUE(admissible.has_value()) << admissible.error().text;
    EXPECT_EQ(*admissible, c.admissible);
  }
  PredictionSource source = f.source();
  CancelFlag cancel{1};
  EXPECT_TRUE(is_admissible_continuation(source, "国", "大", &cancel).error().is_cancelled());
}

}  // namespace
}  // namespace tavn
