// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/lattice_memo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture/lattice_fixture.h"
#include "ime_core/engine/user_layer.h"
#include "ime_core/zh_lattice/syllable_lattice.h"

namespace tavn {
namespace {

using namespace testdata::zh_words;

// Leaving out zhong'guo gives a lexicon that differs by one word. The case that swaps the engine
// relies on this: a row kept from the former engine would still hold a word the new one does not
// have.
std::vector<testdata::LatticeWord> words(bool with_zhongguo = true) {
  std::vector<testdata::LatticeWord> list = {{kNi, 50, {"ni"}},       {kHao, 40, {"hao"}}, {kNihao, 30, {"ni'hao"}},
                                             {kZhong, 30, {"zhong"}}, {kGuo, 30, {"guo"}}, {kRen, 30, {"ren"}},
                                             {kHaozhong, 10, {"hao'zhong"}}};
  if (with_zhongguo) list.push_back({kZhongguo, 20, {"zhong'guo"}});
  return list;
}

// Every field a row carries, segments by content.
void expect_same_rows(const std::vector<LatticeRow>& got, const std::vector<LatticeRow>& fresh, const char* name) {
  // ASSERT leaves only this helper, not the test that called it. It guards the indexing of fresh
  // below when the lists differ in length.
  ASSERT_EQ(got.size(), fresh.size()) << name;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(row_order(got[i], fresh[i]), std::strong_ordering::equal) << name << " row " << i;
    EXPECT_EQ(got[i].flags, fresh[i].flags) << name << " row " << i;
    ASSERT_EQ(got[i].segments.size(), fresh[i].segments.size()) << name << " row " << i;
    for (std::size_t j = 0; j < got[i].segments.size(); ++j) {
      // Compared through the pointers: a row taken from the memo may point at segments of an
      // earlier parse, so equal pieces can have different addresses.
      EXPECT_EQ(*got[i].segments[j], *fresh[i].segments[j]) << name << " row " << i;
    }
  }
}

// Every row's pieces and spelling lie in one storage of the lattice, which keeps each piece: the
// memo's rows outlive the parses they were read from, and a resumed row takes arcs and paths of
// the last key's.
void expect_pieces_held(const std::vector<LatticeRow>& rows, const RowStorages& storage, const char* name) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto owner = std::find_if(storage.begin(), storage.end(), [&](const auto& s) {
      return s->holds(rows[i].segments) && s->holds(rows[i].text) &&
             std::all_of(rows[i].segments.begin(), rows[i].segments.end(), [&](const InputSegment* piece) {
               return s->keeps(piece);
             });
    });
    EXPECT_NE(owner, storage.end()) << name << " row " << i;
  }
}

// gtest makes a new fixture object for each test, so memo_ starts empty and carries rows only
// between the queries of one test.
class LatticeMemoTest : public testdata::LatticeFixture {
 protected:
  void SetUp() override { build(words()); }

  KeyParse parse_of(const std::string& keys, ChineseInputLayout layout) {
    if (layout == ChineseInputLayout::letters) return parse(keys);
    KeyParseRequest request;
    request.layout = layout;
    request.several_keys = has_several_keys(keys);
    auto parsed = parse_chinese_keys(inventory(), keys, request);
    EXPECT_TRUE(parsed) << keys;
    // A parse that fails is reported by the EXPECT above and becomes an empty KeyParse, so the
    // error is never dereferenced.
    return parsed ? std::move(*parsed) : KeyParse{};
  }

  // The lattice of the keys through the memo, checked against the lattice built afresh.
  void expect_fresh(const std::string& keys, ChineseInputLayout layout, bool read, const char* name) {
    const KeyParse p = parse_of(keys, layout);
    // Both lattices come from the same parse and the same handle, so a difference can only come
    // from the memo. With read false the query takes nothing from the memo but still leaves its
    // rows there.
    auto got = build_lattice_parallel(handle_, p, layout, nullptr, {&memo_, read});
    auto fresh = build_lattice_parallel(handle_, p, layout, nullptr);
    ASSERT_TRUE(got) << got.error();
    ASSERT_TRUE(fresh) << fresh.error();
    // Without this, two empty lattices would compare equal and the case would prove nothing.
    ASSERT_FALSE(fresh->span_rows.empty()) << name;
    expect_same_rows(got->span_rows, fresh->span_rows, name);
    expect_same_rows(got->first_word_rows, fresh->first_word_rows, name);
    expect_pieces_held(got->span_rows, got->storage, name);
    expect_pieces_held(got->first_word_rows, got->storage, name);
  }

  LatticeMemo memo_;
};

// Each case: a query leaves its rows, then the next query (after a change) takes or resumes what it may.
TEST_F(LatticeMemoTest, TakesOnlyRowsThatReadNothingChanged) {
  // The value not_read changes nothing in the engine or the handle; it makes the second query of
  // the case run with read false.
  enum class Change { none, engine, learned_reading, user_model, not_read };
  struct Case {
    const char* name;
    std::string before;
    std::string after;
    ChineseInputLayout layout = ChineseInputLayout::letters;
    Change change = Change::none;
    bool takes = true;
  };
  // On a phone keypad 6442694664 spells nihaozhong, and the 4 appended to it is one more g. Cases
  // that expect no taken rows either differ from the first key on, change what the rows were read
  // from, or do not read the memo.
  const std::vector<Case> cases = {
      {"a key appended", "nihaozhongguo", "nihaozhongguor"},
      {"the unfinished syllable grows", "nihaozh", "nihaozho"},
      // Row 2 reads 好中 from the tail and follows zh no further than the last key.
      {"the unfinished syllable of a word grows", "nihaozho", "nihaozhon"},
      {"cut back to a prefix", "nihaozhongguoren", "nihaozhong"},
      {"the same keys again", "nihaozhongguo", "nihaozhongguo"},
      {"digit keys appended", "6442694664", "64426946644", ChineseInputLayout::digits},
      {"the first key changed", "nihaozhongguo", "mihaozhongguo", ChineseInputLayout::letters, Change::none, false},
      {"letters then digits", "nihao", "64426", ChineseInputLayout::digits, Change::none, false},
      {"another engine", "nihaozhongguo", "nihaozhongguor", ChineseInputLayout::letters, Change::engine, false},
      {"a reading learned", "nihaozhongguo", "nihaozhongguor", ChineseInputLayout::letters, Change::learned_reading,
       false},
      {"a user model attached", "nihaozhongguo", "nihaozhongguor", ChineseInputLayout::letters, Change::user_model,
       false},
      {"not read by the query", "nihaozhongguo", "nihaozhongguor", ChineseInputLayout::letters, Change::not_read,
       false},
  };
  for (const Case& c : cases) {
    // Engine and memo start afresh for each case, since the case before may have swapped the
    // engine, added a reading or left rows that would count as taken in the first query.
    build(words());
    memo_.clear();
    // The layout of a case belongs to its second query. The first one uses digits only if its own
    // keys are digits: for "letters then digits" the keys nihao start with n, so they are parsed
    // as letters and only 64426 is parsed as digits.
    const ChineseInputLayout before_layout =
        c.layout == ChineseInputLayout::digits && c.before[0] >= '2' && c.before[0] <= '9' ? c.layout
                                                                                          : ChineseInputLayout::letters;
    expect_fresh(c.before, before_layout, true, c.name);
    EXPECT_EQ(memo_.rows_taken(), 0u) << c.name;
    switch (c.change) {
      case Change::engine: {
        const auto layer = handle_.layer;  // only the engine differs
        build(words(false));
        handle_.layer = layer;
        break;
      }
      case Change::learned_reading:
        // The new spelling hao'zhong fits the keys from position 2 to 10, so a row 2 kept from the
        // first query would lack this word and differ from the fresh row.
        learn_readings({{kZhongguo, {{"hao'zhong", 5.0}}}});
        break;
      case Change::user_model: {
        auto model = std::make_shared<UserModel>();
        // The same word and spelling as in the learned case, but brought in through the user
        // model. The table is reindexed after the push and before the handle takes the model.
        model->registered_reading_table.rows.push_back(UserWordRow{kZhongguo, {{"hao'zhong", 5.0}}, 0.0});
        reindex_user_words(model->registered_reading_table);
        handle_.user_model = std::move(model);
        break;
      }
      case Change::none:
      case Change::not_read:
        break;
    }
    expect_fresh(c.after, c.layout, c.change != Change::not_read, c.name);
    // Rows not taken whole resume their search wherever a row is taken.
    if (c.takes) {
      EXPECT_GT(memo_.rows_taken(), 0u) << c.name;
      EXPECT_GT(memo_.rows_resumed(), 0u) << c.name;
    } else {
      EXPECT_EQ(memo_.rows_taken(), 0u) << c.name;
      EXPECT_EQ(memo_.rows_resumed(), 0u) << c.name;
    }
  }
}

TEST_F(LatticeMemoTest, AQueryThatDoesNotReadStillLeavesItsRows) {
  // Nothing is taken because read is false, but the query must still fill memo_: the next one,
  // with a single g appended, has no other source for the rows it takes.
  expect_fresh("nihaozhong", ChineseInputLayout::letters, false, "not read");
  EXPECT_EQ(memo_.rows_taken(), 0u);
  expect_fresh("nihaozhongg", ChineseInputLayout::letters, true, "read");
  EXPECT_GT(memo_.rows_taken(), 0u);
}

TEST_F(LatticeMemoTest, RowsLetGoOfTheParsesOfLettersTriedAheadAndOfEarlierKeys) {
  // Typed one key at a time, with other letters tried on the memo before each key as the work
  // between keys does: the rows left keep only the parses their arcs and paths read.
  const std::string typed = "nihaozhongguorenmin";
  // Weak pointers watch the parses without keeping them alive.
  std::vector<std::weak_ptr<const InputSegment>> parses;
  const auto query = [&](const std::string& keys) {
    const KeyParse p = parse(keys);
    if (p.segments.empty()) return;  // a letter no syllable begins with
    // The first segment stands for its parse. The parse and the lattice are both local to this
    // lambda, so after it returns only memo_ can still hold the segment.
    parses.push_back(p.segments.share(0));
    auto got = build_lattice_parallel(handle_, p, ChineseInputLayout::letters, nullptr, {&memo_, true});
    ASSERT_TRUE(got) << got.error();
    expect_pieces_held(got->span_rows, got->storage, keys.c_str());
  };
  for (std::size_t n = 1; n <= typed.size(); ++n) {
    // Each of the 19 keys brings up to four tried letters and then the typed one, so at most 95
    // parses are recorded. The letters are tried on the prefix before the key, which makes the
    // typed query follow rows left by different last letters.
    for (const char tried : std::string("aeiu")) query(typed.substr(0, n - 1) + tried);
    query(typed.substr(0, n));
  }
  EXPECT_GT(memo_.rows_resumed(), 0u);
  // Whatever has not expired here is held by memo_. The bound is one parse for each typed key, far
  // below the number recorded, so parses of tried letters cannot pile up.
  const auto alive = std::count_if(parses.begin(), parses.end(), [](const auto& p) { return !p.expired(); });
  EXPECT_LE(static_cast<std::size_t>(alive), typed.size()) << "of " << parses.size() << " parses";
}

TEST_F(LatticeMemoTest, PartsReadAlikeUpToTheFirstPositionThatDiffers) {
  struct Case {
    const char* name;
    std::string a;
    std::string b;
    std::size_t alike;
  };
  // The number is the first position where rows may differ. In ni'hao the syllable hao starts at
  // byte 3 and in nihao at byte 2, but at position 2 in both, so the answer is 2. Between
  // nihaozhon and nihaozhong the syllable begun at position 5 reaches over the new key, so the
  // answer is 5 and not 9.
  const std::vector<Case> cases = {
      {"identical", "nihao", "nihao", 5},
      {"a key appended after an abbreviation", "nihaozh", "nihaozho", 7},
      {"another first key", "nihao", "mihao", 0},
      {"an apostrophe moves the byte offsets of later segments", "ni'hao", "nihao", 2},
      {"a syllable grows over the appended key", "nihaozhon", "nihaozhong", 5},
  };
  for (const Case& c : cases) {
    // Asked both ways round, since keys are cut back as well as appended and the answer must not
    // depend on which parse came first.
    EXPECT_EQ(rows_read_alike_below(parse(c.a), parse(c.b)), c.alike) << c.name;
    EXPECT_EQ(rows_read_alike_below(parse(c.b), parse(c.a)), c.alike) << c.name;
  }

  // What typed keys rarely change alone: a key's exactness, an edge's marks, a cross midpoint.
  const KeyParse base = parse("nihaozhong");
  KeyParse exact = base;
  // Key 6 lies inside zhong, which starts at 5; the answer is still the position of the key
  // itself.
  exact.exact[6] = 1;
  EXPECT_EQ(rows_read_alike_below(base, exact), 6u);
  KeyParse marked = base;
  // The first item of node_edges[2] is the index of an edge that leaves node 2, so only what is
  // read from position 2 on differs.
  marked.edges[marked.node_edges[2].first].fuzzy = 1;
  EXPECT_EQ(rows_read_alike_below(base, marked), 2u);
  KeyParse crossed = base;
  // The copy gets one more key, a virtual node recorded at 7, and a repeated last edge range so
  // that the added node has one. The first ten keys agree, yet the answer is 7, because the
  // midpoint counts from where it is recorded.
  crossed.keys += 'g';
  crossed.virtual_nodes = {7};
  crossed.node_edges.push_back(crossed.node_edges.back());
  EXPECT_EQ(rows_read_alike_below(base, crossed), 7u);
}

}  // namespace
}  // namespace tavn
