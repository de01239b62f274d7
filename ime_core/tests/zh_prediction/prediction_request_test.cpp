// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../../src/zh_prediction/request_steps.h"
#include "../../src/zh_prediction/request_vocabulary.h"
#include "engine_fixture/engine_from_tables.h"
#include "ime_core/base/utf8.h"
#include "ime_core/engine/user_layer.h"
#include "ime_core/zh_prediction/prediction_request.h"
#include "ime_core/zh_prediction/source_model.h"
#include "imlx_writer/imlx_writer.h"
#include "kernel_fixture.h"
#include "refused_allocations.h"

namespace tavn {
namespace {

namespace kf = kernel_fixture;
using Words = std::set<std::string, std::less<>>;

const std::string kZhongHan = "中";       // one UTF-16 unit
const std::string kSupplementary = "𠀀";  // U+20000: two UTF-16 units
const std::string kSeparator = "\x1f";  // of pair keys

// Chinese words that the seven-word vocabulary lacks: 好 followed by U+5000 + i.
std::string new_word(int i) {
  std::string text = "好";
  // U+5000 + i takes three UTF-8 bytes for the small i used here, and their byte order follows i.
  // The words therefore sort by rising i, which the tests on ties and on numbering rely on.
  append_utf8(text, static_cast<char32_t>(0x5000 + i));
  return text;
}

// What the tests vary on the user's side of a view. A copy shares the model and the layer through
// the pointers, so a change made through one copy shows in the other.
struct UserState {
  std::shared_ptr<UserModel> model;  // null: no attached model
  // Each new UserState gets a layer of its own, so words stored for one case cannot leak into the
  // next, and helpers may write through the pointer without a null test.
  std::shared_ptr<UserLayer> layer = std::make_shared<UserLayer>();
  // With 0 the recency cache takes no part, so tests that leave it alone see just the volatile or
  // model evidence.
  double gamma = 0.0;
};

// The view holds the same engine object, not a copy, so a test can look at engine->static_index
// after the call to see what the request published.
EngineView view_of(const std::shared_ptr<Engine>& engine, const UserState& user = {}) {
  EngineView view;
  view.recent_gamma = user.gamma;
  view.user_layer = user.model;
  view.engine = engine;
  view.personal_evidence = user.layer;
  return view;
}

// The user's recency cache, taking part unless the gamma says otherwise.
UserState with_recent_cache(TextMap<double> words, TextMap<double> pairs = {}, double gamma = 0.25) {
  UserState user;
  user.layer->cache_words = std::move(words);
  user.layer->cache_pairs = std::move(pairs);
  // Set by hand and not summed from the weights. It has to be above zero, because a cache without
  // mass is left out whatever the gamma is.
  user.layer->cache_total = 2.0;
  user.gamma = gamma;
  return user;
}

// The defaults make a request that succeeds: a one-character context that starts the document, no
// conversion and no cancel flag. A test that changes one argument therefore knows what caused a
// different result.
PredictionResult<PreparedRequest> prepare(const std::shared_ptr<Engine>& engine, const UserState& user = {},
                                          std::string text = "中", std::uint8_t flags = 0,
                                          const CancelFlag* cancel = nullptr) {
  return prepare_prediction_request(view_of(engine, user), PredictionContext{std::move(text), true}, flags, cancel);
}

// Returns a set, so the order of the words is lost. A test about numbering has to compare the
// vector itself.
Words external_words_of(const PreparedRequest& prepared) {
  return Words(prepared.source->external_words.begin(), prepared.source->external_words.end());
}

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Traditional 後 to simplified 后 for the context; 后 to 後 and 头发 to 頭髮 for shown texts.
S2tTables conversion_tables() {
  S2tTables tables;
  tables.t2s_chars = {{U'後', U'后'}, {U'髮', U'发'}};
  tables.s2t_map.insert_or_assign("后", "後");
  tables.s2t_map.insert_or_assign("发", "發");
  tables.s2t_map.insert_or_assign("头发", "頭髮");
  // Equals the length in characters of the longest key, 头发. Keep the two in step when a phrase is
  // added to the table.
  tables.s2t_max_key_chars = 2;
  return tables;
}

TEST(PreparePredictionRequest, CancelledBeforeTheCallLeavesTheEngineUntouched) {
  // The cancel test comes first: before the engine's checks, the text's and the static index.
  auto mongolian = kf::engine();
  // This engine would be refused for its language, and the 65-character text below for its length.
  // Getting the cancelled status from both engines shows that neither check ran first.
  mongolian->lexicon.language = "mn";
  for (const auto& engine : {kf::engine(), mongolian}) {
    CancelFlag cancel{1};
    const auto prepared = prepare(engine, {}, repeated(kZhongHan, 65), 0, &cancel);
    ASSERT_FALSE(prepared);
    EXPECT_TRUE(prepared.error().is_cancelled());
    // A null index shows that the call stopped before building it, the costly step that a
    // cancelled request should not start.
    EXPECT_EQ(engine->static_index.load(), nullptr);
  }
}

TEST(PreparePredictionRequest, NeedsAChineseVersion5Engine) {
  // Loads an engine whose tables carry the version and language from the start. The words are the
  // usual ones, so these cases differ from a good engine in the header alone.
  const auto loaded = [](std::uint32_t version, const char* language) {
    testdata::ImlxTables tables;
    tables.version = version;
    tables.words = kf::kWords;
    tables.language = language;
    return testdata::engine_from_tables(tables);
  };
  // A version 5 lexicon loads only as Chinese, so its header's language is changed after loading.
  const auto relabelled = [](const char* language) {
    auto engine = kf::engine();
    engine->lexicon.language = language;
    return engine;
  };
  struct Case {
    const char* name;
    std::shared_ptr<Engine> engine;
  };
  const std::vector<Case> cases = {
      {"another language", loaded(3, "mn")},
      {"a version 4 zh lexicon", loaded(4, "zh")},
      {"a version 5 lexicon of another language", relabelled("mn")},
      {"a language that only begins with zh", relabelled("zhx")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The default text is valid, so the engine is the one possible reason for a refusal.
    const auto prepared = prepare(c.engine);
    ASSERT_FALSE(prepared);
    EXPECT_EQ(prepared.error(), chinese_engine_required());
    // The engine check must precede the index build: a refused engine is left without a published
    // index.
    EXPECT_EQ(c.engine->static_index.load(), nullptr);
  }
}

TEST(PreparePredictionRequest, AcceptsContextsOfAtMost64Utf16Units) {
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
  };
  // The limit counts UTF-16 units, not bytes or characters. 64 BMP characters are 192 bytes and
  // still pass; 62 plus a pair make 62 + 2 = 64 and pass; 63 plus a pair are only 64 characters
  // but 65 units and fail.
  const std::vector<Case> cases = {
      {"64 BMP characters", repeated(kZhongHan, 64), true},
      {"62 BMP characters and a pair", repeated(kZhongHan, 62) + kSupplementary, true},
      {"63 BMP characters and a pair", repeated(kZhongHan, 63) + kSupplementary, false},
      {"65 ASCII letters", std::string(65, 'a'), false},
      {"the empty text", "", true},
  };
  auto engine = kf::engine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto prepared = prepare(engine, {}, c.text);
    if (c.accepted) {
      ASSERT_TRUE(prepared) << prepared.error().code();
      // With flags 0 an accepted context comes back unchanged, including its mark for the start of
      // the document.
      EXPECT_EQ(prepared->context, (PredictionContext{c.text, true}));
    } else {
      ASSERT_FALSE(prepared);
      EXPECT_EQ(prepared.error(), host_exceeds_utf16_limit());
    }
  }
}

TEST(PreparePredictionRequest, BuildsAndPublishesTheStaticIndexOnce) {
  auto engine = kf::engine();
  const auto first = prepare(engine);
  ASSERT_TRUE(first) << first.error().code();
  const auto published = engine->static_index.load();
  // Fatal on failure, because the pointer is dereferenced further down.
  ASSERT_NE(published, nullptr);
  // These are pointer comparisons: the request must hold the published index itself, and the
  // second request must find that same object instead of building another.
  EXPECT_EQ(first->source->static_index, published);
  EXPECT_EQ(first->source->engine, engine);
  const auto second = prepare(engine);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->source->static_index, published);
  // Both requests read the published index's checked rows; another engine has a table of its own.
  EXPECT_EQ(first->source->shared_rows, &published->observed_rows);
  EXPECT_EQ(second->source->shared_rows, &published->observed_rows);
  auto other = kf::engine();
  const auto elsewhere = prepare(other);
  ASSERT_TRUE(elsewhere);
  EXPECT_EQ(elsewhere->source->shared_rows, &other->static_index.load()->observed_rows);
  EXPECT_NE(elsewhere->source->shared_rows, first->source->shared_rows);
  // Building the index read every word, so the request checks a vocabulary token from its id.
  PredictionSource& source = *first->source;
  // Taken after preparation, so that reads made while building do not count. An equal counter
  // after the check proves that the token was accepted without fetching its text again.
  const std::uint64_t reads = source.stats.word_text_reads.value();
  EXPECT_TRUE(check_target_token(source, HistoryTokenKind::LexiconWord, 0).has_value());
  EXPECT_EQ(source.stats.word_text_reads.value(), reads);
}

TEST(PreparePredictionRequest, ConvertsTheContextOnlyWithFlags1AndATable) {
  auto plain = kf::engine();
  auto converting = kf::engine();
  // Only this engine gets tables; the plain one keeps none, which gives the four combinations of
  // flag and table below.
  converting->chinese->s2t = conversion_tables();
  const std::string traditional = "人後";
  struct Case {
    const char* name;
    std::shared_ptr<Engine> engine;
    std::uint8_t flags;
    std::string context;
    bool converted;
  };
  const std::vector<Case> cases = {
      {"flags 0 with a table", converting, 0, traditional, false},
      {"flags 1 without a table", plain, 1, traditional, false},
      {"flags 0 without a table", plain, 0, traditional, false},
      {"flags 1 with a table", converting, 1, "人后", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserState user;
    user.layer->volatile_words = {{new_word(1), 1.0}};
    const auto prepared = prepare(c.engine, user, traditional, c.flags);
    ASSERT_TRUE(prepared) << prepared.error().code();
    EXPECT_EQ(prepared->context, (PredictionContext{c.context, true}));
    // The request carries a conversion exactly when its context was converted, so the flag alone,
    // without a table, leaves it null.
    EXPECT_EQ(prepared->conversion != nullptr, c.converted);
    // The same in the four cases: the flag changes the context and leaves the choice of the user's
    // words alone.
    EXPECT_EQ(external_words_of(*prepared), Words{new_word(1)});
  }
}

TEST(PreparePredictionRequest, CutsAConvertedContextThatGrewPast64Units) {
  auto engine = kf::engine();
  S2tTables tables = conversion_tables();
  tables.t2s_chars[U'人'] = U'𠀀';  // one unit becomes two
  engine->chinese->s2t = tables;
  // The input has 1 + 63 = 64 units, so it passes the length limit, which applies to the text as
  // given. Conversion then makes it 2 + 63 = 65, which is cut from the front instead of being
  // refused.
  const auto prepared = prepare(engine, {}, "人" + repeated(kZhongHan, 63), 1);
  ASSERT_TRUE(prepared) << prepared.error().code();
  // 65 units after conversion: the pair at the cut goes whole, and the text no longer starts the document.
  EXPECT_EQ(prepared->context, (PredictionContext{repeated(kZhongHan, 63), false}));
}

TEST(PreparePredictionRequest, CollectsTheIdsOfBlockedStoredWords) {
  auto engine = kf::engine();
  // The second word has no id in the vocabulary. It must be passed over without an error and
  // without adding an id.
  engine->assets.block.blocked_words = {"中国", "不在词表"};
  engine->assets.block.blocked_associations = {"国"};
  auto model = std::make_shared<UserModel>();
  model->blocked_words = {"民"};
  // 中国 is blocked by the engine as well. The ids form a set, so the overlap adds nothing: two ids
  // from the engine plus 人民 and 民 make the four expected below.
  model->blocked_associations = {"人民", "中国"};
  UserState with_model;
  with_model.model = model;

  // Run first without the model, to show which ids come from the engine's lists alone.
  const auto without = prepare(engine);
  ASSERT_TRUE(without) << without.error().code();
  EXPECT_EQ(without->source->blocked_word_ids, (std::set<std::uint32_t>{kf::kZhongguo, kf::kGuo}));
  const auto with = prepare(engine, with_model);
  ASSERT_TRUE(with) << with.error().code();
  EXPECT_EQ(with->source->blocked_word_ids,
            (std::set<std::uint32_t>{kf::kZhongguo, kf::kRenmin, kf::kGuo, kf::kMin}));
}

TEST(PreparePredictionRequest, TakesTheSecondWordOfWellFormedPairKeys) {
  struct Case {
    const char* name;
    std::string key;
    double weight;
    // An empty set and no value mean different things: Words{} expects success with nothing
    // collected, std::nullopt expects a refusal.
    std::optional<Words> words;  // none: fails with invalid_evidence_target
  };
  const std::string hua = "华";  // begins a stored word, is none
  // The order of the tests on a key shows in these rows. A weight that is zero, negative, NaN or
  // infinite drops the entry before its key can fail, so the broken key is refused with weight 1.0
  // and ignored with 0.0. An empty first word also drops the entry before a second separator is
  // noticed. A second word that is stored or not fully Chinese is well formed but adds nothing.
  const std::vector<Case> cases = {
      {"a new Chinese word", "中" + kSeparator + hua, 1.0, Words{hua}},
      {"a stored word", "中" + kSeparator + "国", 1.0, Words{}},
      {"a word with a Latin letter", "中" + kSeparator + hua + "a", 1.0, Words{}},
      {"no separator", "中" + hua, 1.0, Words{}},
      {"an empty first word", kSeparator + hua, 1.0, Words{}},
      {"an empty first word and a broken second one", kSeparator + hua + kSeparator + hua, 1.0, Words{}},
      {"an empty second word", "中" + kSeparator, 1.0, std::nullopt},
      {"a second separator", "中" + kSeparator + hua + kSeparator + "国", 1.0, std::nullopt},
      {"a broken key without weight", "中" + kSeparator, 0.0, Words{}},
      {"a broken key of negative weight", "中" + kSeparator, -1.0, Words{}},
      {"a broken key of weight NaN", "中" + kSeparator, std::nan(""), Words{}},
      {"a new word of infinite weight", "中" + kSeparator + hua, std::numeric_limits<double>::infinity(), Words{}},
  };
  auto engine = kf::engine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The model's pairs when one is attached, the volatile ones without, and the recency cache's.
    UserState attached;
    attached.model = std::make_shared<UserModel>();
    attached.model->bigrams.counts = {{c.key, c.weight}};
    UserState volatile_only;
    volatile_only.layer->volatile_pairs.counts = {{c.key, c.weight}};
    const UserState recent = with_recent_cache({}, {{c.key, c.weight}});
    // The same key goes through three sources of pairs, one per user, so a rule that held for just
    // one of them would fail here.
    for (const UserState& user : {attached, volatile_only, recent}) {
      const auto prepared = prepare(engine, user);
      // Tests whether the optional holds a value, not whether the set is empty; a case of Words{}
      // takes this branch too.
      if (c.words) {
        ASSERT_TRUE(prepared) << prepared.error().code();
        EXPECT_EQ(external_words_of(*prepared), *c.words);
      } else {
        ASSERT_FALSE(prepared);
        EXPECT_EQ(prepared.error().code(), "invalid_evidence_target");
        EXPECT_EQ(prepared.error().category, PredictionCategory::InvalidInput);
      }
    }
  }
}

TEST(PreparePredictionRequest, AnAttachedModelsWeightsReplaceTheVolatileOnes) {
  auto engine = kf::engine();
  UserState user;
  user.layer->volatile_words = {{new_word(1), 1.0}};
  user.layer->volatile_pairs.counts = {{"中" + kSeparator + new_word(2), 1.0}};
  const auto volatile_only = prepare(engine, user);
  ASSERT_TRUE(volatile_only);
  EXPECT_EQ(external_words_of(*volatile_only), (Words{new_word(1), new_word(2)}));

  // The volatile words stay in the layer. That new_word(1) and new_word(2) vanish from the second
  // result shows that the model replaces them and is not merged with them.
  user.model = std::make_shared<UserModel>();
  user.model->unigrams = {{new_word(3), 1.0}};
  user.model->bigrams.counts = {{"中" + kSeparator + new_word(4), 1.0}};
  const auto attached = prepare(engine, user);
  ASSERT_TRUE(attached);
  EXPECT_EQ(external_words_of(*attached), (Words{new_word(3), new_word(4)}));
}

TEST(PreparePredictionRequest, TakesAtMost256OfTheUsersWordsHeaviestFirst) {
  auto engine = kf::engine();
  constexpr int kCount = 300;
  struct Case {
    const char* name;
    bool equal_weights;
    // With distinct weights 1 + i the lightest 300 - 256 = 44 words fall out, so new_word(44) to
    // new_word(299) stay. With equal weights byte order decides, and new_word(0) to new_word(255)
    // stay.
    int first_kept;  // the words kept are new_word(first_kept) to new_word(first_kept + 255)
  };
  for (const Case& c : std::vector<Case>{{"distinct weights", false, kCount - 256}, {"equal weights", true, 0}}) {
    SCOPED_TRACE(c.name);
    UserState user;
    for (int i = 0; i < kCount; ++i) user.layer->volatile_words[new_word(i)] = c.equal_weights ? 2.0 : 1.0 + i;
    // Heavier than all of them, but never external words: they take none of the 256 places.
    for (const std::string& skipped : {std::string("中国"), std::string("abc"), "好" + kSeparator + "民"}) {
      // If the limit were applied before unsuitable words are dropped, these three would take
      // places and only 253 new words would remain. The word with a separator is skipped here,
      // whereas the recency cache refuses one.
      user.layer->volatile_words[skipped] = 1e9;
    }
    Words expected;
    for (int i = c.first_kept; i < c.first_kept + 256; ++i) expected.insert(new_word(i));
    const auto prepared = prepare(engine, user);
    ASSERT_TRUE(prepared) << prepared.error().code();
    EXPECT_EQ(external_words_of(*prepared), expected);
  }
}

TEST(PreparePredictionRequest, AcceptsRecentGammasUpTo1) {
  struct Case {
    double gamma;
    bool accepted;
    bool recent_taken;
  };
  // The upper bound is inclusive: 1.0 passes and the next double above it does not. Zero and
  // finite negative values turn the cache off without an error, but negative infinity is refused,
  // so being below zero is not enough to be accepted.
  const std::vector<Case> cases = {
      {1.0, true, true},
      {0.25, true, true},
      {std::nextafter(1.0, 2.0), false, false},
      {std::numeric_limits<double>::infinity(), false, false},
      {-std::numeric_limits<double>::infinity(), false, false},
      {std::nan(""), false, false},
      {0.0, true, false},
      {-0.5, true, false},
  };
  auto engine = kf::engine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gamma);
    // One word and one pair, so that a gamma that turns the cache off must silence both of them.
    const UserState user = with_recent_cache({{new_word(1), 1.0}}, {{"中" + kSeparator + new_word(2), 1.0}}, c.gamma);
    const auto prepared = prepare(engine, user);
    if (!c.accepted) {
      ASSERT_FALSE(prepared);
      EXPECT_EQ(prepared.error().code(), "invalid_recent_gamma");
      // A refused request has no source to read, so the checks below must be skipped.
      continue;
    }
    ASSERT_TRUE(prepared) << prepared.error().code();
    EXPECT_EQ(external_words_of(*prepared), c.recent_taken ? (Words{new_word(1), new_word(2)}) : Words{});
  }
}

TEST(PreparePredictionRequest, RefusesBrokenRecentWordsOnlyWhenTheCacheTakesPart) {
  struct Case {
    const char* name;
    std::string word;
    double gamma;
    double cache_total;
    bool refused;
    // Last and with a default, so that only the case about weight has to name it.
    double weight = 1.0;
  };
  const std::string split = "好" + kSeparator + "民";
  const std::vector<Case> cases = {
      {"a separator, cache taking part", split, 0.25, 2.0, true},
      {"an empty word, cache taking part", "", 0.25, 2.0, true},
      {"a separator, gamma 0", split, 0.0, 2.0, false},
      {"a separator, no cache mass", split, 0.25, 0.0, false},
      {"a separator without weight, cache taking part", split, 0.25, 2.0, false, 0.0},
  };
  auto engine = kf::engine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserState user = with_recent_cache({{c.word, c.weight}}, {}, c.gamma);
    // Overrides the 2.0 set by the helper; a total of 0 takes the cache out even though gamma is
    // 0.25.
    user.layer->cache_total = c.cache_total;
    const auto prepared = prepare(engine, user);
    if (c.refused) {
      ASSERT_FALSE(prepared);
      EXPECT_EQ(prepared.error().code(), "invalid_evidence_target");
    } else {
      ASSERT_TRUE(prepared) << prepared.error().code();
      // Where the broken word is not refused it is left out, never taken as an external word.
      EXPECT_TRUE(prepared->source->external_words.empty());
    }
  }
}

TEST(PreparePredictionRequest, NumbersTheExternalWordsInByteOrder) {
  auto engine = kf::engine();
  // 国 is already in the vocabulary, so it gets no external number although the user has used it
  // recently.
  UserState user = with_recent_cache({{new_word(7), 1.0}, {"国", 1.0}});
  user.layer->volatile_words = {{new_word(3), 1.0}, {new_word(9), 5.0}};
  // new_word(3) is also a volatile word. Found in two places, it must still get a single number.
  user.layer->volatile_pairs.counts = {{"中" + kSeparator + new_word(1), 1.0}, {"人" + kSeparator + new_word(3), 1.0}};
  const auto prepared = prepare(engine, user);
  ASSERT_TRUE(prepared) << prepared.error().code();
  // Sorted by bytes, not by weight or source: new_word(9) is the heaviest and comes last. The ids
  // run from 0 without gaps.
  const std::vector<std::string> expected = {new_word(1), new_word(3), new_word(7), new_word(9)};
  EXPECT_EQ(prepared->source->external_words, expected);
  ASSERT_EQ(prepared->source->external_word_index.size(), expected.size());
  for (std::uint32_t id = 0; id < expected.size(); ++id) {
    // The index is the inverse of the vector: the text at position id must map back to id.
    EXPECT_EQ(prepared->source->external_word_index.at(expected[id]), id);
  }
}

TEST(ExternalWordId, FitsIn32Bits) {
  EXPECT_EQ(external_word_id(0), 0u);
  EXPECT_EQ(external_word_id(0xFFFFFFFFull), 0xFFFFFFFFu);
  // 2^32 is the first value that does not fit. It must be refused, since a plain narrowing would
  // turn it into 0, the id of the first word.
  const auto overflow = external_word_id(0x100000000ull);
  ASSERT_FALSE(overflow);
  EXPECT_EQ(overflow.error().code(), "external_vocabulary_size_overflow");
  EXPECT_EQ(overflow.error().category, PredictionCategory::ResourceLimit);
}

TEST(PreparePredictionRequest, ReportsARefusedAllocationOfTheVocabulary) {
  auto engine = kf::engine();
  ASSERT_TRUE(prepare(engine));  // the static index is built outside the refusal
  UserState user;
  for (int i = 0; i < 40; ++i) user.layer->volatile_words[new_word(i)] = 1.0;
  const EngineView view = view_of(engine, user);
  PredictionResult<ExternalWordSet> words;
  {
    // The inner block ends the refusal before the assertions run, as they may allocate themselves.
    // The result is declared outside so that it outlives the block.
    test_support::RefusedAllocations refused(256);
    // Calls the collecting step directly, so the failure cannot come from another part of the
    // preparation.
    words = collect_external_words(view, nullptr);
  }
  ASSERT_FALSE(words);
  EXPECT_EQ(words.error(), resource_allocation_failed());
}

// Search outcomes made by hand: candidate i has surface surfaces[i] and a probability of
// (1 + i/8) x 2^-(i + 1).
struct HandMadeSearch {
  SearchStats stats;

  // Builds the state of a search that ended well: complete, has_more set, and one certificate for
  // each candidate at the same position with the same text. Tests then break one of these at a
  // time.
  explicit HandMadeSearch(const std::vector<std::string>& surfaces, bool has_more = true) {
    stats.state = "complete";
    stats.has_more = has_more;
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
      // Probability, utility and gain differ for each candidate, so a swapped field or a shifted
      // row shows up. For i = 2 they are 1.25 x 2^-3, 1.5 x 2^-2 and 1.25 x 2^-4.
      const ScaledNumber p{1.0 + static_cast<double>(i) / 8.0, -static_cast<std::int64_t>(i) - 1};
      const ScaledNumber u{1.5, -static_cast<std::int64_t>(i)};
      const ScaledNumber g{1.25, -static_cast<std::int64_t>(i) - 2};
      stats.emitted.push_back({surfaces[i], {surfaces[i]}, ScaledInterval::point(p), ScaledInterval::point(u)});
      PredictionRow row;
      row.surface = surfaces[i];
      row.gain = ScaledInterval::point(g);
      stats.rows.push_back(row);
    }
  }
};

// Holds a value, so it stands for a search that reported success. What the stats say must then be
// judged separately.
const PredictionResult<void> kSearched{};

TEST(RowsFromSearch, PairsEachCandidateWithItsCertificateInEmissionOrder) {
  for (const bool has_more : {true, false}) {
    HandMadeSearch search({"人", "人民", "中"}, has_more);
    const auto output = rows_from_search(kSearched, search.stats, nullptr, nullptr);
    ASSERT_TRUE(output) << output.error().code();
    EXPECT_EQ(output->has_more, has_more);
    ASSERT_EQ(output->rows.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      const PredictionResultRow& row = output->rows[i];
      const CandidateRecord& candidate = search.stats.emitted[i];
      EXPECT_EQ(row.text, candidate.surface);
      EXPECT_EQ(row.tokens, candidate.new_tokens);
      EXPECT_EQ(row.probability, candidate.probability);
      EXPECT_EQ(row.utility, candidate.utility);
      EXPECT_EQ(row.marginal_gain, search.stats.rows[i].gain);
      // The intervals are single points, so the score equals the probability exactly. For i = 1 it
      // is 1.125 x 2^-2 = 0.28125.
      EXPECT_EQ(row.score, std::ldexp(1.0 + static_cast<double>(i) / 8.0, -static_cast<int>(i) - 1));
    }
  }
}

TEST(RowsFromSearch, PassesAFailedSearchsStatusOnAndKeepsItsText) {
  const std::vector<PredictionStatus> failures = {
      classify_prediction_text("cancelled"),
      classify_prediction_text("numerically_unproven: denominator lower bound is zero"),
      resource_allocation_failed(),
      classify_prediction_text("budget_exceeded_exact_bits"),
  };
  for (const PredictionStatus& failure : failures) {
    SCOPED_TRACE(failure.code());
    // The stats still hold a candidate with its certificate, yet a failed search must yield no
    // rows.
    HandMadeSearch search({"人"});
    search.stats.state = "running";
    const auto output = rows_from_search(std::unexpected(failure), search.stats, nullptr, nullptr);
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error(), failure);
    // The hand-made search never sets this text, so it was written by the call, which therefore
    // needs stats it can change.
    EXPECT_EQ(search.stats.failure, std::string(failure.code()));
  }
}

TEST(RowsFromSearch, RefusesOutcomesThatBreakTheSearchsContract) {
  struct Case {
    const char* name;
    // A plain function pointer suffices because the lambdas capture nothing. Each one damages a
    // search freshly built in the loop.
    void (*spoil)(SearchStats&);
    PredictionStatus status;
  };
  // Each case reports success while its stats contradict that. Certificates are matched by
  // position and by whole text: 人 is the text of candidate 0 but wrong at position 1, and 中国
  // merely begins with the expected 中.
  const std::vector<Case> cases = {
      {"still running with a failure text", [](SearchStats& s) { s.state = "running"; s.failure = "unresolved fanout head"; },
       classify_prediction_text("unresolved fanout head")},
      {"still running after a cancel", [](SearchStats& s) { s.state = "running"; s.failure = "cancelled"; },
       classify_prediction_text("cancelled")},
      {"still running without a failure text", [](SearchStats& s) { s.state = "running"; },
       classify_prediction_text("incomplete_search_without_failure")},
      {"complete without has_more", [](SearchStats& s) { s.has_more.reset(); }, complete_search_missing_has_more()},
      {"a certificate missing", [](SearchStats& s) { s.rows.pop_back(); }, candidate_certificate_count_mismatch()},
      {"a candidate missing", [](SearchStats& s) { s.emitted.pop_back(); }, candidate_certificate_count_mismatch()},
      {"a certificate of another text", [](SearchStats& s) { s.rows[1].surface = "人"; },
       candidate_certificate_identity_mismatch()},
      {"a certificate of a longer text", [](SearchStats& s) { s.rows[2].surface = "中国"; },
       candidate_certificate_identity_mismatch()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandMadeSearch search({"人", "人民", "中"});
    c.spoil(search.stats);
    const auto output = rows_from_search(kSearched, search.stats, nullptr, nullptr);
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error(), c.status);
  }
}

TEST(RowsFromSearch, StopsWhenCancelled) {
  // With candidates the test before each pair stops it, without them the test after the last.
  for (const auto& surfaces : {std::vector<std::string>{"人", "中"}, std::vector<std::string>{}}) {
    SCOPED_TRACE(surfaces.size());
    HandMadeSearch search(surfaces);
    CancelFlag cancel{1};
    const auto output = rows_from_search(kSearched, search.stats, nullptr, &cancel);
    ASSERT_FALSE(output);
    EXPECT_TRUE(output.error().is_cancelled());
  }
}

TEST(RowsFromSearch, DropsRowsWhoseConvertedTextRepeatsAnEarlierOne) {
  const S2tTables tables = conversion_tables();
  // 后 and 後 both show as 後; 头发 and 頭髮 both as 頭髮.
  HandMadeSearch search({"后", "人", "後", "头发", "頭髮"}, true);
  const auto converted = rows_from_search(kSearched, search.stats, &tables, nullptr);
  ASSERT_TRUE(converted) << converted.error().code();
  EXPECT_TRUE(converted->has_more);
  ASSERT_EQ(converted->rows.size(), 3u);
  // Each pair holds the shown text and the index of the candidate it came from. The first of two
  // equal texts wins, so candidates 2 and 4 are dropped and later rows move up: 頭髮 is row 2 but
  // candidate 3.
  const std::vector<std::pair<std::string, std::size_t>> expected = {{"後", 0}, {"人", 1}, {"頭髮", 3}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& [text, candidate] = expected[i];
    EXPECT_EQ(converted->rows[i].text, text);
    EXPECT_EQ(converted->rows[i].tokens, search.stats.emitted[candidate].new_tokens);  // never converted
    EXPECT_EQ(converted->rows[i].probability, search.stats.emitted[candidate].probability);
  }

  const auto unconverted = rows_from_search(kSearched, search.stats, nullptr, nullptr);
  ASSERT_TRUE(unconverted);
  // Without tables the five texts are all different, so none is dropped.
  EXPECT_EQ(unconverted->rows.size(), 5u);
}

TEST(RowsFromSearch, ReportsARefusedAllocationOfTheRows) {
  HandMadeSearch search({"人", "人民", "中"});
  PredictionResult<PredictionOutput> output;
  {
    // The size is that of the rows of all three candidates together. As above, the block ends
    // before the assertions.
    test_support::RefusedAllocations refused(sizeof(PredictionResultRow) * 3);
    output = rows_from_search(kSearched, search.stats, nullptr, nullptr);
  }
  ASSERT_FALSE(output);
  EXPECT_EQ(output.error(), resource_allocation_failed());
}

TEST(RowScore, IsTheLowerEndAsAPlainNumber) {
  struct Case {
    const char* name;
    ScaledNumber lo;
    double score;
  };
  const double denorm_min = std::numeric_limits<double>::denorm_min();
  // A subnormal counts in steps of 2^-1074: 1.75 steps round to 2, and the tie at 1.5 goes to the
  // even 2. Below that exponent the score is 0 without rounding: 1.75 x 2^-1075 is 0.875 of a
  // step, which ordinary rounding would lift to one.
  const std::vector<Case> cases = {
      {"zero", ScaledNumber::zero(), 0.0},
      {"one", ScaledNumber::one(), 1.0},
      {"an ordinary probability", {1.5, -3}, 0.1875},
      {"the smallest normal number", {1.0, -1022}, std::numeric_limits<double>::min()},
      {"the smallest subnormal number", {1.0, -1074}, denorm_min},
      {"a subnormal rounded up", {1.75, -1074}, 2 * denorm_min},
      {"a subnormal rounded to even", {1.5, -1074}, 2 * denorm_min},
      {"below 2^-1074", {1.75, -1075}, 0.0},
      {"far below", {1.0, -5000}, 0.0},
      {"above 1: the exponent counts as 0", {1.25, 3}, 1.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The upper end is 1.75 x 2^3 = 14, far from every expected score, so using it by mistake
    // would show. The comparison is exact, as the rounding itself is under test.
    EXPECT_EQ(row_score(ScaledInterval{c.lo, ScaledNumber{1.75, 3}}), c.score);
  }
}

TEST(ConvertCandidateText, TakesTheLongestPhraseAtEachPosition) {
  S2tTables tables;
  tables.s2t_map.insert_or_assign("发", "發");
  tables.s2t_map.insert_or_assign("头", "頭");
  tables.s2t_map.insert_or_assign("头发", "頭髮");
  // 发 becomes 髮 here but 發 on its own, so the output tells which key was used.
  tables.s2t_map.insert_or_assign("理发店", "理髮店");
  tables.s2t_max_key_chars = 3;
  struct Case {
    std::string text;
    std::string converted;
  };
  // In the second case 理发店 is taken whole, then 头发, and the last 发 alone. 理发 is too short for the
  // three-character key: 理 has no entry and is copied, then 发 becomes 發.
  const std::vector<Case> cases = {
      {"头发", "頭髮"},
      {"理发店头发发", "理髮店頭髮發"},
      {"头头", "頭頭"},
      {"a发b", "a發b"},
      {"理发", "理發"},  // a longer key that the text cannot hold
      {"", ""},
      {"中𠀀", "中𠀀"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(convert_candidate_text(c.text, &tables), c.converted) << c.text;
  }
  // A table without entries and no table at all must both return the text unchanged.
  S2tTables empty;
  EXPECT_EQ(convert_candidate_text("头发", &empty), "头发");
  EXPECT_EQ(convert_candidate_text("头发", nullptr), "头发");
}

}  // namespace
}  // namespace tavn
