// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/row_ranking.h"

#include <deque>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine_fixture/lattice_fixture.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

// Test texts in place for the program's life: arcs hold plain views of their readings.
std::string_view kept_text(std::string text) {
  static std::deque<std::string> texts;
  return texts.emplace_back(std::move(text));
}


class RowRankingTest : public testdata::LatticeFixture {
 protected:
  // An arc as the row search stores it, with the reading prior of its text and the key entry it
  // was read from, when the key list has one.
  void put(RowArcMap& map, std::uint16_t start, std::uint16_t end, std::uint32_t word, double score,
           std::uint8_t cls = 0, const std::string& text = "ni") {
    ArcDraft& arc = RowArcMap::arc(map.span(start, end), word, cls);
    arc.text = kept_text(text);
    arc.prior = lookup_prior_weight(engine_->chinese.get(), word, text);
    const IndexRange entries = engine_->translit_keys.find(text);
    for (std::size_t i = entries.first; i < entries.end; ++i) {
      if (engine_->translit_keys.word_id_at(i) == word) arc.entry = static_cast<std::uint32_t>(i);
    }
    arc.score = score;
    arc.flags.cls = cls;
    arc.ends[0] = end;
    arc.exact = score == 0.0 ? 1 : 0;
  }

  struct Finished {
    std::vector<LatticeArc> row;
    std::vector<LatticeArc> initial;
    RowStorage storage;
  };

  Finished finish(RowArcMap& plain, RowArcMap& irregular, std::uint16_t start) {
    LatticeSources sources(handle_);
    Finished out;
    auto done = finish_lattice_row(sources, plain, irregular, start, out.row, out.initial, out.storage, nullptr);
    EXPECT_TRUE(done) << (done ? "" : done.error());
    return out;
  }

  std::map<std::string, std::uint8_t> overflow_by_text(const std::vector<LatticeArc>& arcs) {
    std::map<std::string, std::uint8_t> out;
    for (const LatticeArc& a : arcs) out[std::string(*word_text(engine_->lexicon, a.word))] = a.overflow;
    return out;
  }
};

// 15 arcs in one span over a total count of 10,000,000: twelve frequent words, then a
// two-character word, a single character at 2e-6 and one at 5e-7.
TEST_F(RowRankingTest, SpanKeepsTwelveThenLongFrequentAndProtectedWords) {
  std::vector<testdata::LatticeWord> words;
  for (int i = 0; i < 12; ++i) words.push_back({"k" + std::to_string(i), 1000u + i, {"ni"}});
  words.push_back({"\xE4\xBD\xA0\xE5\xA5\xBD", 1, {"ni"}});  // 你好
  words.push_back({"\xE4\xBD\xA0", 20, {"ni"}});              // 你
  words.push_back({"\xE6\xB3\xA5", 5, {"ni"}});               // 泥
  build(words, 10000000);
  auto run = [&](std::uint16_t start) {
    RowArcMap plain, irregular;
    for (const auto& w : words) put(plain, start, start + 2, id(w.text), 0.0);
    return finish(plain, irregular, start);
  };

  Finished at3 = run(3);
  auto kept = overflow_by_text(at3.row);
  EXPECT_EQ(kept.size(), 14u);
  EXPECT_EQ(kept.count("\xE6\xB3\xA5"), 0u);
  EXPECT_EQ(kept.at("\xE4\xBD\xA0\xE5\xA5\xBD"), 1);
  EXPECT_EQ(kept.at("\xE4\xBD\xA0"), 1);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(kept.at("k" + std::to_string(i)), 0);
  EXPECT_TRUE(at3.initial.empty());
  // Best merit first: k11 has the largest count.
  EXPECT_EQ(at3.row.front().word, id("k11"));

  // Registered as a user word, the rare character stays, not as overflow.
  engine_layer_make_mut(handle_.layer).choice.registered_readings["\xE6\xB3\xA5"] = {"ni"};
  Finished at0 = run(0);
  kept = overflow_by_text(at0.row);
  EXPECT_EQ(kept.size(), 15u);
  EXPECT_EQ(kept.at("\xE6\xB3\xA5"), 0);
  // Row 0 also gives every arc unpruned, never as overflow.
  EXPECT_EQ(at0.initial.size(), 15u);
  for (const LatticeArc& a : at0.initial) EXPECT_EQ(a.overflow, 0);
}

TEST_F(RowRankingTest, DroppedArcsOfRowZeroStillReachTheInitialArcs) {
  std::vector<testdata::LatticeWord> words;
  for (int i = 0; i < 14; ++i) words.push_back({"k" + std::to_string(i), 1000u + i, {"ni"}});
  build(words, 10000000);  // texts of two or three characters: all of them stay
  RowArcMap plain, irregular;
  for (const auto& w : words) put(plain, 0, 2, id(w.text), 0.0);
  // Two single-character reading words beyond the quota: dropped from the row, kept in the initial arcs.
  learn_readings({{"x", {{"ni", 1.0}}}, {"y", {{"ni", 1.0}}}});
  put(plain, 0, 2, reading_word_id(0), -5.0);
  put(plain, 0, 2, reading_word_id(1), -5.0);
  Finished out = finish(plain, irregular, 0);
  EXPECT_EQ(out.row.size(), 14u);
  EXPECT_EQ(out.initial.size(), 16u);
  for (const LatticeArc& a : out.row) EXPECT_EQ(a.word & kReadingWordBit, 0u);
}

TEST_F(RowRankingTest, PlainReadingsHideIrregularOnesOfTheSameSpan) {
  build({{"a", 10, {"ni"}}, {"b", 10, {"ni"}}});
  RowArcMap plain, irregular;
  put(plain, 0, 2, id("a"), -1.0, kClassInexact);
  put(irregular, 0, 2, id("a"), 0.0, 0);   // same word, any class: dropped
  put(irregular, 0, 2, id("b"), -4.5, 0);  // only irregular: stays
  put(irregular, 0, 3, id("a"), -4.5, 0);  // another span: stays
  Finished out = finish(plain, irregular, 0);
  std::multiset<std::tuple<std::uint32_t, std::uint16_t, double>> got;
  for (const LatticeArc& a : out.row) got.insert({a.word, a.end, a.score});
  EXPECT_EQ(got, (std::multiset<std::tuple<std::uint32_t, std::uint16_t, double>>{
                     {id("a"), 2, -1.0}, {id("b"), 2, -4.5}, {id("a"), 3, -4.5}}));
}

TEST_F(RowRankingTest, RankingAddsPriorAndFrequencyAndBreaksTiesByWordId) {
  // With a total of 10^13 a count of 1 is below the 1e-12 floor, as a reading word is.
  build({{"a", 1, {"ni"}}, {"b", 1, {"ni"}}, {"c", 3000000, {"ni"}}}, 10000000000000ULL);
  learn_readings({{"r", {{"ni", 1.0}}}});
  set_prior("c", "ni", -0.25);
  RowArcMap plain, irregular;
  put(plain, 0, 2, reading_word_id(0), 0.0);
  put(plain, 0, 2, id("b"), 0.0);
  put(plain, 0, 2, id("a"), 0.0);
  put(plain, 0, 2, id("c"), -2.0);
  Finished out = finish(plain, irregular, 1);
  ASSERT_EQ(out.row.size(), 4u);
  // c: ln(3e-7) - 0.25 - 2 = -17.27 beats the floor -27.63 of the others.
  EXPECT_EQ(out.row[0].word, id("c"));
  EXPECT_EQ(out.row[0].score, -2.0 + -0.25);
  EXPECT_EQ(out.row[0].exact, 0);
  EXPECT_EQ(out.row[1].word, id("a"));
  EXPECT_EQ(out.row[2].word, id("b"));
  EXPECT_EQ(out.row[3].word, reading_word_id(0));
  EXPECT_EQ(out.row[3].exact, 1);
}

TEST_F(RowRankingTest, CandidatesCarryPriorFrequencyAndMerit) {
  build({{"a", 50, {"ni"}}}, 1000);
  set_prior("a", "ni", -0.5);
  RowArcMap plain;
  put(plain, 0, 2, id("a"), -1.05);
  LatticeSources sources(handle_);
  SpanCandidates walk(sources, plain.spans().front());
  auto c = next_row_candidate(walk);
  ASSERT_TRUE(c && *c);
  EXPECT_EQ((*c)->prior, -0.5);
  EXPECT_EQ((*c)->freq, std::log(50.0 / 1000.0));
  EXPECT_EQ((*c)->merit, (std::log(0.05) + -0.5) + -1.05);
  auto end = next_row_candidate(walk);
  ASSERT_TRUE(end);
  EXPECT_FALSE(end->has_value());
}

TEST_F(RowRankingTest, ADamagedWordOffsetIsReportedNotRead) {
  testdata::ImlxTables tables;
  tables.version = 3;
  tables.language = "zh";
  for (int i = 0; i < 14; ++i) {
    tables.words.push_back("k" + std::to_string(10 + i));
    tables.counts.push_back(i == 12 ? 1 : 1000);  // word 12 ranks last, beyond the first 12
  }
  tables.total_count = 10000000;
  testdata::ImlxImage image = testdata::build_imlx(tables);
  image.put_u32(image.at(ImlxSection::WordOffsets, 13), 0x7FFFFFFFu);  // the end of word 12
  image.seal();
  testdata::TempDir dir;
  image.write_to(dir.file("zh.imlx"));
  auto lexicon = open_imlx(dir.file("zh.imlx"), true);
  ASSERT_TRUE(lexicon);
  engine_ = make_engine(std::move(*lexicon));
  handle_ = make_engine_handle(engine_);
  RowArcMap plain, irregular;
  for (std::uint32_t w = 0; w < 14; ++w) put(plain, 0, 2, w, 0.0);
  LatticeSources sources(handle_);
  std::vector<LatticeArc> row, initial;
  RowStorage storage;
  auto done = finish_lattice_row(sources, plain, irregular, 0, row, initial, storage, nullptr);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "\xE8\xAF\x8D\xE5\xBA\x93\xE6\x95\xB0\xE6\x8D\xAE\xE6\x8D\x9F\xE5\x9D\x8F: word offsets 12");
}

TEST_F(RowRankingTest, CancelledWhileRanking) {
  build({{"a", 1, {"ni"}}});
  RowArcMap plain, irregular;
  put(plain, 0, 2, id("a"), 0.0);
  CancelFlag cancel{1};
  LatticeSources sources(handle_);
  std::vector<LatticeArc> row, initial;
  RowStorage storage;
  EXPECT_TRUE(lattice_cancelled(finish_lattice_row(sources, plain, irregular, 0, row, initial, storage, &cancel)));
}

}  // namespace
}  // namespace tavn
