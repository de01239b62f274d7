// SPDX-License-Identifier: Apache-2.0
// The engine's key tables and phrase table, owned and viewed in a mapped cache: the same answers
// either way, and the mapped form made only from sections that pass their checks.
#include <gtest/gtest.h>

#include <filesystem>

#include "ime_core/aux_cache/aux_cache.h"
#include "ime_core/aux_cache/key_tables.h"
#include "ime_core/engine/phrase_table.h"
#include "ime_core/lexical_prefix_index/translit_key_list.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Checks that key tables, key lists and phrase tables answer alike when they own their data and
// when they view a mapped cache file. Tests build a small table, turn it into sections, send these
// through a file and run the same lookups on both forms. Further cases alter the sections or
// tighten the checks and expect no table. The fixture writes and maps with the same magic, version
// and fingerprint, so the table checks alone decide the outcome.
class IndexTables : public testdata::TempDirTest {
 protected:
  // Maps the sections back, every section listed as text where text is asked for.
  SharedAuxCache round_trip(const std::vector<std::string>& sections, std::vector<std::size_t> text_sections) {
    fs::path p = dir_ / "t_translit.aux";
    write_aux_cache(p, kTranslitAuxMagic, kTranslitAuxVersion, 9, sections);
    return map_aux_file(p, kTranslitAuxMagic, kTranslitAuxVersion, 9, sections.size(), text_sections);
  }
};

// Keys are added in bytewise order, the last one starting with 0xC3, above every ASCII letter. The
// sample covers a key without values and a list that is not ascending, 5 before 1, whose order
// must be kept. Its highest id is 5.
KeyIdTable sample_id_table() {
  KeyIdTableBuilder b;
  const std::uint32_t a[] = {5, 1};
  const std::uint32_t ab[] = {2};
  const std::uint32_t e[] = {0, 3, 4};
  b.add("a", a);
  b.add("ab", ab);
  b.add("b", {});
  b.add("\xC3\xA9", e);
  return *b.finish();
}

void expect_same_id_table(const KeyIdTable& t) {
  ASSERT_EQ(t.key_count(), 4u);
  EXPECT_EQ(t.key_at(3), "\xC3\xA9");
  EXPECT_EQ(t.values_for("a"), (std::vector<std::uint32_t>{5, 1}));
  EXPECT_EQ(t.values_for("ab"), (std::vector<std::uint32_t>{2}));
  EXPECT_TRUE(t.values_for("b").empty());
  // The two lists before this key hold 2 + 1 = 3 values, so its empty range sits at position 3.
  // The key is still present, unlike those looked up below.
  EXPECT_EQ(t.find("b"), (IndexRange{3, 3}));
  EXPECT_EQ(t.values_for("\xC3\xA9"), (std::vector<std::uint32_t>{0, 3, 4}));
  EXPECT_TRUE(t.values_for("aa").empty());
  EXPECT_TRUE(t.values_for("").empty());
  EXPECT_TRUE(t.values_for("\xC3\xA9z").empty());
  EXPECT_EQ(t.lower_bound("aa"), 1u);
  // The letter z is 0x7A, below 0xC3, so the search stops at the last key, index 3, and not at the
  // end.
  EXPECT_EQ(t.lower_bound("zz"), 3u);
}

TEST_F(IndexTables, KeyIdTableReadsTheSameOwnedAndMapped) {
  KeyIdTable owned = sample_id_table();
  EXPECT_FALSE(owned.is_mapped());
  expect_same_id_table(owned);

  auto cache = round_trip(key_id_table_sections(owned), {0});
  ASSERT_NE(cache, nullptr);
  // The bound is exclusive: the highest id, 5, passes under 6 and is refused under 5 at the end of
  // this test.
  auto mapped = map_key_id_table(cache, 0, 6);
  ASSERT_TRUE(mapped.has_value());
  EXPECT_TRUE(mapped->is_mapped());
  cache.reset();  // the table keeps the map alive
  expect_same_id_table(*mapped);
  KeyIdTable copy = *mapped;
  mapped.reset();
  expect_same_id_table(copy);

  auto again = round_trip(key_id_table_sections(owned), {0});
  EXPECT_FALSE(map_key_id_table(again, 0, 5).has_value()) << "id 5 is not below 5";
}

TEST_F(IndexTables, KeyListFindsEveryEntryOfAKeyOwnedAndMapped) {
  KeyListBuilder b;
  // Already in bytewise order, as the apostrophe (0x27) sorts before the letter a (0x61). The
  // repeated key must give the range 0 to 2, without the longer keys that merely start with it.
  const std::pair<const char*, std::uint32_t> items[] = {{"ni", 3}, {"ni", 7}, {"ni'hao", 1}, {"nian", 2}};
  for (auto [key, id] : items) b.add(key, id);
  auto owned = b.finish();
  ASSERT_TRUE(owned.has_value());

  auto cache = round_trip(key_list_sections(*owned), {0});
  auto mapped = map_key_list(cache, 0, 1, {.char_boundaries = true, .sorted = true, .value_bound = 8});
  ASSERT_TRUE(mapped.has_value());
  for (const KeyList* list : {&*owned, &*mapped}) {
    TranslitKeyList translit(*list);
    ASSERT_EQ(translit.size(), 4u);
    EXPECT_EQ(translit.find("ni"), (IndexRange{0, 2}));
    EXPECT_EQ(translit.word_id_at(1), 7u);
    EXPECT_EQ(aux_string_at(translit, 2), "ni'hao");
    EXPECT_EQ(translit.find("nian"), (IndexRange{3, 4}));
    // A proper prefix of a key is no match, since find looks for whole keys.
    EXPECT_TRUE(translit.find("n").empty());
    EXPECT_TRUE(translit.find("zz").empty());
    EXPECT_FALSE(translit.prefix_index().present());
  }
  EXPECT_FALSE(map_key_list(cache, 0, 1, {.char_boundaries = true, .sorted = true, .value_bound = 7}).has_value());

  // Out of order keys: refused when order is asked for only.
  KeyListBuilder unordered;
  // The builder takes keys in any order, so sortedness is tested at mapping time.
  unordered.add("b", 0);
  unordered.add("a", 0);
  auto bad = round_trip(key_list_sections(*unordered.finish()), {0});
  EXPECT_FALSE(map_key_list(bad, 0, 1, {.char_boundaries = true, .sorted = true, .value_bound = 1}).has_value());
  EXPECT_TRUE(map_key_list(bad, 0, 1, {.char_boundaries = true, .sorted = false, .value_bound = 1}).has_value());
}

TEST_F(IndexTables, KeyListWithoutBoundaryChecksStillReadsInsideItsText) {
  // A key that ends inside a character: refused under the boundary rule; without it the view is
  // made and reads raw bytes, never outside the section.
  std::vector<std::string> sections = {"\xC3\xA9", encode_u32_array(std::vector<std::uint32_t>{0, 0, 1, 0})};
  // The array holds a text start and an id per key: (0, 0) and (1, 0). Key 0 is therefore byte 0
  // and key 1 byte 1, the two halves of one character. Those bytes also descend, so the order
  // check is left off to make the boundary rule the sole cause of the refusal.
  auto cache = round_trip(sections, {0});
  ASSERT_NE(cache, nullptr);
  EXPECT_FALSE(map_key_list(cache, 0, 1, {.char_boundaries = true, .sorted = false, .value_bound = 1}));
  auto raw = map_key_list(cache, 0, 1, {.char_boundaries = false, .sorted = false, .value_bound = 1});
  ASSERT_TRUE(raw.has_value());
  EXPECT_EQ(raw->key_at(0), "\xC3");
  EXPECT_EQ(raw->key_at(1), "\xA9");
}

SharedText text(const char* s) { return std::make_shared<const std::string>(s); }

struct Listed {
  std::string key;
  std::string text;
  std::uint32_t value;
  friend bool operator==(const Listed&, const Listed&) = default;
};
// Flattens a table to one row per record, copying the texts out of the views. A key without
// records leaves no row, so tests must check such keys separately.
std::vector<Listed> listing(const PhraseTable& table) {
  std::vector<Listed> out;
  for (std::size_t i = 0; i < table.key_count(); ++i) {
    auto [first, end] = phrase_record_range(table, i);
    for (std::size_t j = first; j < end; ++j) {
      PhraseRecordView r = phrase_record_view(table, j);
      out.push_back({std::string(phrase_key_at(table, i)), std::string(r.text), r.value});
    }
  }
  return out;
}

TEST_F(IndexTables, PhraseTableReadsTheSameOwnedAndMappedAndStoresEachTextOnce) {
  auto shared = text("\xE0\xBD\x80");
  auto owned = flatten_phrase_table({{"a", {{shared, 3}, {text("x"), 1}}}, {"ab", {}}, {"b", {{shared, 9}}}});
  ASSERT_TRUE(owned.has_value());
  auto sections = *phrase_table_sections(*owned);
  ASSERT_EQ(sections.size(), 4u);
  EXPECT_EQ(sections[3], "\xE0\xBD\x80x") << "each distinct text once, in order of first use";
  // Three records of 12 bytes make 36: text offset, text length and value, four bytes apiece. The
  // repeated text is stored once, and both of its records point to it.
  EXPECT_EQ(sections[2].size(), 36u);

  std::vector<std::string> file(5);  // translit layout: phrase table at sections 5-8
  file.insert(file.end(), sections.begin(), sections.end());
  auto cache = round_trip(file, {0, 2, 5, 8});
  ASSERT_NE(cache, nullptr);
  auto mapped = map_phrase_table(cache, 5, true);
  ASSERT_TRUE(mapped.has_value());
  EXPECT_TRUE(mapped->is_mapped());
  EXPECT_EQ(listing(*mapped), listing(*owned));
  EXPECT_EQ(mapped->record_count(), 3u);

  // A mapped record comes back as a fresh copy; groups share equal texts again.
  PhraseRecord r = phrase_record_at(*mapped, 2);
  EXPECT_EQ(*r.text, "\xE0\xBD\x80");
  EXPECT_EQ(r.value, 9u);
  auto groups = phrase_table_groups(*mapped);
  ASSERT_EQ(groups.size(), 3u);
  // Compares pointers, not text: the first and third groups must hold the same string object,
  // although both were read back from the map.
  EXPECT_EQ(groups[0].records[0].text.get(), groups[2].records[0].text.get());
  auto rebuilt = flatten_phrase_table(groups);
  ASSERT_TRUE(rebuilt.has_value());
  EXPECT_EQ(listing(*rebuilt), listing(*owned));

  auto records = phrase_records_for_key(*mapped, "a");
  ASSERT_TRUE(records.has_value());
  EXPECT_EQ(*records, (std::vector<PhraseRecordView>{{"\xE0\xBD\x80", 3}, {"x", 1}}));
  // A known key without records gives an empty list, while an unknown key gives no value. For the
  // latter, phrase_find_key reports where it would be inserted, here 3, after the last key.
  EXPECT_EQ(phrase_records_for_key(*mapped, "ab")->size(), 0u);
  EXPECT_FALSE(phrase_records_for_key(*mapped, "c").has_value());
  EXPECT_EQ(phrase_find_key(*mapped, "c").index, 3u);
  EXPECT_FALSE(phrase_find_key(*mapped, "c").found);
}

TEST_F(IndexTables, EmptyPhraseTableFindsNothing) {
  PhraseTable empty;
  EXPECT_FALSE(phrase_find_key(empty, "a").found);
  EXPECT_EQ(phrase_find_key(empty, "a").index, 0u);
  std::vector<std::string> file(5);
  auto sections = *phrase_table_sections(empty);
  file.insert(file.end(), sections.begin(), sections.end());
  // The cache pointer is a temporary, so the table itself must keep the map alive for the lookups
  // that follow.
  auto mapped = map_phrase_table(round_trip(file, {0, 2, 5, 8}), 5, true);
  ASSERT_TRUE(mapped.has_value());
  EXPECT_EQ(mapped->key_count(), 0u);
  EXPECT_EQ(phrase_find_key(*mapped, "").index, 0u);
}

TEST_F(IndexTables, DamagedPhraseSectionsGiveNoTable) {
  auto owned = flatten_phrase_table({{"a", {{text("\xC3\xA9"), 1}}}, {"b", {{text("y"), 2}}}});
  const auto good = *phrase_table_sections(*owned);
  auto records = [](std::vector<std::uint32_t> v) { return encode_u32_array(v); };
  // Replaces one of the four phrase sections per case, numbered from 0 within the phrase table,
  // and states the outcome with and without the character boundary rule.
  struct Case {
    const char* what;
    std::size_t section;
    std::string bytes;
    bool mapped_with_boundaries;
    bool mapped_without;
  };
  // The texts take 3 bytes, a two-byte character and y. A record (0, 1) cuts the character but
  // stays inside, so the boundary rule alone refuses it; (2, 2) would end at 4 and is refused
  // either way. First record 3 exceeds the two records there are, and 13 bytes are one more than a
  // whole record.
  const Case cases[] = {
      {"as written", 0, good[0], true, true},
      {"record text inside a character", 2, records({0, 1, 1, 2, 1, 2}), false, true},
      {"record text past the texts", 2, records({0, 2, 1, 2, 2, 2}), false, false},
      {"first record past the records", 1, encode_u32_pairs(std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 0}, {1, 3}}), false, false},
      {"records not whole", 2, std::string(13, '\0'), false, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> file(5);
    file.insert(file.end(), good.begin(), good.end());
    file[5 + c.section] = c.bytes;
    auto cache = round_trip(file, {0, 2, 5, 8});
    // The file as a whole still maps, so each refusal below comes from map_phrase_table.
    ASSERT_NE(cache, nullptr) << c.what;
    EXPECT_EQ(map_phrase_table(cache, 5, true).has_value(), c.mapped_with_boundaries) << c.what;
    EXPECT_EQ(map_phrase_table(cache, 5, false).has_value(), c.mapped_without) << c.what;
  }
}

}  // namespace
}  // namespace tavn
