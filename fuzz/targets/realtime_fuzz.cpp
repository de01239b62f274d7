// SPDX-License-Identifier: Apache-2.0
// The realtime query over small zh engines built once: any keys, layout, fuzzy mask, context words,
// flags and counts. Input: byte 0 holds the layout (bits 0-1), explain, traditional, character
// mode, strict, "continue a composition" and "corrections off" (bits 2-7); bytes 1-2 the fuzzy mask
// (11 bits); in byte 2 also how many keys the composition typed before (bits 3-4), the
// source-model engine instead of the counting one (bit 5), and whether the composition's first
// query ran without the context words (bit 6) or on the other engine (bit 7); byte 3 the desired
// count (255 asks for the largest); byte 4 the LM limit (bits 0-6) and a retained pool (bit 7). The
// rest is the keys, then context words, split at "\n".
//
// What every product holds is checked; a query that continues a composition's memo after typing
// the keys before it one by one must give the product a fresh query gives.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/ngram_sums_fixture.h"
#include "engine_fixture/synthetic_zh.h"
#include "ime_core/aux_cache/key_tables.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/format/imlx.h"
#include "ime_core/lexical_prefix_index/lexical_prefix_index.h"
#include "ime_core/realtime_product/composition_memo.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/realtime_product/retained_pool.h"
#include "ime_core/zh_segmentation/segmentation.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn;

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "realtime_fuzz: %s\n", what);
  std::abort();
}

// Everyday words with bigram rows among them, so that context words and typed sentences meet
// n-gram evidence, beside a few hundred generated words for the lattice to choose among.
struct HandWord {
  const char* text;
  const char* spelling;
  std::uint32_t count;
};
constexpr HandWord kHandWords[] = {
    {"\xE4\xBD\xA0", "ni", 400},                                       // 你
    {"\xE5\xA5\xBD", "hao", 300},                                      // 好
    {"\xE4\xBD\xA0\xE5\xA5\xBD", "ni'hao", 900},                       // 你好
    {"\xE6\x8B\x9F\xE5\xA5\xBD", "ni'hao", 20},                        // 拟好
    {"\xE4\xB8\xAD", "zhong", 500},                                    // 中
    {"\xE5\x9B\xBD", "guo", 400},                                      // 国
    {"\xE4\xB8\xAD\xE5\x9B\xBD", "zhong'guo", 800},                    // 中国
    {"\xE4\xBA\xBA", "ren", 600},                                      // 人
    {"\xE8\xA5\xBF", "xi", 200},                                       // 西
    {"\xE5\xAE\x89", "an", 200},                                       // 安
    {"\xE8\xA5\xBF\xE5\xAE\x89", "xi'an", 300},                        // 西安
    {"\xE5\x85\x88", "xian", 250},                                     // 先
    {"\xE6\x88\x91", "wo", 700},                                       // 我
    {"\xE4\xBB\xAC", "men", 300},                                      // 们
    {"\xE6\x88\x91\xE4\xBB\xAC", "wo'men", 600},                       // 我们
    {"\xE5\x96\x9C\xE6\xAC\xA2", "xi'huan", 400},                      // 喜欢
    {"\xE5\x8C\x97\xE4\xBA\xAC", "bei'jing", 350},                     // 北京
    {"\xE5\xA4\xA9\xE6\xB0\x94", "tian'qi", 300},                      // 天气
    {"\xE4\xB8\xAD\xE5\x9B\xBD\xE4\xBA\xBA", "zhong'guo'ren", 200},   // 中国人
    {"\xE7\x9A\x84", "de", 1000},                                      // 的
    {"\xE7\xBB\xBF", "lv", 50},                                        // 绿
    {"\xE5\xA5\xB3", "nv", 80},                                        // 女
};

// Both kinds of zh engine: one that counts words (version 3) and one of a source model (version 5),
// which cuts context words with its training segmentation.
struct FuzzEngines {
  EngineHandle counts;
  EngineHandle source_model;
};

EngineHandle engine_of(std::uint32_t version) {
  std::mt19937 random(2026);
  testdata::SyntheticZhWords words = testdata::synthetic_zh_words(600, random);
  std::vector<std::tuple<std::string, std::uint32_t, std::string>> rows;  // text, count, spelling
  for (std::size_t i = 0; i < words.spellings.size(); ++i) {
    rows.emplace_back(words.tables.words[i], words.tables.counts[i], words.spellings[i]);
  }
  for (const HandWord& w : kHandWords) rows.emplace_back(w.text, w.count, w.spelling);
  std::sort(rows.begin(), rows.end());
  // One reading per text: a generated word never takes a hand word's text, but keep the first.
  rows.erase(std::unique(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return std::get<0>(a) == std::get<0>(b); }),
             rows.end());
  testdata::SyntheticZhWords all;
  all.tables.version = version;
  all.tables.language = "zh";
  std::string segmentation;  // the source model's training counts: "text\tcount" lines
  for (const auto& [text, count, spelling] : rows) {
    all.tables.words.push_back(text);
    all.tables.counts.push_back(count);
    all.spellings.push_back(spelling);
    segmentation += text + "\t" + std::to_string(count) + "\n";
  }
  const auto id = [&](std::string_view text) {
    const auto at = std::lower_bound(all.tables.words.begin(), all.tables.words.end(), text);
    return static_cast<std::uint32_t>(at - all.tables.words.begin());
  };
  const auto ni_hao = id("\xE4\xBD\xA0\xE5\xA5\xBD"), wo_men = id("\xE6\x88\x91\xE4\xBB\xAC");
  const auto zhong_guo = id("\xE4\xB8\xAD\xE5\x9B\xBD"), ren = id("\xE4\xBA\xBA");
  const auto xi_huan = id("\xE5\x96\x9C\xE6\xAC\xA2"), bei_jing = id("\xE5\x8C\x97\xE4\xBA\xAC");
  const auto de = id("\xE7\x9A\x84"), xi_an = id("\xE8\xA5\xBF\xE5\xAE\x89");
  std::vector<testdata::ImlxBigramRow> bigrams = {
      {ni_hao, {{wo_men, 5}}},
      {wo_men, {{xi_huan, 9}, {de, 3}}},
      {zhong_guo, {{ren, 12}, {de, 4}}},
      {xi_huan, {{bei_jing, 6}, {xi_an, 2}}},
      {kSentenceStartWordId, {{ni_hao, 8}, {wo_men, 6}, {zhong_guo, 3}}},
  };
  std::sort(bigrams.begin(), bigrams.end(), [](const auto& a, const auto& b) { return a.context < b.context; });
  for (auto& row : bigrams) {
    std::sort(row.entries.begin(), row.entries.end());
    // A source model stores probabilities: a twentieth of its scale for each count.
    if (version == 5) {
      for (auto& entry : row.entries) entry.second *= all.tables.probability_scale / 20;
    }
  }
  if (version == 5) all.tables.evidence.assign(bigrams.size(), {1.0, 1.0});
  all.tables.bigrams = std::move(bigrams);
  testdata::SyntheticZhEngine engine = testdata::synthetic_zh_engine_of(all);
  if (version == 5) {
    auto model = parse_segmentation_asset(engine.engine->lexicon, segmentation, "zh_segmentation.tsv");
    require(model.has_value(), "the segmentation asset reads");
    engine.engine->segmentation = std::move(*model);
  }
  return make_engine_handle(testdata::with_ngram_sums(engine.engine));
}

const FuzzEngines& fuzz_engines() {
  static const FuzzEngines built{engine_of(3), engine_of(5)};
  return built;
}

std::string bits(double v) {
  char out[20];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)));
  return out;
}

// The product in full enough to tell two apart: pages, flags, choices and LM answers.
std::string dump(const Result<RealtimeProduct>& product) {
  if (!product) return "error " + product.error();
  std::ostringstream out;
  const RealtimeProduct& p = *product;
  out << "preview " << p.preview.keys;
  for (const PreviewSpan& s : p.preview.spans) out << ' ' << s.text << '@' << s.start << '-' << s.end;
  out << "\nmore " << p.has_more << '\n';
  for (std::size_t i = 0; i < p.candidates.size(); ++i) {
    const PublishedCandidate& c = p.candidates[i];
    out << c.text << '|' << c.readings.value_or("-") << '|' << c.tokens.value_or("-") << '|' << bits(c.ui_score)
        << '|' << c.key_count << '|' << unsigned(p.candidate_flags[i]);
    if (const auto& choice = p.native_choices[i]) {
      out << " choice " << choice->display.text << ' ' << bits(choice->raw_score) << ' '
          << bits(choice->ranking_score) << ' ' << choice->segments.size();
      for (std::uint8_t b : choice->digest) out << unsigned(b) << ',';
    }
    out << '\n';
  }
  for (const LmQueryEntry& lm : p.lm_results) {
    out << "lm " << lm.text << ' ' << bits(lm.probability) << ' ' << lm.start << '-' << lm.end << '\n';
  }
  return out.str();
}

void check_product(const Result<RealtimeProduct>& product, const RealtimeQuery& query) {
  if (!product) return;
  const RealtimeProduct& p = *product;
  require(p.preview.keys == query.keys, "the preview copies the keys");
  std::uint64_t covered = 0;
  for (const PreviewSpan& s : p.preview.spans) {
    require(s.start == covered && s.start < s.end, "preview spans cover the keys in order");
    covered = s.end;
  }
  require(covered == query.keys.size(), "preview spans reach the end of the keys");
  require(p.candidate_flags.size() == p.candidates.size() && p.native_choices.size() == p.candidates.size(),
          "one flag byte and choice per candidate");
  require(p.candidates.size() <= query.desired_count, "no more candidates than asked for");
  for (const PublishedCandidate& c : p.candidates) require(c.key_count <= query.keys.size(), "candidate key count");
  require(p.lm_results.size() <= query.lm_limit, "no more LM answers than asked for");
  for (const LmQueryEntry& lm : p.lm_results) {
    require(lm.start <= lm.end && lm.end <= query.keys.size(), "LM answer offsets lie in the keys");
  }
  require(query.explain || p.trace_lines.empty(), "trace lines only when explaining");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const EngineHandle& counts = fuzz_engines().counts;
  const EngineHandle& source = fuzz_engines().source_model;
  EngineHandle handle = (data[2] & 0x20) != 0 ? source : counts;
  const bool without_context = (data[2] & 0x40) != 0;
  const bool other_engine = (data[2] & 0x80) != 0;
  if (data[0] & 0x80) handle.options[0] = false;

  RealtimeQuery query;
  query.layout = static_cast<ChineseInputLayout>(data[0] & 3);
  query.explain = (data[0] & 0x04) != 0;
  query.traditional = (data[0] & 0x08) != 0;
  query.character_mode = (data[0] & 0x10) != 0;
  const bool strict = (data[0] & 0x20) != 0;
  const bool compose = (data[0] & 0x40) != 0;
  query.fuzzy_mask = (data[1] | (data[2] << 8)) & 2047;
  const std::size_t typed_before = 1 + ((data[2] >> 3) & 3);
  query.desired_count = data[3] == 255 ? std::numeric_limits<std::uint64_t>::max() : data[3];
  query.lm_limit = data[4] & 0x7F;
  const bool keep_pool = (data[4] & 0x80) != 0;

  const auto parts = tavn::fuzz::split_input(tavn::fuzz::as_text(data + 5, size - 5), "\n", 5);
  // Long strings are kept to a length a user types, so each input stays quick.
  const std::string keys(parts[0].substr(0, 160));
  query.keys = keys;
  for (std::size_t i = 1; i < parts.size(); ++i) query.context.emplace_back(parts[i].substr(0, 64));

  RetainedPool pool;
  RealtimeQueryOptions options;
  options.strict = strict;
  if (keep_pool) options.retained_pool = &pool;
  const auto fresh = realtime_query(handle, query, options);
  check_product(fresh, query);
  if (query.desired_count == std::numeric_limits<std::uint64_t>::max()) require(!fresh, "demand overflow refused");

  if (compose && keys.size() > typed_before) {
    // The composition types the last keys one by one; its first query may have run on other
    // settings, which the memo must notice.
    CompositionMemo memo;
    for (std::size_t length = keys.size() - typed_before; length <= keys.size(); ++length) {
      const bool first = length == keys.size() - typed_before;
      EngineHandle typed_on = handle;
      if (first && other_engine) typed_on = handle.engine == counts.engine ? source : counts;
      RealtimeQuery typed = query;
      typed.keys = std::string_view(keys).substr(0, length);
      if (first && without_context) typed.context.clear();
      RetainedPool typed_pool;
      RealtimeQueryOptions typed_options = options;
      typed_options.composition = &memo;
      if (keep_pool) typed_options.retained_pool = &typed_pool;
      const auto product = realtime_query(typed_on, typed, typed_options);
      check_product(product, typed);
      if (length < keys.size()) continue;
      if (dump(product) != dump(fresh)) {
        std::fprintf(stderr, "--- fresh\n%s\n--- continued\n%s\n", dump(fresh).c_str(), dump(product).c_str());
        require(false, "a continued composition gives what a fresh query gives");
      }
    }
  }
  return 0;
}
