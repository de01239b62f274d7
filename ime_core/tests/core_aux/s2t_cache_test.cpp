// SPDX-License-Identifier: Apache-2.0
// The s2t cache: tables written and mapped back answer every key as the tables read from the
// table did; the cache holds for one table only; a damaged one is refused and the load reads the
// table instead.
#include "ime_core/core_aux/s2t_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "ime_core/aux_cache/aux_cache.h"
#include "ime_core/engine/s2t_load.h"
#include "imlx_writer/imlx_writer.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

const std::string kFa = "\xE5\x8F\x91";        // 发
const std::string kFaTrad = "\xE7\x99\xBC";    // 發
const std::string kFaHair = "\xE9\xAB\xAE";    // 髮
const std::string kZhan = "\xE5\xB1\x95";      // 展
const std::string kGan = "\xE5\xB9\xB2";       // 干
const std::string kGanTrad = "\xE5\xB9\xB9";   // 幹

// A key given twice (the last row wins), a two-character key, rows skipped by the reader.
const std::string kTable = kFa + "\t" + kFaTrad + "\n" + kGan + "\t" + kGanTrad + "\n" + kFa + "\t" + kFaHair +
                           "\n" + kFa + kZhan + "\t" + kFaTrad + kZhan + "\tmore\n\tX\nnotab\n";

class S2tCacheTest : public testdata::TempDirTest {
 protected:
  std::shared_ptr<Engine> engine(const std::string& language = "zh") {
    testdata::ImlxTables tables;
    tables.language = language;
    tables.words = {kFa, kGan};
    testdata::sort_words(tables);
    return testdata::engine_from_tables(tables);
  }
  std::filesystem::path table_path() const { return dir_ / "zh_s2t.tsv"; }
  std::filesystem::path cache_path() const { return dir_ / "zh_s2t.aux"; }

  S2tTableLoad load(const std::shared_ptr<Engine>& e) {
    auto loaded = load_s2t_with_cache(e, table_path(), cache_path());
    EXPECT_TRUE(loaded.has_value()) << loaded.error();
    return loaded.value_or(S2tTableLoad{});
  }
  // An engine whose tables were read from the table, with the cache written from them.
  std::shared_ptr<Engine> read_and_cached() {
    testdata::write_file(table_path(), kTable);
    auto e = engine();
    const S2tTableLoad read = load(e);
    EXPECT_TRUE(read.read && !read.mapped);
    write_s2t_aux(cache_path(), read.fingerprint, *e->chinese->s2t);
    return e;
  }
};

TEST_F(S2tCacheTest, MappedTablesAnswerEveryKeyAsTheReadOnes) {
  const auto read = read_and_cached();
  const auto warm = engine();
  const S2tTableLoad mapped = load(warm);
  EXPECT_TRUE(mapped.read && mapped.mapped);
  const S2tTables& a = *read->chinese->s2t;
  const S2tTables& b = *warm->chinese->s2t;
  EXPECT_FALSE(a.s2t_map.is_mapped());
  EXPECT_TRUE(b.s2t_map.is_mapped());
  EXPECT_EQ(b.s2t_map.rows(), a.s2t_map.rows());
  EXPECT_EQ(b.s2t_map.size(), 3u);
  EXPECT_EQ(b.s2t_max_key_chars, 2u);
  EXPECT_EQ(b.t2s_chars, a.t2s_chars);
  EXPECT_EQ(b.t2s_chars.size(), 3u);
  for (const std::string& key :
       std::vector<std::string>{kFa, kGan, kFa + kZhan, kZhan, kFa.substr(0, 1), "", "\xF4\x8F\xBF\xBF"}) {
    EXPECT_EQ(b.s2t_map.find(key), a.s2t_map.find(key)) << key;
  }
  EXPECT_EQ(b.s2t_map.find(kFa), kFaHair);
  EXPECT_EQ(b.s2t_map.find(kFa + kZhan), kFaTrad + kZhan);

  // Rows added to mapped tables go to a copy in memory, under the same rules.
  S2tMap copy = b.s2t_map;
  copy.emplace(kGan, "x");
  copy.emplace(kZhan, "y");
  copy.insert_or_assign(kFa, "z");
  EXPECT_FALSE(copy.is_mapped());
  EXPECT_EQ(copy.find(kGan), kGanTrad);
  EXPECT_EQ(copy.find(kZhan), "y");
  EXPECT_EQ(copy.find(kFa), "z");
  EXPECT_EQ(copy.size(), 4u);
  EXPECT_EQ(b.s2t_map.find(kFa), kFaHair);
}

TEST_F(S2tCacheTest, TheFingerprintFollowsEveryByteOfTheTableAndTheLanguage) {
  const std::uint64_t base = s2t_aux_fingerprint("zh", as_bytes(kTable));
  std::vector<std::string> changed = {kTable + "\n", kTable.substr(1), ""};
  for (std::size_t at : {std::size_t{0}, std::size_t{8}, kTable.size() - 2}) {
    std::string t = kTable;
    t[at] = static_cast<char>(t[at] ^ 0x01);
    changed.push_back(t);
  }
  for (const std::string& t : changed) EXPECT_NE(s2t_aux_fingerprint("zh", as_bytes(t)), base) << t;
  EXPECT_NE(s2t_aux_fingerprint("mvf", as_bytes(kTable)), base);

  // A cache of one table is not used for another: the load reads the changed table.
  read_and_cached();
  testdata::write_file(table_path(), kGan + "\tG\n");
  const auto other = engine();
  const S2tTableLoad reread = load(other);
  EXPECT_TRUE(reread.read && !reread.mapped);
  EXPECT_EQ(other->chinese->s2t->s2t_map.find(kGan), "G");
  EXPECT_EQ(other->chinese->s2t->s2t_map.find(kFa), std::nullopt);
}

std::string starts(std::initializer_list<std::uint32_t> offsets) {
  std::string out;
  for (std::uint32_t start : offsets) {
    append_u32_le(out, start);
    append_u32_le(out, 0);
  }
  return out;
}

// One traditional-to-simplified pair of the character map.
std::string t2s_pair(std::uint32_t traditional, std::uint32_t simplified) {
  std::string out;
  append_u32_le(out, traditional);
  append_u32_le(out, simplified);
  return out;
}

std::string u64(std::uint64_t value) {
  std::string out;
  append_u64_le(out, value);
  return out;
}

TEST_F(S2tCacheTest, DamagedCachesAreRefusedAndTheTableIsReadInstead) {
  constexpr std::uint64_t kPrint = 77;
  const std::string pair = starts({65, 66});  // one (u32, u32) pair
  struct Case {
    const char* name;
    std::vector<std::string> sections;
    bool maps;
  };
  const Case cases[] = {
      {"well formed", {"ab", starts({0, 1}), "xy", starts({0, 1}), pair, u64(1)}, true},
      {"keys out of order", {"ba", starts({0, 1}), "xy", starts({0, 1}), pair, u64(1)}, false},
      {"a key twice", {"aa", starts({0, 1}), "xy", starts({0, 1}), pair, u64(1)}, false},
      {"an empty key", {"ab", starts({0, 0, 1}), "xyz", starts({0, 1, 2}), pair, u64(1)}, false},
      {"an empty text", {"ab", starts({0, 1}), "xy", starts({0, 2}), pair, u64(1)}, false},
      {"a text short", {"ab", starts({0, 1}), "x", starts({0}), pair, u64(1)}, false},
      {"no rows", {"", "", "", "", "", u64(1)}, false},
      {"a key cut inside a character", {kFa, starts({0, 1}), "xy", starts({0, 1}), pair, u64(1)}, false},
      {"no longest key", {"ab", starts({0, 1}), "xy", starts({0, 1}), pair, u64(0)}, false},
      {"a pair cut short", {"ab", starts({0, 1}), "xy", starts({0, 1}), pair.substr(1), u64(1)}, false},
      // A character can only map to a character: a surrogate or a number past U+10FFFF would turn
      // a traditional context into bytes that are no UTF-8.
      {"the last scalar values", {"ab", starts({0, 1}), "xy", starts({0, 1}), t2s_pair(0x10FFFF, 0xE000), u64(1)},
       true},
      {"a pair to a surrogate", {"ab", starts({0, 1}), "xy", starts({0, 1}), t2s_pair(0x5F8C, 0xD800), u64(1)}, false},
      {"a pair to a low surrogate", {"ab", starts({0, 1}), "xy", starts({0, 1}), t2s_pair(0x5F8C, 0xDFFF), u64(1)},
       false},
      {"a pair past U+10FFFF", {"ab", starts({0, 1}), "xy", starts({0, 1}), t2s_pair(0x5F8C, 0x110000), u64(1)},
       false},
      {"a pair from a surrogate", {"ab", starts({0, 1}), "xy", starts({0, 1}), t2s_pair(0xDC00, 0x540E), u64(1)},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_aux_cache(cache_path(), kS2tAuxMagic, kS2tAuxVersion, kPrint, c.sections);
    EXPECT_EQ(map_s2t_aux(cache_path(), kPrint).has_value(), c.maps);
  }

  // A whole cache cut short, of another kind, or absent; then the load reads the table.
  read_and_cached();
  const std::string whole = testdata::read_file(cache_path());
  for (const std::string& damaged : {whole.substr(0, whole.size() - 1), "VKRX" + whole.substr(4), std::string()}) {
    testdata::write_file(cache_path(), damaged);
    const auto fallback = engine();
    const S2tTableLoad read = load(fallback);
    EXPECT_TRUE(read.read && !read.mapped) << damaged.size();
    EXPECT_EQ(fallback->chinese->s2t->s2t_map.find(kFa), kFaHair);
  }

  // Without the table nothing is read, cache or not; an engine without Chinese data reads nothing.
  read_and_cached();
  std::filesystem::remove(table_path());
  const auto without = engine();
  EXPECT_FALSE(load(without).read);
  EXPECT_FALSE(without->chinese->s2t.has_value());
  testdata::write_file(table_path(), kTable);
  EXPECT_FALSE(load(engine("ug")).read);
}

}  // namespace
}  // namespace tavn
