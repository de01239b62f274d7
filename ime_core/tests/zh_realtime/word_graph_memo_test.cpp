// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/word_graph_memo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_fixture/lattice_fixture.h"
#include "ime_core/zh_realtime/word_graph.h"

namespace tavn {
namespace {

LatticeRow row(std::uint16_t start, std::uint16_t end, WordRef word) {
  LatticeRow r;
  r.start = start;
  r.end = end;
  r.word = word;
  r.text = "ni";
  return r;
}

class WordGraphMemoTest : public testdata::LatticeFixture {
 protected:
  void SetUp() override {
    build({{"\xE4\xBD\xA0", 10, {"ni"}}, {"\xE5\xA5\xBD", 20, {"hao"}}}, 1000);  // 你 id 0, 好 id 1
    parse_ = parse("nihao");
  }

  Result<RealtimeState> graph(const EngineHandle& handle, std::vector<LatticeRow> span, WordGraphMemo* memo,
                              bool explain = false) {
    span_ = span;
    first_ = std::move(span);
    WordGraphRequest request;
    request.parse = &parse_;
    request.raw_keys = "nihao";
    request.span_rows = span_;
    request.first_word_rows = first_;
    request.explain = explain;
    request.memo = memo;
    return forward_word_graph(handle, request, TransitionState{});
  }

  KeyParse parse_;
  std::vector<LatticeRow> span_;
  std::vector<LatticeRow> first_;
};

// The memo lends a text only to an arc of its own engine with the same start, end and word, and
// never to a graph that explains itself.
TEST_F(WordGraphMemoTest, AForgedEntryShowsWhereTheMemoIsRead) {
  const EngineHandle same = handle_;
  build({{"\xE4\xBD\xA0", 10, {"ni"}}, {"\xE5\xA5\xBD", 20, {"hao"}}}, 1000);  // equal, but another engine
  const EngineHandle other = handle_;
  struct Case {
    const char* name;
    const EngineHandle* handle;
    std::uint64_t start, end;
    WordRef word;
    bool explain;
    bool forged;  // whether the arc shows the forged text
  };
  const Case cases[] = {
      {"same engine, span and word", &same, 0, 2, 0, false, true},
      {"explaining", &same, 0, 2, 0, true, false},
      {"another engine", &other, 0, 2, 0, false, false},
      {"another start", &same, 1, 2, 0, false, false},
      {"another end", &same, 0, 3, 0, false, false},
      {"another word", &same, 0, 2, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WordGraphMemo memo;
    RememberedWord forged;
    forged.key = row_span_key(c.start, c.end, c.word);
    forged.text = "forged";
    forged.log_share = -1.0;
    memo.remember(same, {forged}, {forged});
    auto state = graph(*c.handle, {row(0, 2, 0)}, &memo, c.explain);
    ASSERT_TRUE(state) << state.error();
    const std::string_view expected = c.forged ? "forged" : "\xE4\xBD\xA0";
    ASSERT_EQ(state->graph->arcs.size(), 1u);
    EXPECT_EQ(state->graph->arcs[0].text, expected);
    ASSERT_EQ(state->first_word_arcs.size(), 1u);
    EXPECT_EQ(state->first_word_arcs[0].text, expected);
  }
}

// Every graph, explaining or not, leaves its lexicon words in the memo: one entry per key in
// ascending order, the user's words left out, the span arcs with their log shares.
TEST_F(WordGraphMemoTest, AGraphLeavesItsLexiconWordsForTheNextKey) {
  for (const bool explain : {false, true}) {
    SCOPED_TRACE(explain ? "explaining" : "plain");
    WordGraphMemo memo;
    auto state = graph(handle_, {row(2, 5, 1), row(0, 2, 0), row(0, 2, 0), row(0, 2, kReadingWordBit | 0)}, &memo,
                       explain);
    ASSERT_TRUE(state) << state.error();
    const auto span = memo.span_words(*engine_);
    ASSERT_EQ(span.size(), 2u);
    EXPECT_EQ(span[0].key, row_span_key(0, 2, 0));
    EXPECT_EQ(span[0].text, "\xE4\xBD\xA0");
    EXPECT_EQ(span[0].log_share, *word_log_share(engine_->lexicon, 0));
    EXPECT_EQ(span[1].key, row_span_key(2, 5, 1));
    EXPECT_EQ(span[1].text, "\xE5\xA5\xBD");
    EXPECT_EQ(span[1].log_share, *word_log_share(engine_->lexicon, 1));
    const auto first = memo.first_words(*engine_);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].key, row_span_key(0, 2, 0));
    EXPECT_EQ(first[1].key, row_span_key(2, 5, 1));
  }
}

}  // namespace
}  // namespace tavn
