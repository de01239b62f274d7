// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/static_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "imlx_writer/imlx_writer.h"
#include "refused_allocations.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

using testdata::ImlxTables;

// A valid version 5 engine over sorted words with their frequencies.
std::shared_ptr<Engine> v5_engine(const std::vector<std::string>& words, const std::vector<std::uint32_t>& counts) {
  // The counts replace whatever the minimal tables came with and run parallel to the words:
  // counts[i] belongs to words[i], so both lists must have the same length. The words have to be
  // strictly ascending, as the version 5 reader refuses unsorted ones.
  ImlxTables tables = testdata::minimal_v5_tables(words);
  tables.counts = counts;
  return testdata::engine_from_tables(tables);
}

// An engine over words the version 5 reader would refuse (unsorted, empty, not UTF-8, a total that
// is not their sum): version 3 tables, whose words the reader does not check, given the scale a
// version 5 header carries.
std::shared_ptr<Engine> unchecked_engine(const std::vector<std::string>& words, const std::vector<std::uint32_t>& counts,
                                         std::optional<std::uint64_t> total = {}) {
  ImlxTables tables;
  tables.words = words;
  tables.counts = counts;
  // Left empty, the total raises no mismatch of its own, so a case can fail for its words alone. A
  // given value is kept even when it disagrees with the counts, as 6 does over counts 2 and 3.
  tables.total_count = total;
  auto engine = testdata::engine_from_tables(tables);
  // Set on the loaded engine because a build without a scale stops with "stored source probability
  // scale is missing", which would hide the failure a case is after.
  engine->lexicon.probability_scale = kImlxProbabilityScale;
  return engine;
}

constexpr char32_t kZhong = U'中';
constexpr char32_t kRen = U'人';
// The first code point that UTF-16 writes as a surrogate pair. The test words spell it as the
// UTF-8 bytes F0 A0 80 80.
constexpr char32_t kBeyondBmp = 0x20000;  // 𠀀

// One vocabulary and the index it must give. The words are listed in byte order, which for UTF-8
// is also code point order, so words sharing a first character stand next to each other and form
// one run.
struct ValidCase {
  const char* name;
  std::vector<std::string> words;
  std::vector<std::uint32_t> counts;
  // One entry more than there are words: entry i is the sum of the counts before word i, and the
  // last is the total. Counts 3, 0, 2 give 0, 3, 3, 5, so a word's count is the difference of its
  // two neighbouring entries, and a zero count repeats a value.
  std::vector<std::uint64_t> cumulative;
  std::vector<char32_t> first_characters;
  // Summed counts per first character in vocabulary order, with characters of mass 0 kept. The
  // support holds the same pairs without the zero masses, heaviest first and equal masses by code
  // point: masses a 1, 中 2, 人 7 become support 人 7, 中 2, a 1.
  CharCounts masses;
  CharCounts support;
  // The support's characters split by their length in UTF-16 units, so the two numbers add up to
  // the support's size. A character of mass 0 is in neither: 中 with counts 0 and 0 beside 人 with 4
  // leaves one_unit at 1.
  std::uint64_t one_unit;
  std::uint64_t two_units;
};

TEST(StaticIndex, BuildsTheTablesOfSortedVocabularies) {
  const ValidCase cases[] = {
      {"one word", {"中"}, {5}, {0, 5}, {kZhong}, {{kZhong, 5}}, {{kZhong, 5}}, 1, 0},
      {"a zero-count word inside a run",
       {"中", "中国", "人"},
       {3, 0, 2},
       {0, 3, 3, 5},
       {kZhong, kZhong, kRen},
       {{kZhong, 3}, {kRen, 2}},
       {{kZhong, 3}, {kRen, 2}},
       2,
       0},
      {"equal masses: smaller character first",
       {"中", "人"},
       {2, 2},
       {0, 2, 4},
       {kZhong, kRen},
       {{kZhong, 2}, {kRen, 2}},
       {{kZhong, 2}, {kRen, 2}},
       2,
       0},
      {"the heavier character first whatever its code point",
       {"a", "中", "人", "人们"},
       {1, 2, 3, 4},
       {0, 1, 3, 6, 10},
       {U'a', kZhong, kRen, kRen},
       {{U'a', 1}, {kZhong, 2}, {kRen, 7}},
       {{kRen, 7}, {kZhong, 2}, {U'a', 1}},
       3,
       0},
      {"a character whose words all count 0",
       {"中", "中国", "人"},
       {0, 0, 4},
       {0, 0, 0, 4},
       {kZhong, kZhong, kRen},
       {{kZhong, 0}, {kRen, 4}},
       {{kRen, 4}},
       1,
       0},
      {"a character above U+FFFF takes two units",
       {"中", "\xF0\xA0\x80\x80", "\xF0\xA0\x80\x80\xE4\xBA\xBA"},
       {1, 2, 3},
       {0, 1, 3, 6},
       {kZhong, kBeyondBmp, kBeyondBmp},
       {{kZhong, 1}, {kBeyondBmp, 5}},
       {{kBeyondBmp, 5}, {kZhong, 1}},
       1,
       1},
      {"a proper prefix sorts first", {"ab", "abc"}, {1, 1}, {0, 1, 2}, {U'a', U'a'}, {{U'a', 2}}, {{U'a', 2}}, 1, 0},
  };
  for (const ValidCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto built = build_static_index(*v5_engine(c.words, c.counts), nullptr);
    ASSERT_TRUE(built.has_value()) << built.error().text;
    const StaticIndex& index = **built;
    EXPECT_EQ(index.cumulative_counts, c.cumulative);
    EXPECT_EQ(index.first_characters, c.first_characters);
    ASSERT_NE(index.root_group, nullptr);
    // The largest mass is worked out from the expected masses, so a case need not state it. The
    // root group spans the whole vocabulary as word range 0 up to the word count: for a, 中, 人, 人们
    // it holds largest 7 and the range 0 to 4.
    std::uint64_t largest = 0;
    for (const auto& [ch, mass] : c.masses) largest = std::max(largest, mass);
    EXPECT_EQ(*index.root_group, (PrefixGroup{c.masses, largest, 0, static_cast<std::uint32_t>(c.words.size())}));
    EXPECT_EQ(index.support, c.support);
    EXPECT_EQ(index.support_one_unit, c.one_unit);
    EXPECT_EQ(index.support_two_units, c.two_units);
    EXPECT_EQ(index.probability_scale, kImlxProbabilityScale);
    EXPECT_EQ(index.word_count, c.words.size());
    // Each first-character run starts where its character's words begin.
    ASSERT_EQ(index.first_character_runs.size(), c.masses.size());
    for (std::size_t run = 0; run < c.masses.size(); ++run) {
      const std::uint32_t start = index.first_character_runs[run];
      // An assertion that stops the test, because the start is used as a subscript right below.
      ASSERT_LT(start, c.first_characters.size());
      EXPECT_EQ(c.first_characters[start], c.masses[run].first);
      // The word before a run must begin with another character, otherwise the run would start too
      // late. For a, 中, 人, 人们 the starts are 0, 1 and 2: word 2 is 人 and word 1 is 中. A start of 3
      // would also land on 人 but fail here, as word 2 has the same first character.
      EXPECT_TRUE(start == 0 || c.first_characters[start - 1] != c.masses[run].first);
    }
  }
}

// Enough characters that the sort is not a stable insertion sort, with three masses repeating.
TEST(StaticIndex, EqualMassesAmongManyCharactersKeepCodePointOrder) {
  std::vector<std::string> words;
  std::vector<std::uint32_t> counts;
  // Forty one-byte words from '0' to 'W', already in strictly ascending order as the reader
  // demands. The counts cycle with the code: '0' is 48 and gets 1, '1' gets 2, '2' gets 3, '3'
  // gets 1 again.
  for (char c = '0'; c < '0' + 40; ++c) {
    words.emplace_back(1, c);
    counts.push_back(static_cast<std::uint32_t>(c % 3) + 1);
  }
  CharCounts expected;
  // Builds the expected order without sorting: one pass over the words for mass 3, then 2, then 1,
  // each pass in code point order. The result starts with '2', '5', '8', and a sort that let equal
  // masses change places would differ from it.
  for (std::uint64_t mass = 3; mass >= 1; --mass) {
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (counts[i] == mass) expected.emplace_back(static_cast<char32_t>(words[i][0]), mass);
    }
  }
  const auto built = build_static_index(*v5_engine(words, counts), nullptr);
  ASSERT_TRUE(built.has_value()) << built.error().text;
  EXPECT_EQ((*built)->support, expected);
  EXPECT_EQ((*built)->root_group->largest, 3u);
}

// A vocabulary the build must refuse, with the exact text and category of the refusal. An empty
// total means the case is about its words, not about the sum.
struct FailingCase {
  const char* name;
  std::vector<std::string> words;
  std::vector<std::uint32_t> counts;
  std::optional<std::uint64_t> total;
  const char* text;
  PredictionCategory category;
};

TEST(StaticIndex, RefusesDamagedVocabularies) {
  using enum PredictionCategory;
  // Damage within the words and a wrong total are both Failed; the pair separator alone is
  // InvalidInput. Its literal is written in two pieces because c is a hex digit and would
  // otherwise be read as part of the \x1F escape. The zero-count case shows that a total which
  // does equal the sum is still refused when it is 0.
  const FailingCase cases[] = {
      {"an empty word", {"a", "", "b"}, {1, 1, 1}, {}, "empty word in source vocabulary", Failed},
      {"a pair separator in a word", {"a", "b\x1F" "c"}, {1, 1}, {}, "invalid_static_word_target", InvalidInput},
      {"a word that is not UTF-8", {"a", "b\xFF"}, {1, 1}, {}, "source vocabulary word is not valid UTF-8", Failed},
      {"a cut-off character", {"\xE4\xB8"}, {1}, {}, "source vocabulary word is not valid UTF-8", Failed},
      {"two equal words", {"a", "b", "b"}, {1, 1, 1}, {},
       "source words are not strictly lexicographically ordered", Failed},
      {"a prefix after its extension", {"abc", "ab"}, {1, 1}, {},
       "source words are not strictly lexicographically ordered", Failed},
      {"descending words", {"b", "a"}, {1, 1}, {}, "source words are not strictly lexicographically ordered", Failed},
      {"a stored total of 0 over zero counts", {"a", "b"}, {0, 0}, 0,
       "stored total unigram frequency does not match complete vocabulary", Failed},
      {"a stored total above the sum", {"a", "b"}, {2, 3}, 6,
       "stored total unigram frequency does not match complete vocabulary", Failed},
      {"a stored total below the sum", {"a", "b"}, {2, 3}, 4,
       "stored total unigram frequency does not match complete vocabulary", Failed},
  };
  for (const FailingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto engine = unchecked_engine(c.words, c.counts, c.total);
    const auto built = build_static_index(*engine, nullptr);
    // There is no error to read from a build that succeeded, so the case is reported and left, and
    // the remaining cases still run.
    if (built.has_value()) {
      ADD_FAILURE() << "built";
      continue;
    }
    EXPECT_EQ(built.error().text, c.text);
    EXPECT_EQ(built.error().category, c.category);
    // Nothing of a failed build is published; the next request builds again and fails alike.
    EXPECT_EQ(static_index_for(*engine, nullptr).error(), built.error());
    EXPECT_EQ(engine->static_index.load(), nullptr);
  }
}

TEST(StaticIndex, RefusesHeadersWithoutScaleOrWithAnUnusableWordCount) {
  auto engine = v5_engine({"a", "b"}, {1, 1});
  // A missing scale and a scale of 0 are refused with the same text, so a caller cannot tell them
  // apart.
  engine->lexicon.probability_scale = std::nullopt;
  EXPECT_EQ(build_static_index(*engine, nullptr).error().text, "stored source probability scale is missing");
  engine->lexicon.probability_scale = 0;
  EXPECT_EQ(build_static_index(*engine, nullptr).error().text, "stored source probability scale is missing");

  // The count is refused before any table is sized by it.
  engine->lexicon.probability_scale = kImlxProbabilityScale;
  for (const std::uint64_t words : {std::uint64_t{0}, std::uint64_t{4294967294}}) {
    // Only the header's number changes; the engine still holds the tables of two words. A build
    // that trusted the number would reach for memory and words on the scale of 2^32, so the
    // refusal has to come first.
    engine->lexicon.word_count = words;
    const auto built = build_static_index(*engine, nullptr);
    ASSERT_FALSE(built.has_value()) << words;
    EXPECT_EQ(built.error().text, "invalid vocabulary size or reserved ID collision");
    EXPECT_EQ(built.error().category, PredictionCategory::Failed);
  }
}

TEST(StaticIndex, WordCountsUpToTheReservedIdsPass) {
  // The check takes a bare number, so the limits can be tried without a vocabulary of that size.
  // The accepted range is 1 to 4294967293, which is 2^32 - 3; the cases stand on both sides of
  // each end.
  const struct {
    std::uint64_t words;
    bool passes;
  } cases[] = {{0, false},          {1, true},           {4294967293, true},
               {4294967294, false}, {4294967295, false}, {std::uint64_t{1} << 32, false}};
  for (const auto& c : cases) {
    const auto checked = check_static_word_count(c.words);
    EXPECT_EQ(checked.has_value(), c.passes) << c.words;
    if (!checked) {
      EXPECT_EQ(checked.error().text, "invalid vocabulary size or reserved ID collision");
    }
  }
}

TEST(StaticIndex, ADamagedWordOffsetIsAStatusNotARead) {
  ImlxTables tables;
  tables.words = {"a", "b", "c"};
  // The image is built sound and damaged afterwards, because the table writer is given words, not
  // offsets.
  testdata::ImlxImage image = testdata::build_imlx(tables);
  // Word 1 ends before it begins.
  image.put_u32(image.at(ImlxSection::WordOffsets, 2), 0);
  // Sealing has to follow the patch. The open below then succeeds, so the bad offset is first
  // noticed by the index build, which is what this test is about.
  image.seal();
  testdata::TempDir dir;
  image.write_to(dir.file("damaged.imlx"));
  auto lexicon = open_imlx(dir.file("damaged.imlx"), true);
  ASSERT_TRUE(lexicon.has_value()) << describe_lexicon_error(lexicon.error());
  // These are not version 5 tables, so the scale is supplied by hand; without it the build would
  // stop at the missing scale and never look at the offsets.
  lexicon->probability_scale = kImlxProbabilityScale;
  const auto engine = make_engine(std::move(*lexicon));
  const auto built = build_static_index(*engine, nullptr);
  ASSERT_FALSE(built.has_value());
  // The text ends in the number of the word whose offsets are out of order: word 1 begins at byte
  // 1 and, after the patch, ends at byte 0.
  EXPECT_EQ(built.error().text, "词库数据损坏: word offsets 1");
  EXPECT_EQ(built.error().category, PredictionCategory::Failed);
}

TEST(StaticIndex, AFailedAllocationIsAResourceLimit) {
  // Nine cumulative counts are a table-sized block.
  const auto engine = v5_engine({"a", "b", "c", "d", "e", "f", "g", "h"}, {1, 1, 1, 1, 1, 1, 1, 1});
  // Both results are declared outside the block so that they outlive the refusal. The assertions
  // come after it, since the test framework may itself allocate while reporting.
  PredictionResult<StaticIndexRef> built;
  PredictionResult<StaticIndexRef> requested;
  {
    test_support::RefusedAllocations refused;
    built = build_static_index(*engine, nullptr);
    requested = static_index_for(*engine, nullptr);
  }
  ASSERT_FALSE(built.has_value());
  EXPECT_EQ(built.error(), resource_allocation_failed());
  ASSERT_FALSE(requested.has_value());
  EXPECT_EQ(requested.error(), resource_allocation_failed());
  EXPECT_EQ(engine->static_index.load(), nullptr);
  // The same engine builds once memory is available again, so a refused allocation leaves nothing
  // behind that would make later requests fail.
  EXPECT_TRUE(static_index_for(*engine, nullptr).has_value());
}

TEST(StaticIndex, ACancelledBuildPublishesNothingAndTheNextRequestBuilds) {
  const auto engine = v5_engine({"a", "b"}, {1, 1});
  // A nonzero flag means cancelled, and it is raised before the build starts, so the outcome does
  // not depend on timing.
  CancelFlag cancel{1};
  const auto built = build_static_index(*engine, &cancel);
  ASSERT_FALSE(built.has_value());
  EXPECT_TRUE(built.error().is_cancelled());
  const auto requested = static_index_for(*engine, &cancel);
  ASSERT_FALSE(requested.has_value());
  EXPECT_TRUE(requested.error().is_cancelled());
  EXPECT_EQ(engine->static_index.load(), nullptr);

  // Lowering the flag is enough for the same engine to build: the cancelled request is not
  // remembered as a failure.
  cancel = 0;
  const auto first = static_index_for(*engine, &cancel);
  ASSERT_TRUE(first.has_value()) << first.error().text;
  EXPECT_EQ(engine->static_index.load(), *first);
  // Once published, the index is handed out even to a cancelled request: nothing is built.
  cancel = 1;
  const auto later = static_index_for(*engine, &cancel);
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(*later, *first);
}

TEST(StaticIndex, TheFirstPublicationWinsAndEveryRequestGetsIt) {
  const auto engine = v5_engine({"中", "中国", "人"}, {3, 0, 2});
  // A build is never published by itself.
  const auto loose = build_static_index(*engine, nullptr);
  ASSERT_TRUE(loose.has_value());
  EXPECT_EQ(engine->static_index.load(), nullptr);

  constexpr int kThreads = 8;
  // One slot per thread, sized before the threads start, so they write without a lock and no slot
  // moves.
  std::vector<StaticIndexRef> got(kThreads);
  // A starting gate: each thread announces itself and waits until all eight have, so that the
  // requests meet an engine with no index at nearly the same moment and the builds can really
  // race.
  std::atomic<int> ready{0};
  {
    // A std::jthread joins when it is destroyed, so leaving this block waits for the threads, and
    // only then are their slots read.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // The thread number is captured by value because the loop changes t while earlier threads
      // are still running; the rest is shared by reference and outlives them.
      threads.emplace_back([&, t] {
        ready.fetch_add(1);
        while (ready.load() < kThreads) std::this_thread::yield();
        // A failed request leaves its slot null, which the comparison with the first slot then
        // reports.
        if (auto index = static_index_for(*engine, nullptr)) got[t] = *index;
      });
    }
  }
  // Checked first, because eight null slots would also be equal to one another.
  ASSERT_NE(got[0], nullptr);
  // The loose index is still held here, so its address cannot have been reused: a different
  // pointer shows that the published index is another object.
  EXPECT_NE(got[0], *loose);
  for (const StaticIndexRef& index : got) EXPECT_EQ(index, got[0]);
  EXPECT_EQ(engine->static_index.load(), got[0]);
}

}  // namespace
}  // namespace tavn
