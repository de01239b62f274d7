// SPDX-License-Identifier: Apache-2.0
#include "ime_core/lexical_prefix_index/lexical_prefix_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "ime_core/aux_cache/aux_cache.h"
#include "ime_core/lexical_prefix_index/translit_key_list.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/pinyin/syllable_fingerprints.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

const SyllableInventory& inventory() {
  // Built on first use and kept until the program ends, so the pointer that indexed() takes by
  // default stays valid.
  static const SyllableInventory built = build_syllable_inventory();
  return built;
}

SyllableId id_of(std::string_view spelling) {
  const auto& s = inventory().syllables;
  auto it = std::find(s.begin(), s.end(), spelling);
  // Throwing makes a misspelt syllable in a test fail at once. Without it the id would be the
  // syllable count, one past the last valid id.
  if (it == s.end()) throw std::invalid_argument("not a syllable");
  return static_cast<SyllableId>(it - s.begin());
}

// A translit key list over the keys (sorted here), word ids by position, with its index.
TranslitKeyList indexed(std::vector<std::string> keys, const SyllableInventory* with = &inventory()) {
  // Tests may give keys in any order. Every position they then expect is one in the sorted list.
  std::sort(keys.begin(), keys.end());
  KeyListBuilder b;
  for (std::size_t i = 0; i < keys.size(); ++i) b.add(keys[i], static_cast<std::uint32_t>(i));
  TranslitKeyList list(*b.finish());
  // With a null inventory the list is still built, but its index stays absent.
  build_lexical_prefix_index(list, with);
  return list;
}

std::vector<PrefixNode> nodes_of(const LexicalPrefixIndex& index) { return index.nodes().to_vector(); }

TEST(LexicalPrefixIndex, EmptyKeyListHasRootAndSentinelOnly) {
  TranslitKeyList list = indexed({});
  const LexicalPrefixIndex& index = list.prefix_index();
  ASSERT_TRUE(index.present());
  // The fields are exact start and end, prefix start and end, then first child. The node count is
  // always the child count plus two, for the root and the sentinel, so an empty list has two
  // nodes.
  EXPECT_EQ(nodes_of(index), (std::vector<PrefixNode>{{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}));
  EXPECT_EQ(index.child_count(), 0u);
  EXPECT_EQ(index.code_count(), 0u);
  // Code rows hold one entry more than there are codes, so that each row ends where the next
  // begins. With no codes, only the closing 0 is left.
  EXPECT_EQ(index.code_rows().to_vector(), std::vector<std::uint32_t>{0});
  ASSERT_EQ(index.syllable_count(), inventory().syllables.size());
  for (SyllableCodeRange r : index.syllable_ranges()) EXPECT_EQ(r, (SyllableCodeRange{0, 0, 0}));
  EXPECT_EQ(index.mapping_fingerprint(), syllable_mapping_fingerprint(inventory()));
}

TEST(LexicalPrefixIndex, NoInventoryMeansNoIndex) {
  TranslitKeyList list = indexed({"ni"}, nullptr);
  // Absent is not the same as empty: this list has a key but no nodes at all, while an empty list
  // with an inventory has a present index with two nodes.
  EXPECT_FALSE(list.prefix_index().present());
  EXPECT_EQ(list.prefix_index().node_count(), 0u);
}

TEST(LexicalPrefixIndex, NodesOfAWordAndItsLongerSpelling) {
  // Keys ni, ni'hao; pieces hao (code 0), ni (code 1).
  TranslitKeyList list = indexed({"ni'hao", "ni"});
  const LexicalPrefixIndex& index = list.prefix_index();
  // Ranges are half-open over key positions. A node's children run from its first child to the
  // next node's first child, which is why the sentinel is needed to close the last node.
  EXPECT_EQ(nodes_of(index), (std::vector<PrefixNode>{
                                 {0, 0, 0, 2, 0},  // root
                                 {0, 1, 1, 2, 1},  // ni: exact key ni, prefix key ni'hao
                                 {1, 2, 2, 2, 2},  // ni'hao: exact key ni'hao
                                 {0, 0, 0, 0, 2},  // sentinel
                             }));
  // Child j belongs to node j + 1. Entry 0 is code 1 (ni, node 1) and entry 1 is code 0 (hao, node
  // 2).
  EXPECT_EQ(index.children().to_vector(), (std::vector<std::uint32_t>{1, 0}));
  EXPECT_EQ(aux_record_at(index, 1).exact_end, 1u);
  EXPECT_EQ(prefix_child_label_at(index, 1), 0u);
}

TEST(LexicalPrefixIndex, SiblingsAreOrderedByCodeWithTheirRanges) {
  // Keys ni'hao, nian; pieces hao 0, ni 1, nian 2.
  TranslitKeyList list = indexed({"nian", "ni'hao"});
  const LexicalPrefixIndex& index = list.prefix_index();
  // Nodes lie level by level, so ni'hao comes after nian. In the keys it is the other way round,
  // as the apostrophe sorts before letters: ni'hao is key 0 and nian key 1.
  EXPECT_EQ(nodes_of(index), (std::vector<PrefixNode>{
                                 {0, 0, 0, 2, 0},  // root: children ni, nian
                                 {0, 0, 0, 1, 2},  // ni: no exact key, prefix key ni'hao
                                 {1, 2, 2, 2, 3},  // nian
                                 {0, 1, 1, 1, 3},  // ni'hao
                                 {0, 0, 0, 0, 3},
                             }));
  // Codes rise only among siblings: 1, 2 under the root, then 0 as the one child of ni.
  EXPECT_EQ(index.children().to_vector(), (std::vector<std::uint32_t>{1, 2, 0}));

  // The range [1, 2) takes in code 1 alone, and the last field says that the syllable is itself a
  // piece. nian begins with the same letters but is not included.
  EXPECT_EQ(index.syllable_range(id_of("ni")), (SyllableCodeRange{1, 2, 1}));
  EXPECT_EQ(index.syllable_range(id_of("nian")), (SyllableCodeRange{2, 3, 1}));
  EXPECT_EQ(index.syllable_range(id_of("hao")), (SyllableCodeRange{0, 1, 1}));
  // Not a piece of any key: an empty range.
  EXPECT_EQ(index.syllable_range(id_of("a")), (SyllableCodeRange{0, 0, 0}));
  // An empty range still records where the syllable would sort: 3 is past all three pieces, while
  // a, before all of them, has 0.
  EXPECT_EQ(index.syllable_range(id_of("zuo")), (SyllableCodeRange{3, 3, 0}));
  // "niang" sorts between nian and the end: lo 3, nothing exact.
  EXPECT_EQ(index.syllable_range(id_of("niang")), (SyllableCodeRange{3, 3, 0}));
}

TEST(LexicalPrefixIndex, CodeRowsListTheSyllablesEachPieceSpells) {
  // Pieces: hao, n (an abbreviation), ni.
  TranslitKeyList list = indexed({"n'hao", "ni"});
  const LexicalPrefixIndex& index = list.prefix_index();
  ASSERT_EQ(index.code_count(), 3u);
  auto row = [&](std::size_t r) {
    std::vector<SyllableId> ids;
    // Row r is the slice of ids between two neighbouring row starts. For the last row, r + 1 reads
    // the closing entry.
    for (std::uint32_t i = index.code_row_start(r); i < index.code_row_start(r + 1); ++i) {
      ids.push_back(prefix_syllable_id_at(index, i));
    }
    return ids;
  };
  EXPECT_EQ(row(0), std::vector<SyllableId>{id_of("hao")});
  EXPECT_TRUE(row(1).empty()) << "no syllable is spelled n";
  EXPECT_EQ(row(2), std::vector<SyllableId>{id_of("ni")});
  EXPECT_EQ(index.syllable_id_count(), 2u);
}

// Rebuilds every node's prefix text from the child codes and checks its two ranges against a
// scan of all keys.
void expect_ranges_match_a_scan(const TranslitKeyList& list) {
  const LexicalPrefixIndex& index = list.prefix_index();
  std::set<std::string> piece_set;
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string_view key = list.key_at(i);
    std::size_t pos = 0;
    // Cuts the key at each apostrophe. What follows the last one, or the whole key if there is
    // none, is added after the loop.
    for (std::size_t cut; (cut = key.find('\'', pos)) != std::string_view::npos; pos = cut + 1) {
      piece_set.emplace(key.substr(pos, cut - pos));
    }
    piece_set.emplace(key.substr(pos));
  }
  // The set gives its pieces sorted and without repeats, so a piece's position here is its code in
  // the index.
  const std::vector<std::string> pieces(piece_set.begin(), piece_set.end());
  ASSERT_EQ(index.code_count(), pieces.size());

  const std::size_t n = index.node_count();
  std::vector<std::string> prefix(n);
  std::size_t checked = 0;
  // Stops before the sentinel, which stands for no prefix and serves only as the end of the last
  // node's children.
  for (std::size_t node = 0; node + 1 < n; ++node) {
    PrefixNode nd = index.node_at(node);
    std::uint32_t children_end = index.node_at(node + 1).first_child;
    for (std::uint32_t j = nd.first_child; j < children_end; ++j) {
      // Parents come before their children, so prefix[node] is already filled when it is extended.
      // The root adds no text and no apostrophe.
      prefix[j + 1] = (node == 0 ? "" : prefix[node] + "'") + pieces[index.child_label_at(j)];
    }
    if (node == 0) continue;
    // Start values for a scan that finds nothing: an end of 0 cannot come from a match, since a
    // match at k sets the end to k + 1.
    std::size_t exact_first = list.size(), exact_end = 0, cont_first = list.size(), cont_end = 0;
    for (std::size_t k = 0; k < list.size(); ++k) {
      std::string_view key = list.key_at(k);
      if (key == prefix[node]) {
        exact_first = std::min(exact_first, k);
        exact_end = k + 1;
      }
      // The apostrophe is part of the test, so nian does not count as a continuation of ni.
      if (key.starts_with(prefix[node] + "'")) {
        cont_first = std::min(cont_first, k);
        cont_end = k + 1;
      }
    }
    // With no matching key the scan has no position to offer, so it takes the node's own start.
    // The checks below then ask only that the node's range is empty.
    if (exact_end == 0) exact_first = exact_end = nd.exact_start;
    if (cont_end == 0) cont_first = cont_end = nd.prefix_start;
    EXPECT_EQ(nd.exact_start, exact_first) << prefix[node];
    EXPECT_EQ(nd.exact_end, exact_end) << prefix[node];
    EXPECT_EQ(nd.prefix_start, cont_first) << prefix[node];
    EXPECT_EQ(nd.prefix_end, cont_end) << prefix[node];
    ++checked;
  }
  // Every distinct piece-boundary prefix of every key is a node.
  std::set<std::string> expected;
  for (std::size_t k = 0; k < list.size(); ++k) {
    std::string_view key = list.key_at(k);
    for (std::size_t pos = key.find('\''); pos != std::string_view::npos; pos = key.find('\'', pos + 1)) {
      expected.emplace(key.substr(0, pos));
    }
    expected.emplace(key);
  }
  // Every node's ranges were checked above; the equal count shows that no prefix is left out. A
  // key a'b'c must give a, a'b and a'b'c.
  EXPECT_EQ(checked, expected.size());
}

TEST(LexicalPrefixIndex, EveryNodeOfAGeneratedListMatchesAScanOfTheKeys) {
  const auto& syllables = inventory().syllables;
  std::vector<std::string> keys;
  // Deterministic spellings of one to four syllables, with repeats and abbreviations.
  std::uint32_t state = 12345;
  // The comma first advances the state, which wraps as unsigned arithmetic, and then returns a
  // number from 0 to 59. The sequence is the same on every run.
  auto next = [&state] { return state = state * 1103515245u + 12345u, (state >> 8) % 60; };
  for (int i = 0; i < 600; ++i) {
    std::string key;
    int parts = 1 + static_cast<int>(next() % 4);
    for (int p = 0; p < parts; ++p) {
      if (p) key += '\'';
      std::uint32_t pick = next();
      // Picks 0 to 2 give the single letters b, c and d. Other picks step through the syllables by
      // sevens, wrapping at the end of the list.
      key += pick < 3 ? std::string(1, static_cast<char>('b' + pick)) : syllables[pick * 7 % syllables.size()];
    }
    keys.push_back(key);
  }
  // Added twice so that at least one exact range is sure to hold more than one key.
  keys.push_back("ni");
  keys.push_back("ni");
  expect_ranges_match_a_scan(indexed(keys));
}

class StoredPrefixIndex : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    // The override replaces the base SetUp, so the base has to be called for its own preparation
    // to happen.
    TempDirTest::SetUp();
    list_ = indexed({"ni", "ni'hao", "nian", "n'h", "zhong'guo"});
    sections_ = sections_of(list_);
  }

  static std::vector<std::string> sections_of(const TranslitKeyList& list) {
    std::vector<std::string> s = key_list_sections(list.keys());
    // Pads with empty sections so that the index sections start at kPrefixIndexFirstSection,
    // whatever number the key list fills.
    s.resize(kPrefixIndexFirstSection);
    auto index = prefix_index_sections(list.prefix_index(), list.size());
    s.insert(s.end(), index.begin(), index.end());
    return s;
  }

  SharedAuxCache cache_of(const std::vector<std::string>& sections) {
    fs::path p = dir_ / "zh_translit.aux";
    write_aux_cache(p, kTranslitAuxMagic, kTranslitAuxVersion, 1, sections);
    return map_aux_file(p, kTranslitAuxMagic, kTranslitAuxVersion, 1, kTranslitAuxSections,
                        kTranslitAuxTextSections);
  }
  std::optional<LexicalPrefixIndex> load(const std::vector<std::string>& sections,
                                         const SyllableInventory* with = &inventory()) {
    auto cache = cache_of(sections);
    // Both a file that does not map and an index that is refused come back as nullopt.
    if (!cache) return std::nullopt;
    return map_lexical_prefix_index(cache, list_.size(), with);
  }

  TranslitKeyList list_;
  std::vector<std::string> sections_;
};

TEST_F(StoredPrefixIndex, StoredIndexMapsBackEqual) {
  ASSERT_EQ(sections_[kPrefixIndexFirstSection].size(), 48u);
  auto mapped = load(sections_);
  ASSERT_TRUE(mapped.has_value());
  const LexicalPrefixIndex& built = list_.prefix_index();
  EXPECT_TRUE(mapped->is_mapped());
  EXPECT_EQ(nodes_of(*mapped), nodes_of(built));
  EXPECT_EQ(mapped->children().to_vector(), built.children().to_vector());
  EXPECT_EQ(mapped->syllable_ranges().to_vector(), built.syllable_ranges().to_vector());
  EXPECT_EQ(mapped->code_rows().to_vector(), built.code_rows().to_vector());
  EXPECT_EQ(mapped->syllable_ids().to_vector(), built.syllable_ids().to_vector());
  EXPECT_EQ(mapped->mapping_fingerprint(), built.mapping_fingerprint());
  // An empty index stores N = 2, M = 0 and maps back too.
  TranslitKeyList empty = indexed({});
  auto stored = sections_of(empty);
  // Two nodes of five 32-bit fields, 20 bytes each.
  EXPECT_EQ(stored[kPrefixIndexFirstSection + 1].size(), 40u);
  EXPECT_TRUE(stored[kPrefixIndexFirstSection + 2].empty());
  auto cache = cache_of(stored);
  ASSERT_NE(cache, nullptr);
  EXPECT_TRUE(map_lexical_prefix_index(cache, 0, &inventory()).has_value());
}

TEST_F(StoredPrefixIndex, AbsentIndexIsStoredAsTheInitialRecord) {
  TranslitKeyList plain = indexed({"a", "b"}, nullptr);
  auto stored = sections_of(plain);
  // An absent index still fills its sections, so the file has the same layout with or without one.
  EXPECT_EQ(std::vector<std::string>(stored.begin() + kPrefixIndexFirstSection, stored.end()),
            prefix_index_initial_record(2));
  auto cache = cache_of(stored);
  auto absent = map_lexical_prefix_index(cache, 2, nullptr);
  ASSERT_TRUE(absent.has_value());
  EXPECT_FALSE(absent->present());
  // An engine with an inventory refuses an absent index, and one without refuses a present one.
  EXPECT_FALSE(map_lexical_prefix_index(cache, 2, &inventory()).has_value());
  EXPECT_FALSE(load(sections_, nullptr).has_value());
}

void put_u32(std::string& s, std::size_t at, std::uint32_t v) {
  // Overwrites four bytes in place, lowest first: 513 becomes 01 02 00 00. The section keeps its
  // length, so only the value is damaged.
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

TEST_F(StoredPrefixIndex, EveryFailedCheckRejectsTheIndex) {
  // From h on the sections are header, nodes (20 bytes each), child codes (4), syllable ranges
  // (12), code rows (4) and syllable ids (2). A byte offset such as 6 * 20 + 12 is therefore the
  // prefix end of node 6.
  constexpr std::size_t h = kPrefixIndexFirstSection;
  using Damage = std::function<void(std::vector<std::string>&)>;
  struct Case {
    const char* what;
    Damage damage;
  };
  const Case cases[] = {
      {"header not 48 bytes", [](auto& s) { s[h] += '\0'; }},
      {"header version", [](auto& s) { put_u32(s[h], 0, 2); }},
      {"key count differs", [](auto& s) { put_u32(s[h], 8, 4); }},
      {"not present", [](auto& s) { put_u32(s[h], 4, 0); }},
      {"513 syllables", [](auto& s) { put_u32(s[h], 12, 513); }},
      {"syllable count differs", [](auto& s) { put_u32(s[h], 12, 413); }},
      {"other fingerprint", [](auto& s) { s[h][20] ^= 1; }},
      {"nodes not whole", [](auto& s) { s[h + 1] += '\0'; }},
      {"ranges length", [](auto& s) { s[h + 3] += std::string(12, '\0'); }},
      {"no code rows", [](auto& s) { s[h + 4].clear(); }},
      {"ids not whole", [](auto& s) { s[h + 5] += '\0'; }},
      {"node count is not child count + 2", [](auto& s) { s[h + 2] += std::string(4, '\0'); }},
      {"first code row not 0", [](auto& s) { put_u32(s[h + 4], 0, 1); }},
      {"code rows decrease", [](auto& s) { put_u32(s[h + 4], 4, 9); }},
      {"last code row is not the id count", [](auto& s) { s[h + 5] += std::string(2, '\0'); }},
      {"syllable range past the codes", [](auto& s) { put_u32(s[h + 3], 4, 99); }},
      {"range lo above hi", [](auto& s) { put_u32(s[h + 3], 0, 3); put_u32(s[h + 3], 4, 2); }},
      {"exact flag 2", [](auto& s) { put_u32(s[h + 3], 8, 2); }},
      {"id not below the syllable count", [](auto& s) { s[h + 5][0] = '\xFF'; s[h + 5][1] = '\x01'; }},
      {"root changed", [](auto& s) { put_u32(s[h + 1], 12, 4); }},
      {"sentinel changed", [](auto& s) { put_u32(s[h + 1], s[h + 1].size() - 4, 0); }},
      {"exact range inverted", [](auto& s) { put_u32(s[h + 1], 20, 1); put_u32(s[h + 1], 24, 0); }},
      {"prefix end past the keys", [](auto& s) { put_u32(s[h + 1], 20 + 12, 6); }},
      {"child codes not increasing", [](auto& s) {
         // Copies the first child code over the second, making two siblings equal: codes must
         // strictly rise, not merely never fall.
         std::uint32_t a = load_u32_le(as_bytes(s[h + 2]).data());
         put_u32(s[h + 2], 4, a);
       }},
      {"child code past the codes", [](auto& s) { put_u32(s[h + 2], 0, 99); }},
      // Nodes: root, n, ni, nian, zhong, n'h, ni'hao (6), zhong'guo, sentinel; ni's prefix range is [2, 3).
      {"child starts before its parent's prefix range", [](auto& s) { put_u32(s[h + 1], 6 * 20, 1); }},
      {"child ends after its parent's prefix range", [](auto& s) { put_u32(s[h + 1], 6 * 20 + 12, 4); }},
      {"siblings out of key order", [](auto& s) { put_u32(s[h + 1], 3 * 20, 0); }},
  };
  // The undamaged sections must load first, or every row below would pass without its damage being
  // the cause.
  ASSERT_TRUE(load(sections_).has_value());
  // Pins the node that the byte offsets above aim at: ni'hao is key 2, inside ni's prefix range
  // [2, 3). A change to the fixture's keys can move it, and the offsets must then follow.
  ASSERT_EQ(list_.prefix_index().node_at(6), (PrefixNode{2, 3, 3, 3, 7}));
  for (const Case& c : cases) {
    // A fresh copy for each row, so that one damage cannot hide behind an earlier one.
    auto damaged = sections_;
    c.damage(damaged);
    EXPECT_FALSE(load(damaged).has_value()) << c.what;
  }
}

}  // namespace
}  // namespace tavn
