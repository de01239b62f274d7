// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/key_entry_memo.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture/lattice_fixture.h"
#include "ime_core/base/utf8.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_lattice/lattice_sources.h"

namespace tavn {
namespace {

// Tests the memo that remembers, per entry of the engine's transliteration key list, the reading
// prior, word count and character class. LatticeSources reaches it through the engine handle, and
// the engine's reading index counts how often the memo was made, so separate sources on one engine
// share it. The tests compare remembered values with direct lookups, before and after the index
// changes and with several threads filling the same entries. Words and priors must be in place
// before the sources are created.
class KeyEntryMemoTest : public testdata::LatticeFixture {
 protected:
  // Every entry's remembered prior, read twice (made, then remembered), against a fresh lookup.
  void expect_every_entry_as_looked_up() {
    LatticeSources sources(handle_);
    ASSERT_NE(sources.entry_memo, nullptr);
    const TranslitKeyList& keys = engine_->translit_keys;
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t i = 0; i < keys.size(); ++i) {
        const double looked_up = lookup_prior_weight(engine_->chinese.get(), keys.word_id_at(i), keys.key_at(i));
        // Bits are compared because == would accept +0.0 where the lookup gave -0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(sources.entry_prior(i)), std::bit_cast<std::uint64_t>(looked_up))
            << keys.key_at(i) << " pass " << pass;
      }
    }
  }
};

TEST_F(KeyEntryMemoTest, RememberedPriorsAreTheLookedUpOnes) {
  // Word a has two spellings with different weights, so a prior remembered per word instead of per
  // entry would be wrong for one of them.
  build({{"a", 1, {"ni", "ni'hao"}}, {"b", 1, {"ni"}}, {"c", 1, {"hao"}}});
  struct Case {
    std::string word, spelling;
    double weight;
  };
  // Negative, -0.0 and +0.0 keep their bits; entries without a weight read 0.0.
  for (const Case& c : std::vector<Case>{{"a", "ni", -0.5}, {"a", "ni'hao", -0.0}, {"c", "hao", 0.0}}) {
    set_prior(c.word, c.spelling, c.weight);
  }
  expect_every_entry_as_looked_up();
  EXPECT_EQ(engine_->chinese->readings.derived_count.load(), 1u);  // made once for the engine
}

TEST_F(KeyEntryMemoTest, RememberedWordFactsAreTheLexiconOnes) {
  // 你好 has two characters, 你 one; counts differ per word.
  build({{"\xE4\xBD\xA0\xE5\xA5\xBD", 7, {"ni'hao"}}, {"\xE4\xBD\xA0", 20, {"ni"}}, {"x", 0, {"ni", "xi"}}});
  LatticeSources sources(handle_);
  ASSERT_NE(sources.entry_memo, nullptr);
  const KeyEntryMemo& memo = *sources.entry_memo;
  const TranslitKeyList& keys = engine_->translit_keys;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::uint32_t word = keys.word_id_at(i);
      const std::size_t characters = count_char_starts(*word_text(engine_->lexicon, word));
      // Asked before the value is read, so an entry is unknown in pass 0 and known in pass 1. The
      // two entries of x each start unknown, which shows that facts are kept per entry, not per
      // word.
      EXPECT_EQ(memo.knows_word_count(i), pass == 1) << i;
      EXPECT_EQ(memo.knows_characters(i), pass == 1) << i;
      EXPECT_EQ(memo.word_count(*engine_, i), *word_value_at(engine_->lexicon, word)) << i;
      EXPECT_EQ(memo.characters(*engine_, i), characters >= 2   ? CharacterCount::several
                                              : characters == 1 ? CharacterCount::one
                                                                : CharacterCount::none)
          << i;
    }
  }
  // An index one past the last entry yields no value.
  EXPECT_EQ(memo.word_count(*engine_, keys.size()), std::nullopt);
}

TEST_F(KeyEntryMemoTest, ARebuiltReadingIndexForgetsThem) {
  build({{"a", 1, {"ni"}}});
  set_prior("a", "ni", -0.5);
  expect_every_entry_as_looked_up();
  // The same entry gets a new weight after -0.5 was remembered; a memo that outlived the change
  // would still answer -0.5.
  set_prior("a", "ni", -2.0);
  expect_every_entry_as_looked_up();
}

TEST_F(KeyEntryMemoTest, ThreadsFillingTheSameEntriesAgree) {
  std::vector<testdata::LatticeWord> words;
  for (int i = 0; i < 64; ++i) words.push_back({"w" + std::to_string(100 + i), 1, {"ni"}});
  build(words);
  // Every third word gets a weight, w103 for example -0.375, and w100 gets -0.0; the others have
  // none and read 0.0.
  for (int i = 0; i < 64; i += 3) set_prior("w" + std::to_string(100 + i), "ni", -0.125 * i);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread creates its own sources on the shared handle, so the threads compete both to
    // make the memo and to fill the same 64 entries.
    threads.emplace_back([&] {
      LatticeSources sources(handle_);
      for (std::size_t i = 0; i < engine_->translit_keys.size(); ++i) (void)sources.entry_prior(i);
    });
  }
  // All threads must have finished before the count is read: however they interleaved, the memo
  // was made once.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(engine_->chinese->readings.derived_count.load(), 1u);
  expect_every_entry_as_looked_up();
}

}  // namespace
}  // namespace tavn
