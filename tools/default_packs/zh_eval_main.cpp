// SPDX-License-Identifier: Apache-2.0
// tavn-zh-eval: measures how often the installed Chinese pack turns a clause's full pinyin into the
// clause itself.
//
//   tavn-zh-eval make-set TEXT OUT [--max N]   clauses of held-out text with their pinyin
//   tavn-zh-eval score SET [--misses FILE]      top-1 and top-5 over a set, and the everyday sentences
//
// A clause is a run of Chinese characters; its pinyin is the best reading of each word the pack's
// segmentation cuts it into, typed without apostrophes. Making the set once and scoring several
// packs on it keeps the keys the same for every pack compared.
#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "default_packs/default_packs.h"
#include "default_packs/everyday_chinese.h"
#include "ime_core/engine/engine.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/zh_segmentation/chinese_character.h"
#include "ime_core/zh_segmentation/segmentation.h"

namespace {

using namespace tavn;

constexpr std::size_t kMinClauseChars = 2;
constexpr std::size_t kMaxClauseChars = 16;
constexpr std::uint64_t kCandidatesScored = 5;

int usage() {
  fmt::print(stderr,
             "usage: tavn-zh-eval make-set TEXT OUT [--max N]\n"
             "       tavn-zh-eval score SET [--misses FILE]\n");
  return 2;
}

// Every maximal run of Chinese characters in the line, with its length in characters.
std::vector<std::pair<std::string_view, std::size_t>> chinese_runs(std::string_view line) {
  std::vector<std::pair<std::string_view, std::size_t>> runs;
  for_each_chinese_run(line, [&](std::string_view run, std::size_t chars) { runs.emplace_back(run, chars); });
  return runs;
}

// The best reading of each word of the clause, joined without apostrophes; empty when a word has
// no reading.
std::string clause_keys(const Engine& engine, std::string_view clause) {
  auto words = segment_text_into_words(*engine.segmentation, engine.lexicon, clause, nullptr);
  if (!words) return {};
  const ReadingIndex& readings = engine.chinese->readings;
  std::string keys;
  for (const SegmentedWord& word : *words) {
    const VocabularyRange range =
        vocabulary_prefix_range(engine.lexicon, word.text, 0, static_cast<std::uint32_t>(engine.lexicon.word_count));
    if (!range.found) return {};
    const auto [first, last] = readings.records_of(range.lo);
    if (first == last) return {};
    std::size_t best = first;
    for (std::size_t r = first + 1; r < last; ++r) {
      if (readings.log_probability_at(r) > readings.log_probability_at(best)) best = r;
    }
    for (const char c : readings.spelling_at(best)) {
      if (c != '\'') keys += c;
    }
  }
  return keys;
}

int make_set(const Engine& engine, const char* text_path, const char* out_path, std::size_t max_clauses) {
  std::ifstream in(text_path, std::ios::binary);
  if (!in) {
    fmt::print(stderr, "cannot read {}\n", text_path);
    return 1;
  }
  std::vector<std::pair<std::string, std::string>> clauses;
  std::set<std::string, std::less<>> seen;
  for (std::string line; std::getline(in, line);) {
    for (const auto& [run, chars] : chinese_runs(line)) {
      if (chars < kMinClauseChars || chars > kMaxClauseChars || seen.contains(run)) continue;
      seen.emplace(run);
      std::string keys = clause_keys(engine, run);
      if (!keys.empty()) clauses.emplace_back(std::move(keys), std::string(run));
    }
  }
  // An even spread over the text, so that no one document fills the set.
  std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
  const std::size_t kept = std::min(max_clauses, clauses.size());
  for (std::size_t i = 0; i < kept; ++i) {
    const auto& [keys, clause] = clauses[i * clauses.size() / kept];
    out << keys << '\t' << clause << '\n';
  }
  if (!out) {
    fmt::print(stderr, "cannot write {}\n", out_path);
    return 1;
  }
  fmt::print("{} clauses of {} written to {}\n", kept, clauses.size(), out_path);
  return 0;
}

// The rank of the text among the first candidates (0 = first), or kCandidatesScored when absent.
std::size_t rank_of(const EngineHandle& handle, std::string_view keys, std::string_view text,
                    std::vector<std::string>& shown) {
  RealtimeQuery query;
  query.keys = keys;
  query.desired_count = kCandidatesScored;
  shown.clear();
  auto product = realtime_query(handle, query);
  if (!product) return kCandidatesScored;
  for (const PublishedCandidate& candidate : product->candidates) {
    if (shown.size() == kCandidatesScored) break;
    shown.push_back(candidate.text);
  }
  const auto found = std::find(shown.begin(), shown.end(), text);
  return static_cast<std::size_t>(found - shown.begin());
}

struct Tally {
  std::size_t clauses = 0, first = 0, top5 = 0;
  void add(std::size_t rank) {
    ++clauses;
    first += rank == 0;
    top5 += rank < kCandidatesScored;
  }
  std::string line(std::string_view name) const {
    const double n = clauses == 0 ? 1.0 : static_cast<double>(clauses);
    return fmt::format("{:<14} {:>6} clauses  top-1 {:5.1f}%  top-5 {:5.1f}%", name, clauses, 100.0 * first / n,
                       100.0 * top5 / n);
  }
};

int score(const EngineHandle& handle, const char* set_path, const char* misses_path) {
  std::ifstream in(set_path, std::ios::binary);
  if (!in) {
    fmt::print(stderr, "cannot read {}\n", set_path);
    return 1;
  }
  std::ofstream misses;
  if (misses_path != nullptr) misses.open(misses_path, std::ios::binary | std::ios::trunc);
  constexpr std::array<std::size_t, 4> kBandEnds = {4, 8, 12, kMaxClauseChars};
  std::array<Tally, kBandEnds.size()> bands;
  Tally all;
  std::vector<std::string> shown;
  for (std::string line; std::getline(in, line);) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string_view keys = std::string_view(line).substr(0, tab);
    const std::string_view text = std::string_view(line).substr(tab + 1);
    const std::size_t rank = rank_of(handle, keys, text, shown);
    all.add(rank);
    const auto runs = chinese_runs(text);
    const std::size_t chars = runs.empty() ? 0 : runs.front().second;
    for (std::size_t b = 0; b < kBandEnds.size(); ++b) {
      if (chars <= kBandEnds[b]) {
        bands[b].add(rank);
        break;
      }
    }
    if (rank != 0 && misses.is_open()) {
      misses << keys << '\t' << text << '\t' << (shown.empty() ? "" : shown[0]) << '\t' << rank + 1 << '\n';
    }
  }
  fmt::print("{}\n", all.line("held-out"));
  std::size_t low = kMinClauseChars;
  for (std::size_t b = 0; b < kBandEnds.size(); ++b) {
    fmt::print("{}\n", bands[b].line(fmt::format("  {}-{} chars", low, kBandEnds[b])));
    low = kBandEnds[b] + 1;
  }
  std::size_t first = 0, top3 = 0;
  for (const testdata::TypedText& typed : testdata::kEverydayChinese) {
    const std::size_t rank = rank_of(handle, typed.keys, typed.text, shown);
    first += rank == 0;
    top3 += rank < 3;
    if (rank != 0) fmt::print("  everyday miss: {} -> {} (rank {})\n", typed.keys, shown.empty() ? "" : shown[0],
                              rank + 1);
  }
  fmt::print("everyday       {:>6} sentences first {}  in the first three {}\n", testdata::kEverydayChinese.size(),
             first, top3);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 && !(argc == 3 && std::string_view(argv[1]) == "score")) return usage();
  const std::string_view command = argv[1];
  std::size_t max_clauses = 3000;
  const char* misses = nullptr;
  for (int i = command == "make-set" ? 4 : 3; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--max" && i + 1 < argc && command == "make-set") {
      const std::string_view value = argv[++i];
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), max_clauses);
      if (ec != std::errc() || end != value.data() + value.size() || max_clauses == 0) return usage();
    } else if (arg == "--misses" && i + 1 < argc && command == "score") {
      misses = argv[++i];
    } else {
      return usage();
    }
  }
  if (command != "make-set" && command != "score") return usage();

  StderrLogSink log;
  auto loaded = load_installed_language(default_pack_dirs(), "zh", log);
  if (!loaded) {
    fmt::print(stderr, "cannot load the Chinese engine: {}\n", loaded.error());
    return 1;
  }
  const Engine& engine = *loaded->handle.engine;
  if (!engine.segmentation || !engine.chinese) {
    fmt::print(stderr, "the Chinese pack has no segmentation or readings\n");
    return 1;
  }
  if (command == "make-set") return make_set(engine, argv[2], argv[3], max_clauses);
  return score(loaded->handle, argv[2], misses);
}
