// SPDX-License-Identifier: Apache-2.0
// The segmentation cache: a model and prediction order written and mapped back are the ones read
// from the table, bit for bit; the cache holds for one table and lexicon only; a damaged one is
// refused and the load reads the table instead.
#include "ime_core/core_aux/segmentation_cache.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "ime_core/aux_cache/aux_cache.h"
#include "ime_core/base/bytes.h"
#include "ime_core/engine/segmentation_load.h"
#include "imlx_writer/imlx_writer.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

// Checks that a segmentation model and prediction order mapped from a cache behave like those read
// from the table. The fixture's load goes through the path that tries the cache and falls back to
// the table, and the returned flags tell which one was used. Most tests start from
// read_and_cached, which leaves a table and a matching cache in the temporary directory, and then
// load a fresh engine against them. Other tests write sections by hand and map them directly,
// where the engine supplies only the lexicon.
const std::string kZhong = "\xE4\xB8\xAD";  // 中
const std::string kGuo = "\xE5\x9B\xBD";    // 国
const std::string kRen = "\xE4\xBA\xBA";    // 人

// The counts add up to 50 + 10 + 10 + 3 = 73, the total that the tests below expect. The word abc
// is in the lexicon but has no row here.
const std::string kTable = kZhong + kGuo + "\t50\n" + kZhong + "\t10\n" + kGuo + "\t10\n" + kRen + "\t3\n";

class SegmentationCacheTest : public testdata::TempDirTest {
 protected:
  // Five words, with lexicon counts that tie so that the prediction order's stability shows.
  std::shared_ptr<Engine> engine(std::vector<std::string> extra_words = {}) {
    std::vector<std::string> words = {kZhong, kGuo, kZhong + kGuo, kRen, "abc"};
    for (auto& w : extra_words) words.push_back(std::move(w));
    testdata::ImlxTables tables;
    tables.words = std::move(words);
    // Sorting must come before the counts are set, because counts go by position. The sorted words
    // are abc, 中, 中国, 人, 国, so index 2 is 中国. An extra word that sorts earlier shifts this: with
    // xyz added, the 9 falls on 中.
    testdata::sort_words(tables);
    tables = testdata::minimal_v5_tables(tables.words);
    tables.counts.assign(tables.words.size(), 4);
    tables.counts[2] = 9;
    return testdata::engine_from_tables(tables);
  }
  std::filesystem::path table_path() const { return dir_ / "zh_segmentation.tsv"; }
  std::filesystem::path cache_path() const { return dir_ / "zh_segmentation.aux"; }

  SegmentationTableLoad load(const std::shared_ptr<Engine>& e) {
    auto loaded = load_segmentation_with_cache(e, table_path(), cache_path());
    EXPECT_TRUE(loaded.has_value()) << loaded.error();
    // The helper returns a value, so it cannot stop the test with a fatal assertion. After a
    // failed load it returns a default result, and the caller goes on without touching a missing
    // value.
    return loaded.value_or(SegmentationTableLoad{});
  }
  // An engine whose model was read from the table, with the cache written from it.
  std::shared_ptr<Engine> read_and_cached() {
    testdata::write_file(table_path(), kTable);
    auto e = engine();
    const SegmentationTableLoad read = load(e);
    // This expects no matching cache in the directory yet, so a test that calls the helper again
    // for the same table must first remove or spoil the old file.
    EXPECT_TRUE(read.read && !read.mapped);
    // The cache is written under the fingerprint the load itself reported, which is what lets a
    // later load accept it.
    write_segmentation_aux(cache_path(), read.fingerprint, *e->segmentation, e->prediction_order);
    return e;
  }
};

std::string u32s(std::initializer_list<std::uint32_t> values) {
  std::string out;
  for (std::uint32_t v : values) append_u32_le(out, v);
  return out;
}

// Two 64-bit values make 16 bytes, the total first and the longest word in characters second.
std::string scalars(std::uint64_t total, std::uint64_t max_word_chars) {
  std::string out;
  append_u64_le(out, total);
  append_u64_le(out, max_word_chars);
  return out;
}

// The result has the form text:count| for each word, so a single string comparison covers both the
// cuts and the counts.
std::string segmented(const Engine& e, std::string_view text) {
  const auto words = segment_text_into_words(*e.segmentation, e.lexicon, text, nullptr);
  std::string out;
  for (const SegmentedWord& w : *words) out += w.text + ":" + std::to_string(w.count) + "|";
  return out;
}

TEST_F(SegmentationCacheTest, AMappedModelAndOrderAreTheOnesReadFromTheTable) {
  const auto read = read_and_cached();
  const auto warm = engine();
  const SegmentationTableLoad mapped = load(warm);
  EXPECT_TRUE(mapped.read && mapped.mapped);
  EXPECT_TRUE(warm->segmentation->counts().is_mapped());
  EXPECT_TRUE(warm->prediction_order.is_mapped());
  EXPECT_FALSE(read->segmentation->counts().is_mapped());

  const SegmentationModel& a = *read->segmentation;
  const SegmentationModel& b = *warm->segmentation;
  EXPECT_EQ(as_text(b.counts().bytes()), as_text(a.counts().bytes()));
  EXPECT_EQ(b.total(), 73u);
  // The cache's scalars are only the total and the longest word, so the logarithm has to come out
  // of 73 again with the same bits.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(b.ln_total()), std::bit_cast<std::uint64_t>(a.ln_total()));
  // The longest word with a row is 中国, two characters; abc has three but no row, so it does not
  // count.
  EXPECT_EQ(b.max_word_chars(), 2u);
  // 中国 (count 9) first, the tied words after it by id.
  EXPECT_EQ(warm->prediction_order.to_vector(), (std::vector<std::uint32_t>{2, 0, 1, 3, 4}));
  EXPECT_EQ(as_text(warm->prediction_order.bytes()), as_text(read->prediction_order.bytes()));
  const std::string text = kZhong + kGuo + kRen + "abc" + kGuo + kZhong;
  EXPECT_EQ(segmented(*warm, text), segmented(*read, text));
  // 中国 stays whole with its count of 50, while 国中 at the end splits because no word joins the two
  // in that order. The word abc comes out in one piece with count 0.
  EXPECT_EQ(segmented(*warm, text), kZhong + kGuo + ":50|" + kRen + ":3|abc:0|" + kGuo + ":10|" + kZhong + ":10|");
}

TEST_F(SegmentationCacheTest, TheFingerprintFollowsEveryByteOfTheTableAndTheLexicon) {
  const auto e = engine();
  const std::uint64_t base = segmentation_aux_fingerprint(e->lexicon, as_bytes(kTable));
  EXPECT_EQ(segmentation_aux_fingerprint(engine()->lexicon, as_bytes(kTable)), base);
  std::vector<std::string> changed = {kTable + "\n", kTable.substr(1), ""};
  // Byte 9 is the newline that ends the first row, after six bytes of 中国, a tab and the two digits
  // of 50. The last position is the digit 3 of the final row.
  for (std::size_t at : {std::size_t{0}, std::size_t{9}, kTable.size() - 2}) {
    std::string t = kTable;
    t[at] = static_cast<char>(t[at] ^ 0x01);
    changed.push_back(t);
  }
  for (const std::string& t : changed) EXPECT_NE(segmentation_aux_fingerprint(e->lexicon, as_bytes(t)), base) << t;
  EXPECT_NE(segmentation_aux_fingerprint(engine({"xyz"})->lexicon, as_bytes(kTable)), base);

  // A cache of one table is not used for another: the load reads the changed table.
  read_and_cached();
  // The cache for the old table is still in place here. A total of 1 instead of 73 shows that its
  // contents were not used.
  testdata::write_file(table_path(), kZhong + "\t1\n");
  const auto other = engine();
  const SegmentationTableLoad reread = load(other);
  EXPECT_TRUE(reread.read && !reread.mapped);
  EXPECT_EQ(other->segmentation->total(), 1u);
}

TEST_F(SegmentationCacheTest, DamagedCachesAreRefusedAndTheTableIsReadInstead) {
  const auto e = engine();  // five words
  constexpr std::uint64_t kPrint = 77;
  // One count per word id: abc 0, 中 10, 中国 50, 人 3, 国 10.
  const std::string counts = u32s({0, 10, 50, 3, 10});
  // This order is not the one the lexicon counts would give, and the well formed case still maps:
  // what the cases test is that each of the five ids appears exactly once.
  const std::string order = u32s({3, 0, 1, 2, 4});
  struct Case {
    const char* name;
    std::vector<std::string> sections;
    bool maps;
  };
  // Each bad case breaks one rule and keeps the others. The short counts come with a total of 63,
  // their true sum, and the extra count is 0, so only the length is wrong in both. The all-zero
  // counts agree with their total of 0, so it is the zero itself that is refused. With id 3 given
  // twice the length is still five, but 4 is missing.
  const Case cases[] = {
      {"well formed", {counts, order, scalars(73, 2)}, true},
      {"a count short", {u32s({0, 10, 50, 3}), order, scalars(63, 2)}, false},
      {"a count more", {counts + u32s({0}), order, scalars(73, 2)}, false},
      {"an id short", {counts, u32s({3, 0, 1, 2}), scalars(73, 2)}, false},
      {"counts not summing to the total", {counts, order, scalars(74, 2)}, false},
      {"no total", {u32s({0, 0, 0, 0, 0}), order, scalars(0, 2)}, false},
      {"no longest word", {counts, order, scalars(73, 0)}, false},
      {"scalars cut short", {counts, order, scalars(73, 2).substr(0, 15)}, false},
      {"an id past the words", {counts, u32s({3, 0, 1, 2, 5}), scalars(73, 2)}, false},
      {"an id twice", {counts, u32s({3, 0, 1, 2, 3}), scalars(73, 2)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_aux_cache(cache_path(), kSegmentationAuxMagic, kSegmentationAuxVersion, kPrint, c.sections);
    EXPECT_EQ(map_segmentation_aux(cache_path(), e->lexicon, kPrint).has_value(), c.maps);
  }

  // A whole cache cut short, of another kind, or absent; then the load reads the table.
  read_and_cached();
  const std::string whole = testdata::read_file(cache_path());
  for (const std::string& damaged : {whole.substr(0, whole.size() - 1), "VKRX" + whole.substr(4), std::string()}) {
    testdata::write_file(cache_path(), damaged);
    const auto fallback = engine();
    const SegmentationTableLoad read = load(fallback);
    EXPECT_TRUE(read.read && !read.mapped) << damaged.size();
    // The total and the five ordered ids come from the table, so a refused cache leaves no partial
    // data in the engine.
    EXPECT_EQ(fallback->segmentation->total(), 73u);
    EXPECT_EQ(fallback->prediction_order.size(), 5u);
  }
  // Removing the file also clears the way for the next read_and_cached, which expects its load not
  // to map.
  std::filesystem::remove(cache_path());
  EXPECT_FALSE(load(engine()).mapped);

  // Without the table the load fails as it always did, cache or not.
  read_and_cached();
  std::filesystem::remove(table_path());
  // A matching cache lies next to the missing table, and the load still fails: the table is
  // required, and the cache does not replace it.
  const auto failed = load_segmentation_with_cache(engine(), table_path(), cache_path());
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), "required Chinese segmentation asset is missing or unreadable: " + table_path().string());
}

TEST_F(SegmentationCacheTest, ALongestWordPastAnyTextCutsAsTheTrueOneDoes) {
  // Nothing but the file bounds the longest word a cache names; one past every run must not wrap.
  const auto e = engine();
  constexpr std::uint64_t kPrint = 77;
  const std::string counts = u32s({0, 10, 50, 3, 10});
  const std::string order = u32s({3, 0, 1, 2, 4});
  // This runs before the loop because it writes its own cache to the same path, which the loop
  // then overwrites.
  const auto from_table = read_and_cached();
  const std::string text = kZhong + kGuo + kRen + "abc" + kGuo + kZhong;
  // The true longest word has two characters and the text eight. The values are one above the
  // truth, one far beyond the text, and the largest possible: added to position 3, that last one
  // would wrap to 2 and end a word before it starts.
  for (std::uint64_t longest : {std::uint64_t{3}, std::uint64_t{1} << 40, UINT64_MAX}) {
    SCOPED_TRACE(longest);
    const std::vector<std::string> sections = {counts, order, scalars(73, longest)};
    write_aux_cache(cache_path(), kSegmentationAuxMagic, kSegmentationAuxVersion, kPrint, sections);
    const auto tables = map_segmentation_aux(cache_path(), e->lexicon, kPrint);
    ASSERT_TRUE(tables.has_value());
    // The mapped model is used directly, without an engine around it, so the loop below repeats
    // the output format of segmented.
    const auto words = segment_text_into_words(*tables->model, e->lexicon, text, nullptr);
    ASSERT_TRUE(words.has_value());
    std::string cut;
    for (const SegmentedWord& w : *words) cut += w.text + ":" + std::to_string(w.count) + "|";
    EXPECT_EQ(cut, segmented(*from_table, text));
  }
}

}  // namespace
}  // namespace tavn
