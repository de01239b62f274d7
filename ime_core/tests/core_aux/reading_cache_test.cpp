// SPDX-License-Identifier: Apache-2.0
// The reading cache: a table's index written and mapped back answers every lookup with the same
// bits as the index built from the table; the cache holds for one table, lexicon and inventory
// only, and a damaged one is refused.
#include "ime_core/core_aux/reading_cache.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "ime_core/aux_cache/aux_cache.h"
#include "ime_core/base/bytes.h"
#include "ime_core/engine/lattice_word_index.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "imlx_writer/imlx_writer.h"
#include "lexicon_fixture/lexicon_fixture.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

// Compares a reading index built from a table with the same index mapped from its cache file, down
// to the bits of each probability. The fixture builds an engine over a small lexicon, writes the
// table, loads it and returns the fingerprint that ties a cache to that input. The tests then
// write the index under that fingerprint and map it back, or change one input and expect a
// mismatch. The last test writes sections by hand, so that a single broken rule decides whether
// the file maps.
const std::string kNihao = "\xE4\xBD\xA0\xE5\xA5\xBD";  // 你好
const std::string kZhong = "\xE4\xB8\xAD";              // 中
const std::string kChong = "\xE9\x87\x8D";              // 重
const std::string kLv = "\xE7\xBB\xBF";                 // 绿
const std::string kChang = "\xE9\x95\xBF";              // 长, without rows

// Weights whose sums give other bits in another order: a repeated spelling adds up in line
// order, a word's total in the order its spellings first appear.
const std::string kTable = kNihao + "\tni'hao\t3\n" +
                           kZhong + "\tzhong\t0.3\n" +
                           kNihao + "\tni'hao\t1\n" +
                           kZhong + "\tzong\t0.3\n" +
                           kChong + "\tchong\t0.1\n" +
                           kZhong + "\tzhong\t0.2\n" +
                           kChong + "\tzhong\t0.2\n" +
                           kNihao + "\tni'ha'o\t4\n" +
                           kZhong + "\tzhong\t0.1\n" +
                           kChong + "\tzong\t0.3\n" +
                           kLv + "\tlue\t2\n";

struct Probe {
  std::string word;
  std::string spelling;
  double expected;
};

std::vector<Probe> probes() {
  // The grouping follows the table's line order and must not be tidied: (0.3 + 0.2) + 0.1 gives
  // 0.6, while (0.1 + 0.2) + 0.3 gives 0.6000000000000001. The expected logarithms are compared by
  // bits, so the other order would fail.
  const double zhong = (0.3 + 0.2) + 0.1;
  const double zhong_total = zhong + 0.3;
  const double chong_total = (0.1 + 0.2) + 0.3;
  return {
      {kNihao, "ni'hao", std::log(4.0 / 8.0)},  // two lines of one spelling
      {kNihao, "ni'ha'o", std::log(4.0 / 8.0)},
      {kNihao, "nihao", 0.0},                    // absent spelling
      {kNihao, "ni", 0.0},
      {kZhong, "zhong", std::log(zhong / zhong_total)},
      {kZhong, "zong", std::log(0.3 / zhong_total)},
      {kZhong, "chong", 0.0},
      {kChong, "chong", std::log(0.1 / chong_total)},  // several spellings of one word
      {kChong, "zhong", std::log(0.2 / chong_total)},
      {kChong, "zong", std::log(0.3 / chong_total)},
      {kLv, "lve", 0.0},  // the one spelling, under its syllable's name
      {kLv, "lue", 0.0},
      {kChang, "chang", 0.0},  // absent word
  };
}

// Bit comparison is stricter than comparing doubles: it also tells 0.0 from -0.0.
std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

class ReadingCacheTest : public testdata::TempDirTest {
 protected:
  std::shared_ptr<Engine> engine(std::vector<std::string> extra_words = {}) {
    // Words are sorted before writing and ids follow that order: 中 0, 你好 1, 绿 2, 重 3, 长 4. The
    // tests below rely on there being exactly five words when no extra ones are passed.
    testdata::ImlxTables tables;
    tables.language = "zh";
    tables.words = {kNihao, kZhong, kChong, kLv, kChang};
    for (auto& w : extra_words) tables.words.push_back(std::move(w));
    testdata::sort_words(tables);
    return testdata::engine_from_tables(tables);
  }
  // The word must be in the lexicon, because the lookup result is used directly. That is why 长 is
  // listed although the table has no row for it.
  std::uint32_t id(const Engine& e, const std::string& word) const { return find_word_id(e.lexicon, word)->id; }

  // The engine with its index built from the table, and the table's fingerprint.
  std::pair<std::shared_ptr<Engine>, std::uint64_t> built(const std::string& table = kTable) {
    // The fingerprint is taken over the same bytes that go into the file, so it describes the
    // table the index was built from. The index itself lives in the returned engine.
    auto e = engine();
    testdata::write_file(table_path(), table);
    auto read = build_lattice_word_index(e, table_path());
    // Two things must hold: the build returned no error, and the value inside says that the table
    // was read.
    EXPECT_TRUE(read.has_value() && *read);
    return {e, reading_aux_fingerprint(e->lexicon, *e->chinese->inventory, as_bytes(table))};
  }
  std::filesystem::path table_path() const { return dir_ / "zh_reading.tsv"; }
  std::filesystem::path cache_path() const { return dir_ / "zh_reading.aux"; }
};

TEST_F(ReadingCacheTest, BuiltAndMappedIndexesGiveTheSameBits) {
  auto [e, fingerprint] = built();
  const ReadingIndex& from_table = e->chinese->readings;
  write_reading_aux(cache_path(), fingerprint, from_table);
  const auto mapped = map_reading_aux(cache_path(), e->lexicon, fingerprint);
  ASSERT_TRUE(mapped.has_value());
  EXPECT_TRUE(mapped->is_mapped());
  EXPECT_FALSE(from_table.is_mapped());
  // 长 has no rows and is not counted among the five words.
  EXPECT_EQ(mapped->word_count(), 4u);
  EXPECT_EQ(from_table.word_count(), 4u);
  for (const Probe& p : probes()) {
    SCOPED_TRACE(p.spelling);
    EXPECT_EQ(bits(from_table.log_probability(id(*e, p.word), p.spelling)), bits(p.expected));
    EXPECT_EQ(bits(mapped->log_probability(id(*e, p.word), p.spelling)), bits(p.expected));
    // A probability of 0.0 stands both for a sole spelling and for an absent one, so contains is
    // compared as well to tell the two apart.
    EXPECT_EQ(from_table.contains(id(*e, p.word), p.spelling), mapped->contains(id(*e, p.word), p.spelling));
  }
  // Ids without readings give 0.0: 4 is 长, 5 is the first id past the lexicon and 1000 is far past
  // it. The first value is 你好 with its top bit set; if that bit were masked off, the lookup would
  // find ni'hao and return log(4/8).
  for (const std::uint32_t word : {0x80000000u | id(*e, kNihao), 4u, 5u, 1000u}) {
    EXPECT_EQ(mapped->log_probability(word, "ni'hao"), 0.0) << word;
  }
  // The layout itself comes back byte for byte.
  EXPECT_EQ(as_text(mapped->starts().bytes()), as_text(from_table.starts().bytes()));
  EXPECT_EQ(as_text(mapped->records().bytes()), as_text(from_table.records().bytes()));
  EXPECT_EQ(mapped->spellings().view(), from_table.spellings().view());
}

TEST_F(ReadingCacheTest, AnIndexWithoutRowsIsCachedToo) {
  // The line has no tab and yields no row, yet the build still succeeds with an empty index.
  // Mapping must then return an empty index, which is a different answer from a refused cache.
  auto [e, fingerprint] = built("no rows\n");
  ASSERT_TRUE(e->chinese->readings.empty());
  write_reading_aux(cache_path(), fingerprint, e->chinese->readings);
  const auto mapped = map_reading_aux(cache_path(), e->lexicon, fingerprint);
  ASSERT_TRUE(mapped.has_value());
  EXPECT_TRUE(mapped->empty());
  EXPECT_EQ(mapped->log_probability(0, "ni'hao"), 0.0);
}

TEST_F(ReadingCacheTest, TheFingerprintFollowsEveryByteOfTheTableAndTheLexicon) {
  auto e = engine();
  const SyllableInventory& inventory = *e->chinese->inventory;
  const auto print = [&](const Engine& engine, const std::string& table) {
    return reading_aux_fingerprint(engine.lexicon, inventory, as_bytes(table));
  };
  const std::uint64_t base = print(*e, kTable);
  EXPECT_EQ(print(*engine(), kTable), base);  // the same lexicon written again
  std::vector<std::string> changed;
  // The flips hit the first two bytes, the two sides of the eight-byte boundary at 7 and 8, the
  // middle, and the last digit and newline. A hash that skipped a tail or one end of a block would
  // miss one of them.
  for (std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{8}, kTable.size() / 2,
                         kTable.size() - 2, kTable.size() - 1}) {
    std::string t = kTable;
    t[at] = static_cast<char>(t[at] ^ 0x01);
    changed.push_back(t);
  }
  changed.push_back(kTable + "\n");
  changed.push_back(kTable.substr(0, kTable.size() - 1));
  changed.push_back(kTable.substr(8) + kTable.substr(0, 8));  // the same bytes in another order
  changed.push_back("");
  for (const std::string& t : changed) EXPECT_NE(print(*e, t), base) << t.size();
  EXPECT_NE(print(*engine({"\xE4\xB8\x80"}), kTable), base);  // another lexicon
  // Another inventory makes other canonical spellings: without the alias lue, 绿's row is dropped.
  SyllableInventory without_alias = inventory;
  // The erase works on a copy, so the engine keeps its inventory. The count of 1 proves that the
  // alias was there; without it both fingerprints would cover the same inventory and the next
  // check would mean nothing.
  ASSERT_EQ(without_alias.key_syllables[0].erase("lue"), 1u);
  EXPECT_NE(reading_aux_fingerprint(e->lexicon, without_alias, as_bytes(kTable)), base);

  // A cache written for one table is not mapped for another.
  write_reading_aux(cache_path(), base, ReadingIndex());
  EXPECT_TRUE(map_reading_aux(cache_path(), e->lexicon, base).has_value());
  EXPECT_FALSE(map_reading_aux(cache_path(), e->lexicon, print(*e, changed.front())).has_value());
}

std::string u32s(std::initializer_list<std::uint32_t> values) {
  std::string out;
  for (std::uint32_t v : values) append_u32_le(out, v);
  return out;
}

// Each pair becomes one 16-byte record: start and length of the spelling in the text section, then
// the bits of a double. The value is -0.5 throughout because these cases test the layout and not
// the numbers.
std::string records(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> spellings) {
  std::string out;
  for (auto [start, length] : spellings) {
    append_u32_le(out, start);
    append_u32_le(out, length);
    append_u64_le(out, std::bit_cast<std::uint64_t>(-0.5));
  }
  return out;
}

TEST_F(ReadingCacheTest, DamagedCachesAreRefused) {
  auto e = engine();  // five words
  constexpr std::uint64_t kPrint = 77;
  struct Case {
    const char* name;
    std::vector<std::string> sections;
    bool maps;
  };
  // Starts work as ranges: in the first case {0, 1, 1, 3} gives word 0 record 0, word 1 nothing
  // and word 2 records 1 and 2. Five words allow at most six starts, so seven are refused. In the
  // case beyond 32 bits, 1 + 0xFFFFFFFF would wrap to 0 in 32-bit arithmetic and seem to lie
  // inside the text, so the end has to be computed in a wider type.
  const Case cases[] = {
      {"well formed", {u32s({0, 1, 1, 3}), records({{0, 2}, {2, 1}, {3, 0}}), "abcd"}, true},
      {"empty", {"", "", ""}, true},
      {"one start per word and one more", {u32s({0, 0, 0, 0, 0, 1}), records({{0, 1}}), "a"}, true},
      {"more starts than words", {u32s({0, 0, 0, 0, 0, 0, 1}), records({{0, 1}}), "a"}, false},
      {"first start not 0", {u32s({1, 1}), records({{0, 1}}), "a"}, false},
      {"starts decrease", {u32s({0, 2, 1, 3}), records({{0, 1}, {1, 1}, {2, 1}}), "abc"}, false},
      {"last start short of the records", {u32s({0, 1}), records({{0, 1}, {1, 1}}), "ab"}, false},
      {"last start past the records", {u32s({0, 3}), records({{0, 1}, {1, 1}}), "ab"}, false},
      {"records without starts", {"", records({{0, 1}}), "a"}, false},
      {"spelling past the text", {u32s({0, 1}), records({{1, 1}}), "a"}, false},
      {"spelling length past the text", {u32s({0, 1}), records({{0, 2}}), "a"}, false},
      {"spelling end beyond 32 bits", {u32s({0, 1}), records({{1, 0xFFFFFFFFu}}), "a"}, false},
      {"starts of partial width", {u32s({0, 1}) + "x", records({{0, 1}}), "a"}, false},
      {"records of partial width", {u32s({0, 1}), records({{0, 1}}) + "x", "a"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each file carries the right magic, version and fingerprint, so the sections alone decide
    // whether it maps.
    write_aux_cache(cache_path(), kReadingAuxMagic, kReadingAuxVersion, kPrint, c.sections);
    EXPECT_EQ(map_reading_aux(cache_path(), e->lexicon, kPrint).has_value(), c.maps);
  }

  // A whole cache cut short or of another kind.
  auto [built_engine, fingerprint] = built();
  write_reading_aux(cache_path(), fingerprint, built_engine->chinese->readings);
  const std::string whole = testdata::read_file(cache_path());
  // The intact file has to map first; otherwise the refusals below could come from something other
  // than the damage.
  ASSERT_TRUE(map_reading_aux(cache_path(), built_engine->lexicon, fingerprint).has_value());
  for (const std::string& damaged : {whole.substr(0, whole.size() / 2), whole.substr(0, whole.size() - 1),
                                     "VKCX" + whole.substr(4), std::string()}) {
    testdata::write_file(cache_path(), damaged);
    EXPECT_FALSE(map_reading_aux(cache_path(), built_engine->lexicon, fingerprint).has_value()) << damaged.size();
  }
  // An absent file is reported like a damaged one, as an empty result.
  std::filesystem::remove(cache_path());
  EXPECT_FALSE(map_reading_aux(cache_path(), built_engine->lexicon, fingerprint).has_value());
}

}  // namespace
}  // namespace tavn
