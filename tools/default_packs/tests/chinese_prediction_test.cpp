// SPDX-License-Identifier: Apache-2.0
// Whole Chinese prediction requests on the default zh pack that tools/build-data made (skipped
// without it): the rows against the search that produced them, every exactly ordered emission
// worked out again from nothing, contexts typed in traditional characters, and a cancel set from
// another thread. A request takes a tenth of a second or so here, so each test makes only a few.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "default_packs/default_packs.h"
#include "ime_core/engine/char_map.h"
#include "ime_core/engine/engine.h"
#include "ime_core/zh_prediction/exact_scores.h"
#include "ime_core/zh_prediction/prediction_request.h"
#include "ime_core/zh_prediction/prediction_search.h"
#include "ime_core/zh_prediction/static_index.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

const std::filesystem::path kPackDir = TAVN_DEFAULT_PACK_DIR;

std::string describe(const PredictionContext& c) {
  return "context \"" + c.text + "\" document_start " + (c.document_start ? "true" : "false");
}

std::string joined(const std::vector<std::string>& pieces) {
  std::string out;
  for (const std::string& piece : pieces) out += piece;
  return out;
}

std::vector<std::string> row_texts(const PredictionOutput& output) {
  std::vector<std::string> out;
  for (const PredictionResultRow& row : output.rows) out.push_back(row.text);
  return out;
}

std::vector<std::string> surfaces(const std::vector<CandidateRecord>& records) {
  std::vector<std::string> out;
  for (const CandidateRecord& r : records) out.push_back(r.surface);
  return out;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Searched {
  PredictionResult<void> result;
  SearchStats stats;
};

class ChinesePredictionOnDefaultPack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(kPackDir / "zh.imp")) return;
    data_ = std::make_unique<testdata::TempDir>();
    NullLogSink log;
    auto loaded = load_installed_language(PackDirs{kPackDir, data_->path() / "packs"}, "zh", log);
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    zh_ = std::make_unique<LoadedLanguage>(std::move(*loaded));
    // Published in the engine, so the requests below share it with the direct searches.
    auto index = static_index_for(*zh_->handle.engine, nullptr);
    ASSERT_TRUE(index.has_value()) << index.error().code();
    index_ = *index;
  }
  static void TearDownTestSuite() {
    index_.reset();
    zh_.reset();
    data_.reset();
  }
  void SetUp() override {
    if (!std::filesystem::exists(kPackDir / "zh.imp")) GTEST_SKIP() << "no packs in " << kPackDir;
    ASSERT_NE(zh_, nullptr);
    ASSERT_NE(index_, nullptr);
  }

  static EngineView view() { return engine_view(zh_->handle); }
  static std::unique_ptr<PredictionSource> fresh_source() {
    return std::make_unique<PredictionSource>(view(), index_);
  }

  // The search alone on a source of the engine and its index: the request's source adds only the
  // user's words and blocked words, of which the default pack's handle has none.
  static Searched search(const PredictionContext& context, std::uint64_t desired_count,
                         const CancelFlag* cancel = nullptr) {
    auto source = fresh_source();
    Searched out;
    out.result = predict_search(*source, context, desired_count, cancel, out.stats);
    return out;
  }

  static const S2tTables* conversion_tables() {
    const Engine& engine = *zh_->handle.engine;
    return engine.chinese && engine.chinese->s2t ? &*engine.chinese->s2t : nullptr;
  }

  static inline std::unique_ptr<testdata::TempDir> data_;
  static inline std::unique_ptr<LoadedLanguage> zh_;
  static inline std::shared_ptr<const StaticIndex> index_;
};

// The display score: the probability's lower end as binary64, which holds every endpoint of a
// probability down to 2^-1074.
double lower_end(const ScaledInterval& probability) {
  if (probability.lo.is_zero() || probability.lo.exponent < -1074) return 0.0;
  return std::ldexp(probability.lo.significand, static_cast<int>(probability.lo.exponent));
}

TEST_F(ChinesePredictionOnDefaultPack, RowsAreTheSearchsCertifiedCandidatesInEmissionOrder) {
  const auto started = std::chrono::steady_clock::now();
  constexpr std::uint64_t kRows = 5;
  for (const std::string_view text : {"今天天气", "我们一起", "中华人民共和"}) {
    for (const bool document_start : {true, false}) {
      const PredictionContext context{std::string(text), document_start};
      SCOPED_TRACE(describe(context));
      const auto output = predict_chinese(view(), context, kRows, 0, nullptr);
      ASSERT_TRUE(output.has_value()) << output.error().code();
      const Searched direct = search(context, kRows);
      ASSERT_TRUE(direct.result.has_value()) << direct.result.error().code();

      EXPECT_EQ(output->rows.size(), kRows);
      EXPECT_TRUE(output->has_more);
      EXPECT_EQ(direct.stats.has_more, std::optional<bool>(output->has_more));
      ASSERT_EQ(row_texts(*output), surfaces(direct.stats.emitted));
      ASSERT_EQ(direct.stats.rows.size(), direct.stats.emitted.size());

      std::uint64_t proved = 0;
      for (std::size_t i = 0; i < output->rows.size(); ++i) {
        const PredictionResultRow& row = output->rows[i];
        const CandidateRecord& candidate = direct.stats.emitted[i];
        const PredictionRow& certificate = direct.stats.rows[i];
        SCOPED_TRACE("row " + std::to_string(i) + " \"" + row.text + "\"");
        EXPECT_FALSE(row.tokens.empty());
        EXPECT_EQ(joined(row.tokens), row.text);
        EXPECT_EQ(row.tokens, candidate.new_tokens);
        EXPECT_EQ(row.probability, candidate.probability);
        EXPECT_EQ(row.utility, candidate.utility);
        EXPECT_EQ(row.marginal_gain, certificate.gain);
        EXPECT_EQ(certificate.surface, row.text);
        EXPECT_EQ(row.score, lower_end(row.probability));
        EXPECT_GT(row.score, 0.0);
        proved += certificate.proof.has_value();
      }
      EXPECT_EQ(output->exact_rows, proved);
      if (text == "中华人民共和") {
        const auto texts = row_texts(*output);
        EXPECT_NE(std::ranges::find(texts, "国"), texts.end());
      }
    }
  }
  std::printf("6 requests and 6 searches of 5 rows: %.2f s\n", seconds_since(started));
}

// The exact scores of a text against the surfaces emitted before it, worked out afresh: a new memo
// and an unlimited budget.
CandidateExactScores fresh_scores(PredictionSource& source, const PredictionContext& context, const std::string& text,
                                  std::span<const std::string> before) {
  ExactPrefixMemo memo;
  ExactBitBudget budget;
  auto scores = exact_candidate_scores(memo, source, context, text, before, budget, nullptr);
  EXPECT_TRUE(scores.has_value()) << text << ": " << (scores ? "" : scores.error().code());
  return scores.value_or(CandidateExactScores{});
}

struct ExactRank {
  std::strong_ordering order = std::strong_ordering::equal;  // greater: a ranks first
  std::string key;
};

ExactRank exact_rank(const CandidateExactScores& a, const std::string& surface_a, const CandidateExactScores& b,
                     const std::string& surface_b) {
  const std::pair<const char*, ExactFraction CandidateExactScores::*> keys[] = {
      {"gain", &CandidateExactScores::gain},
      {"utility", &CandidateExactScores::utility},
      {"probability", &CandidateExactScores::probability}};
  ExactBitBudget budget;
  for (const auto& [name, field] : keys) {
    const auto order = exact_fraction_cmp(a.*field, b.*field, budget, nullptr);
    EXPECT_TRUE(order.has_value());
    if (order && *order != 0) return {*order, name};
  }
  return {surface_b <=> surface_a, "unicode_surface"};
}

std::strong_ordering exact_against(const ExactFraction& x, ScaledNumber bound) {
  ExactBitBudget budget;
  const auto order = exact_fraction_cmp_scaled(x, bound.significand, bound.exponent, budget, nullptr);
  EXPECT_TRUE(order.has_value());
  return order.value_or(std::strong_ordering::equal);
}

bool within(const ExactFraction& x, const ScaledInterval& interval) {
  return exact_against(x, interval.lo) >= 0 && exact_against(x, interval.hi) <= 0;
}

// Contexts that end inside a word or repeat a character. On this pack the intervals have decided
// every emission tried so far, so the exact scores are checked on every row, and the certificates
// wherever a proof appears.
constexpr std::string_view kExactContexts[] = {"今天天气", "中华人", "谢谢你的帮", "哈哈哈", "天天", "我们一起"};

TEST_F(ChinesePredictionOnDefaultPack, EveryExactOrderReverifiesFromScratch) {
  const auto started = std::chrono::steady_clock::now();
  constexpr std::uint64_t kRows = 9;
  std::size_t proofs = 0, certificates = 0;
  for (const std::string_view text : kExactContexts) {
    const PredictionContext context{std::string(text), true};
    SCOPED_TRACE(describe(context));
    const Searched searched = search(context, kRows);
    ASSERT_TRUE(searched.result.has_value()) << searched.result.error().code();
    ASSERT_EQ(searched.stats.rows.size(), searched.stats.emitted.size());
    // Apart from the search's: its caches must not be what makes the scores agree.
    auto source = fresh_source();
    std::vector<std::string> before;
    std::size_t proved_here = 0;
    for (std::size_t i = 0; i < searched.stats.rows.size(); ++i) {
      const PredictionRow& row = searched.stats.rows[i];
      SCOPED_TRACE("row " + std::to_string(i) + " \"" + row.surface + "\"");
      // Every emission, proved by bounds or not, holds the exact values inside its intervals and
      // beats the queue's bound exactly.
      const CandidateExactScores scores = fresh_scores(*source, context, row.surface, before);
      EXPECT_TRUE(within(scores.gain, row.gain));
      EXPECT_TRUE(within(scores.probability, searched.stats.emitted[i].probability));
      if (row.frontier_open) {
        EXPECT_EQ(exact_against(scores.gain, row.frontier_bound), std::strong_ordering::greater);
      }
      if (row.proof) {
        ++proved_here;
        EXPECT_EQ(row.proof->scores, scores);
        for (const OrderCertificate& c : row.proof->certificates) {
          SCOPED_TRACE(c.champion + " against " + c.challenger);
          ++certificates;
          EXPECT_EQ(std::ranges::count(before, c.champion) + std::ranges::count(before, c.challenger), 0);
          const CandidateExactScores champion = fresh_scores(*source, context, c.champion, before);
          const CandidateExactScores challenger = fresh_scores(*source, context, c.challenger, before);
          EXPECT_EQ(c.champion_scores, champion);
          EXPECT_EQ(c.challenger_scores, challenger);
          const ExactRank rank = exact_rank(champion, c.champion, challenger, c.challenger);
          EXPECT_EQ(c.order, rank.order);
          EXPECT_EQ(c.key, rank.key);
        }
      }
      before.push_back(row.surface);
    }
    proofs += proved_here;
    std::printf("%s: %zu rows, %zu proved exactly\n", context.text.c_str(), searched.stats.rows.size(), proved_here);
  }
  std::printf("%zu searches of %llu rows re-scored exactly, %zu proofs, %zu certificates: %.2f s\n",
              std::size(kExactContexts), static_cast<unsigned long long>(kRows), proofs, certificates,
              seconds_since(started));
}

// Traditional contexts and their simplified forms, under the engine's character map.
struct TypedPair {
  std::string_view traditional;
  std::string_view simplified;
};
constexpr TypedPair kTraditional[] = {{"我們一起", "我们一起"}, {"今天天氣", "今天天气"}, {"謝謝你的幫", "谢谢你的帮"}};

TEST_F(ChinesePredictionOnDefaultPack, TraditionalContextsGiveTraditionalRows) {
  const auto started = std::chrono::steady_clock::now();
  constexpr std::uint64_t kRows = 9;
  const S2tTables* tables = conversion_tables();
  if (tables == nullptr) {
    // Without tables conversion is asked for and nothing happens.
    for (const TypedPair& pair : kTraditional) {
      const PredictionContext context{std::string(pair.traditional), true};
      SCOPED_TRACE(describe(context));
      const auto converted = predict_chinese(view(), context, kRows, 1, nullptr);
      const auto plain = predict_chinese(view(), context, kRows, 0, nullptr);
      ASSERT_TRUE(converted.has_value() && plain.has_value());
      EXPECT_EQ(row_texts(*converted), row_texts(*plain));
      EXPECT_EQ(converted->has_more, plain->has_more);
    }
    std::printf("the zh engine has no conversion tables: flags 1 equals flags 0\n");
    return;
  }
  std::size_t changed = 0;
  for (const TypedPair& pair : kTraditional) {
    ASSERT_EQ(map_text_chars(tables->t2s_chars, pair.traditional), pair.simplified);
    const PredictionContext traditional{std::string(pair.traditional), true};
    SCOPED_TRACE(describe(traditional));
    const auto converted = predict_chinese(view(), traditional, kRows, 1, nullptr);
    ASSERT_TRUE(converted.has_value()) << converted.error().code();
    const auto simplified = predict_chinese(view(), {std::string(pair.simplified), true}, kRows, 0, nullptr);
    ASSERT_TRUE(simplified.has_value()) << simplified.error().code();

    // The simplified rows as shown, the first of each shown text kept.
    std::vector<const PredictionResultRow*> kept;
    std::vector<std::string> expected;
    std::set<std::string, std::less<>> shown;
    for (const PredictionResultRow& row : simplified->rows) {
      std::string text = convert_candidate_text(row.text, tables);
      if (!shown.insert(text).second) continue;
      changed += text != row.text;
      kept.push_back(&row);
      expected.push_back(std::move(text));
    }
    const auto texts = row_texts(*converted);
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), texts.size());
    EXPECT_EQ(converted->has_more, simplified->has_more);
    ASSERT_EQ(converted->rows.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
      // Only the shown text is converted.
      EXPECT_EQ(converted->rows[i].tokens, kept[i]->tokens);
      EXPECT_EQ(converted->rows[i].probability, kept[i]->probability);
      EXPECT_EQ(converted->rows[i].marginal_gain, kept[i]->marginal_gain);
    }
  }
  EXPECT_GT(changed, 0u);  // the tables converted something shown
  std::printf("%zu traditional contexts against their simplified forms, %zu rows converted: %.2f s\n",
              std::size(kTraditional), changed, seconds_since(started));
}

// Runs the call while another thread sets the cancel flag after the delay.
template <class Call>
auto with_cancel_after(std::chrono::microseconds delay, Call call) {
  CancelFlag cancel{0};
  std::thread canceller([&] {
    std::this_thread::sleep_for(delay);
    cancel.store(1, std::memory_order_relaxed);
  });
  auto result = call(&cancel);
  canceller.join();
  return result;
}

constexpr std::string_view kLongContext = "我们一起去吃饭，今天天气很好，明天会更好，我在学习中文，他们已经回家了，这本书很有意思";

TEST_F(ChinesePredictionOnDefaultPack, ACancelFromAnotherThreadEndsTheRequestWithCancelled) {
  const auto started = std::chrono::steady_clock::now();
  constexpr std::uint64_t kRows = 9;
  const PredictionContext context{std::string(kLongContext), false};

  CancelFlag already{1};
  const auto before = predict_chinese(view(), context, kRows, 0, &already);
  ASSERT_FALSE(before.has_value());
  EXPECT_EQ(before.error().category, PredictionCategory::Cancelled);

  const auto timed = std::chrono::steady_clock::now();
  ASSERT_TRUE(predict_chinese(view(), context, kRows, 0, nullptr).has_value());
  const auto full = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - timed);

  // Growing delays within the request's own time: the early ones land in the preparation or the
  // first passes of the search, the later ones deep in it.
  std::size_t cancelled = 0, finished = 0;
  for (const int share : {64, 16, 4, 2}) {
    const auto delay = full / share;
    const auto output = with_cancel_after(
        delay, [&](const CancelFlag* cancel) { return predict_chinese(view(), context, kRows, 0, cancel); });
    if (output.has_value()) {
      ++finished;
      continue;
    }
    ++cancelled;
    EXPECT_EQ(output.error().category, PredictionCategory::Cancelled) << "after " << delay.count() << " us";
    EXPECT_EQ(output.error().code(), "cancelled");
  }
  EXPECT_GT(cancelled, 0u);

  // The search alone keeps what it wrote and stays running. Its delays are shares of its own time,
  // which warm caches make much shorter than the first whole request's.
  const auto search_timed = std::chrono::steady_clock::now();
  ASSERT_TRUE(search(context, kRows).result.has_value());
  const auto search_full =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - search_timed);
  std::optional<Searched> stopped;
  for (const int share : {2, 4, 16, 64}) {
    auto searched = with_cancel_after(search_full / share,
                                      [&](const CancelFlag* cancel) { return search(context, kRows, cancel); });
    if (searched.result.has_value()) continue;
    stopped = std::move(searched);
    break;
  }
  ASSERT_TRUE(stopped.has_value()) << "every search finished before its cancel";
  EXPECT_TRUE(stopped->result.error().is_cancelled());
  EXPECT_EQ(stopped->stats.state, "running");
  EXPECT_FALSE(stopped->stats.has_more.has_value());
  EXPECT_EQ(stopped->stats.rows.size(), stopped->stats.emitted.size());
  EXPECT_LE(stopped->stats.emitted.size(), kRows);

  std::printf("an uncancelled request %.1f ms, its search %.1f ms; %zu cancelled, %zu finished first: %.2f s\n",
              full.count() / 1000.0, search_full.count() / 1000.0, cancelled, finished, seconds_since(started));
}

}  // namespace
}  // namespace tavn
