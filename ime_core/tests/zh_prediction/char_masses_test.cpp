// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/char_masses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <set>
#include <utility>

#include "../../src/zh_prediction/char_count_seek.h"
#include "refused_allocations.h"

namespace tavn {
namespace {

// Table-sized blocks fail; the small ones a status text needs still succeed.
using test_support::RefusedAllocations;

// Each bound is a mantissa and a power of two, so m1 is [1, 1.5], m2 is the point 0.3125, m3 the
// point 0.5 and m4 is [0.25, 0.375]. The values are short binary fractions, so the sums in these
// tests are exact and can be compared with ==.
const ScaledInterval m1{{1.0, 0}, {1.5, 0}};
const ScaledInterval m2{{1.25, -2}, {1.25, -2}};
const ScaledInterval m3{{1.0, -1}, {1.0, -1}};
const ScaledInterval m4{{1.0, -2}, {1.5, -2}};
// The lower bound 1.5 lies above the upper bound 1. The failure tests use it as the entry that
// makes an operation stop with an error.
const ScaledInterval kInverted{{1.5, 0}, {1.0, 0}};

// std::get throws if the value holds a RequestedCharMass, so this is only for masses made with
// listed().
const CharMassList& list_of(const CharMasses& masses) { return std::get<CharMassList>(masses.value); }

TEST(CharMasses, MergesAscendingListsAddingEqualCharacters) {
  CharMasses masses = CharMasses::listed({{0x4E01, m2}, {0x4E02, m4}});
  ASSERT_TRUE(char_masses_merge(masses, {{0x4E00, m1}, {0x4E02, m3}}, nullptr).has_value());
  // [0.5, 0.5] + [0.25, 0.375] = [0.75, 0.875], which is 1.5 and 1.75 at exponent -1. Lower and
  // upper bounds are added separately, and the result is brought back to a mantissa of at least 1.
  const ScaledInterval m3_plus_m4{{1.5, -1}, {1.75, -1}};
  EXPECT_EQ(list_of(masses), (CharMassList{{0x4E00, m1}, {0x4E01, m2}, {0x4E02, m3_plus_m4}}));

  // Either list may run out first.
  ASSERT_TRUE(char_masses_merge(masses, {{0x4E01, m2}, {0x4E05, m1}, {0x4E06, m2}}, nullptr).has_value());
  ASSERT_EQ(list_of(masses).size(), 5u);
  // The accumulator already holds m2 for 0x4E01 from the first merge, so this is 0.3125 + 0.3125 =
  // 0.625, or 1.25 at exponent -1.
  EXPECT_EQ(list_of(masses)[1], (CharMass{0x4E01, ScaledInterval::point({1.25, -1})}));
  EXPECT_EQ(list_of(masses)[4].ch, 0x4E06u);
}

// Lists of like lengths are walked together; a short one beside a long one is sought in it. Both
// count each shared character once, whichever list is given first.
TEST(CharMasses, UnionSizeCountsSharedCharactersOnce) {
  // Builds count characters from first, stride apart. The result is strictly ascending for a
  // stride above zero, the order that the list operations work on. The masses play no part in a
  // union size.
  const auto list = [](std::uint32_t first, std::uint32_t count, std::uint32_t stride) {
    CharMassList out;
    for (std::uint32_t k = 0; k < count; ++k) out.push_back({first + k * stride, m1});
    return out;
  };
  struct Case {
    const char* name;
    CharMassList a, b;
  };
  // The rows with 400 entries against 9, 4 or 3 give the lopsided lengths, the others like
  // lengths. In the last row the long list ends at 0x4E00 + 798, so the short one touches its
  // first and last entries and 0x4E01 falls in a gap: the union is 401.
  const Case cases[] = {
      {"both empty", {}, {}},
      {"one empty", list(0x4E00, 40, 1), {}},
      {"like lengths, interleaved", list(0x4E00, 30, 2), list(0x4E01, 30, 3)},
      {"like lengths, the same", list(0x4E00, 30, 1), list(0x4E00, 30, 1)},
      {"short inside long", list(0x4E00, 400, 1), list(0x4E10, 9, 7)},
      {"short partly outside long", list(0x4E00, 400, 1), {{0x4D00, m2}, {0x4E00, m2}, {0x4E05, m2}, {0x5000, m2}}},
      {"short around long's ends", list(0x4E00, 400, 2), {{0x4E00, m2}, {0x4E01, m2}, {0x4E00 + 798, m2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The set is an independent count: it drops duplicates by itself, whatever the order or the
    // lengths of the lists.
    std::set<std::uint32_t> chars;
    for (const CharMass& e : c.a) chars.insert(e.ch);
    for (const CharMass& e : c.b) chars.insert(e.ch);
    EXPECT_EQ(union_size(c.a, c.b), chars.size());
    EXPECT_EQ(union_size(c.b, c.a), chars.size());
  }
}

TEST(CharMasses, AnEmptyAccumulatorTakesTheListAndAnEmptyListChangesNothing) {
  CharMasses masses = CharMasses::listed();
  ASSERT_TRUE(char_masses_merge(masses, {{7, m1}, {9, m2}}, nullptr).has_value());
  EXPECT_EQ(list_of(masses), (CharMassList{{7, m1}, {9, m2}}));
  ASSERT_TRUE(char_masses_merge(masses, {}, nullptr).has_value());
  EXPECT_EQ(list_of(masses).size(), 2u);
}

// A merge that fails after it has begun gives up the accumulator's entries, so a caller must not
// go on using the old list. A cancel seen on entry differs: the entries stay, as the second half
// shows.
TEST(CharMasses, AFailedMergeLeavesTheAccumulatorEmpty) {
  CharMasses masses = CharMasses::listed({{7, m1}, {9, m2}});
  EXPECT_EQ(char_masses_merge(masses, {{9, kInverted}}, nullptr).error().text,
            "scaled interval endpoints are inverted");
  EXPECT_TRUE(list_of(masses).empty());

  CharMasses cancelled = CharMasses::listed({{7, m1}});
  CancelFlag cancel{1};
  EXPECT_TRUE(char_masses_merge(cancelled, {{8, m1}}, &cancel).error().is_cancelled());
  EXPECT_EQ(list_of(cancelled).size(), 1u);  // refused before any work
}

TEST(CharMasses, AScaledMergeIsTheScaleThenTheMerge) {
  // Two thirds has no finite binary form, so the products need rounding. Because the values are
  // compared exactly, the single step has to round in the same places as the two separate steps.
  const ScaledInterval factor = *integer_ratio(2, 3);
  struct Case {
    const char* name;
    CharMasses accumulator;
    CharMassList entries;
  };
  const std::vector<Case> cases = {
      {"interleaved with shared characters", CharMasses::listed({{0x4E01, m2}, {0x4E02, m4}, {0x4E09, m1}}),
       {{0x4E00, m1}, {0x4E02, m3}, {0x4E05, m2}, {0x4E09, m4}}},
      {"empty accumulator", CharMasses::listed(), {{7, m1}, {9, m2}}},
      {"empty entries", CharMasses::listed({{7, m1}}), {}},
      {"requested character", CharMasses::requested(9), {{7, m1}, {9, m2}}},
      {"failing entry", CharMasses::listed({{7, m1}, {9, m2}}), {{9, kInverted}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharMasses two_steps = c.accumulator;
    CharMasses scaled = CharMasses::listed(c.entries);
    PredictionResult<void> expected = char_masses_scale(scaled, factor, nullptr);
    // The merge runs only if the scale succeeded, so expected holds the first error of the two
    // steps. For the inverted entry that is the scale's error, and the single call must report the
    // same one.
    if (expected) expected = char_masses_merge(two_steps, std::move(std::get<CharMassList>(scaled.value)), nullptr);
    CharMasses one_step = c.accumulator;
    const auto merged = char_masses_merge_scaled(one_step, CharMassList(c.entries), factor, nullptr);
    ASSERT_EQ(merged.has_value(), expected.has_value());
    // After a failure only the errors are compared, not what is left in the two accumulators.
    if (!expected) {
      EXPECT_EQ(merged.error(), expected.error());
      continue;
    }
    EXPECT_EQ(one_step.value, two_steps.value);
  }
  CharMasses cancelled = CharMasses::listed({{7, m1}});
  CancelFlag cancel{1};
  EXPECT_TRUE(char_masses_merge_scaled(cancelled, {{8, m1}}, factor, &cancel).error().is_cancelled());
}

TEST(CharMasses, AddKeepsTheListAscending) {
  CharMasses masses = CharMasses::listed();
  // The order covers the ways in: 20 and 30 are appended, 10 goes to the front, 25 between two
  // entries, and the second 20 meets an existing entry. That one becomes 0.5 + 0.5 = 1 and no
  // fifth entry appears.
  for (const std::uint32_t ch : {20u, 30u, 10u, 25u, 20u}) {
    ASSERT_TRUE(char_masses_add(masses, ch, m3, nullptr).has_value());
  }
  EXPECT_EQ(list_of(masses),
            (CharMassList{{10, m3}, {20, ScaledInterval::one()}, {25, m3}, {30, m3}}));
  EXPECT_EQ(*char_masses_count(masses), 4u);

  EXPECT_EQ(char_masses_add(masses, 25, kInverted, nullptr).error().text, "scaled interval endpoints are inverted");
  EXPECT_EQ(list_of(masses)[2], (CharMass{25, m3}));  // a failed sum leaves the entry
  // 40 would be a new entry at the end, so an unchanged size of 4 shows that the flag is looked at
  // before the list is touched.
  CancelFlag cancel{1};
  EXPECT_TRUE(char_masses_add(masses, 40, m3, &cancel).error().is_cancelled());
  EXPECT_EQ(list_of(masses).size(), 4u);
}

// In this form one character's mass is kept in place of a list. Other characters are accepted
// without an error and add nothing, and the count is 0 while the mass is zero and 1 once it is
// not.
TEST(CharMasses, RequestedTracksOneCharacter) {
  CharMasses masses = CharMasses::requested(0x4E00);
  EXPECT_EQ(*char_masses_count(masses), 0u);
  ASSERT_TRUE(char_masses_add(masses, 0x4E01, m1, nullptr).has_value());
  EXPECT_EQ(std::get<RequestedCharMass>(masses.value).mass, ScaledInterval::zero());
  ASSERT_TRUE(char_masses_merge(masses, {{0x4DFF, m1}, {0x4E00, m3}, {0x4E02, m1}}, nullptr).has_value());
  ASSERT_TRUE(char_masses_add(masses, 0x4E00, m3, nullptr).has_value());
  // The merge brought 0.5 for 0x4E00 and the add another 0.5, which makes exactly one. The
  // neighbours 0x4DFF and 0x4E02 in the merged list were passed over.
  EXPECT_EQ(std::get<RequestedCharMass>(masses.value).mass, ScaledInterval::one());
  EXPECT_EQ(*char_masses_count(masses), 1u);

  ASSERT_TRUE(char_masses_scale(masses, m4, nullptr).has_value());
  EXPECT_EQ(std::get<RequestedCharMass>(masses.value).mass, m4);

  // Counting has to look at the mass, so it reports the inverted bounds. Dropping zeros leaves
  // this form alone and therefore succeeds on the same value.
  CharMasses broken{RequestedCharMass{1, kInverted}};
  EXPECT_EQ(char_masses_count(broken).error().text, "scaled interval endpoints are inverted");
  ASSERT_TRUE(char_masses_drop_zero(broken, nullptr).has_value());  // only lists drop entries
}

TEST(CharMasses, ScaleMultipliesEveryEntry) {
  CharMasses masses = CharMasses::listed({{1, m1}, {2, ScaledInterval::zero()}, {3, m3}});
  // The factor is the point 8, so 0.5 becomes 4, written as 1.0 at exponent 2. Zero stays the
  // canonical zero, and its entry is not removed here.
  ASSERT_TRUE(char_masses_scale(masses, ScaledInterval::point({1.0, 3}), nullptr).has_value());
  EXPECT_EQ(list_of(masses), (CharMassList{{1, {{1.0, 3}, {1.5, 3}}}, {2, ScaledInterval::zero()},
                                           {3, ScaledInterval::point({1.0, 2})}}));

  // Scaling works in place from the front and does not roll back. After an error the list is part
  // scaled: entry 1 is doubled, entry 3 still has its old mass.
  CharMasses broken = CharMasses::listed({{1, m1}, {2, kInverted}, {3, m3}});
  EXPECT_FALSE(char_masses_scale(broken, ScaledInterval::point({1.0, 1}), nullptr).has_value());
  EXPECT_EQ(list_of(broken)[0].mass, (ScaledInterval{{1.0, 1}, {1.5, 1}}));  // scaled before the failure
  EXPECT_EQ(list_of(broken)[2].mass, m3);

  CancelFlag cancel{1};
  EXPECT_TRUE(char_masses_scale(masses, m1, &cancel).error().is_cancelled());
}

TEST(CharMasses, DropZeroKeepsOrderAndChangesNothingOnFailure) {
  CharMasses masses = CharMasses::listed(
      {{1, ScaledInterval::zero()}, {2, m1}, {3, ScaledInterval::zero()}, {4, {ScaledNumber::zero(), {1.0, 0}}}});
  ASSERT_TRUE(char_masses_drop_zero(masses, nullptr).has_value());
  // An entry goes only when its whole interval is zero. Character 4 has the lower bound 0 but the
  // upper bound 1, so its mass may be positive and it must stay.
  EXPECT_EQ(list_of(masses), (CharMassList{{2, m1}, {4, {ScaledNumber::zero(), {1.0, 0}}}}));

  // The zero entry stands before the faulty one. A single pass that removed entries as it went
  // would have dropped it before meeting the fault, so the unchanged list shows that the check
  // comes first.
  const CharMassList with_fault{{1, ScaledInterval::zero()}, {2, kInverted}};
  CharMasses broken = CharMasses::listed(with_fault);
  EXPECT_EQ(char_masses_drop_zero(broken, nullptr).error().text, "scaled interval endpoints are inverted");
  EXPECT_EQ(list_of(broken), with_fault);

  // The list is the faulty one again, yet the error is the cancel: the flag is read before the
  // entries are checked.
  CharMasses cancelled = CharMasses::listed(with_fault);
  CancelFlag cancel{1};
  EXPECT_TRUE(char_masses_drop_zero(cancelled, &cancel).error().is_cancelled());
  EXPECT_EQ(list_of(cancelled), with_fault);
}

TEST(CharMasses, AListThatCannotGrowFailsTheRequestInsteadOfTheProcess) {
  CharMassList full{{10, m1}, {30, m2}};
  // Without spare capacity in the list, one more entry needs a new block, which is the allocation
  // to be refused.
  full.shrink_to_fit();
  CharMasses masses = CharMasses::listed(full);
  for (const std::uint32_t ch : {40u, 20u}) {  // appended and inserted
    // The result is declared outside the inner scope so that the checks run once allocation works
    // again. The assertions and the comparison with full may need memory themselves.
    PredictionResult<void> added;
    {
      RefusedAllocations refused;
      added = char_masses_add(masses, ch, m3, nullptr);
    }
    ASSERT_FALSE(added.has_value());
    EXPECT_EQ(added.error(), resource_allocation_failed());
    EXPECT_EQ(list_of(masses), full);
  }
  {
    RefusedAllocations refused;  // a present character grows nothing
    EXPECT_TRUE(char_masses_add(masses, 30, m3, nullptr).has_value());
  }

  // Made before allocations are refused, so that the merge is what fails and not the building of
  // its input.
  CharMassList entries{{20, m1}};
  PredictionResult<void> merged;
  {
    RefusedAllocations refused;
    merged = char_masses_merge(masses, std::move(entries), nullptr);
  }
  ASSERT_FALSE(merged.has_value());
  EXPECT_EQ(merged.error().text, "resource_allocation_failed");
  EXPECT_TRUE(list_of(masses).empty());  // like every failed merge
}

}  // namespace
}  // namespace tavn

namespace tavn {
namespace {

// The gallop must land where a plain search from the same entry lands: on the first entry not
// below the character, from every start and for characters before, between, on and after the
// table's characters.
TEST(CharCountSeek, LandsWhereTheOrderedSearchLands) {
  // The sizes include the empty table, a few entries, and 1000 for long gallops. The table holds
  // 10, 13, 16 and so on, so two characters in three fall between entries.
  for (const std::size_t size : {0u, 1u, 2u, 3u, 7u, 64u, 1000u}) {
    CharCounts table;
    for (std::size_t i = 0; i < size; ++i) table.emplace_back(static_cast<char32_t>(10 + 3 * i), i);
    const auto below = [](const std::pair<char32_t, std::uint64_t>& e, char32_t c) { return e.first < c; };
    // The start runs up to and including size, so a search that begins at the end, over an empty
    // range, is covered too.
    for (std::size_t from = 0; from <= size; ++from) {
      // The last entry is 7 + 3 * size, so the characters run past the end of the table. For the
      // large table the step is 7 to save time. As 7 is no multiple of 3, the steps still land
      // both on entries and between them.
      for (char32_t ch = 0; ch < 16 + 3 * size; ch += (size > 100 ? 7 : 1)) {
        const auto start = table.cbegin() + static_cast<std::ptrdiff_t>(from);
        const auto expected = std::lower_bound(start, table.cend(), ch, below);
        ASSERT_EQ(seek_char_count(start, table.cend(), ch), expected) << size << " " << from << " " << static_cast<std::uint32_t>(ch);
      }
    }
  }
}

}  // namespace
}  // namespace tavn
