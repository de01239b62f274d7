// SPDX-License-Identifier: Apache-2.0
#pragma once
// Small lexicons and a transition state over them for the transition tests.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/ngram_sums_fixture.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/user_model/user_model.h"
#include "ime_core/zh_realtime/transition_state.h"
#include "imlx_writer/imlx_writer.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn::testdata {


// Builds two four-word lexicons, one of counts and one of probabilities, and a transition state
// ready to query them. The constants are positions in the words list, so they have to follow its
// order.
constexpr std::uint32_t A = 0, B = 1, C = 2, D = 3;
constexpr std::uint32_t S = kSentenceStartWord;

// Words a-d counted 10, 20, 30, 40; bigram rows after a, b and the sentence start; one trigram
// context (a, b).
inline ImlxTables count_tables(bool with_start_row = true) {
  ImlxTables t;
  t.version = 3;
  t.words = {"a", "b", "c", "d"};
  t.counts = {10, 20, 30, 40};
  t.bigrams = {{A, {{B, 3}, {C, 1}}}, {B, {{C, 5}}}};
  if (with_start_row) t.bigrams.push_back({S, {{A, 4}, {B, 2}}});
  t.trigrams = {{A, B, {{C, 2}, {D, 1}}}};
  return t;
}

inline ImlxTables probability_tables() {
  ImlxTables t = testdata::minimal_v5_tables({"a", "b", "c", "d"});
  // Probabilities are stored in billionths: 300000000 stands for 0.3.
  t.bigrams = {{A, {{B, 300000000}, {C, 100000000}}}, {S, {{A, 250000000}}}};
  t.evidence = {{1.0, 1.0}, {1.0, 1.0}};
  t.trigrams = {{A, B, {{C, 600000000}}}};
  return t;
}

struct Fixture {
  std::shared_ptr<Engine> engine;
  UserLayer layer;
  std::shared_ptr<UserModel> model;
  TransitionState state;

  explicit Fixture(const ImlxTables& tables, std::shared_ptr<UserModel> user_model = nullptr)
      : engine(testdata::with_ngram_sums(testdata::engine_from_tables(tables))), model(std::move(user_model)) {
    // The query holds plain pointers into this object, including the address of its own layer, so
    // a copied or moved Fixture would still point at the old one. Without a user model the last
    // pointer is null.
    state.query = {engine.get(), &layer, model.get()};
    state.left_context_text = "left";
    state.evidence.sentence_start = std::make_shared<PersonalEvidence>();
  }
  const TransitionContext& context(std::uint64_t i) const { return state.contexts[i]; }
};

// Items as the lexicon stores them.
struct Items {
  std::vector<std::uint8_t> bytes;
  explicit Items(const std::vector<std::uint32_t>& counts) {
    std::uint32_t word = 0;
    for (std::uint32_t value : counts) {
      // Each item is eight bytes, the word and then its count, both lowest byte first. A count of
      // 300 becomes 2C 01 00 00.
      for (std::uint32_t v : {word++, value}) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
      }
    }
  }
  // The slice borrows the bytes, so the Items object has to outlive it.
  RowSlice slice() const { return {bytes.data(), bytes.size() / 8}; }
};

}  // namespace tavn::testdata
