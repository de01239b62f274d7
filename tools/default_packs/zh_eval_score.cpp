// SPDX-License-Identifier: Apache-2.0
#include "default_packs/zh_eval_score.h"

#include <fmt/core.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "default_packs/everyday_chinese.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/zh_segmentation/chinese_character.h"
#include "ime_core/zh_segmentation/segmentation.h"

namespace tavn::zheval {
namespace {

// The rank of the text among the first candidates (0 = first), or kCandidatesScored when absent.
std::size_t rank_of(const EngineHandle& handle, std::string_view keys, std::string_view text,
                    std::vector<std::string>& shown) {
  // Asks for no more candidates than are scored. `shown` is the caller's buffer, reused between
  // calls, and afterwards holds the candidates so that the caller can report the first one.
  RealtimeQuery query;
  query.keys = keys;
  query.desired_count = kCandidatesScored;
  shown.clear();
  auto product = realtime_query(handle, query);
  // A failed query counts as a miss rather than ending the run; `shown` is already cleared, so no
  // candidate of the previous clause is reported.
  if (!product) return kCandidatesScored;
  for (const PublishedCandidate& candidate : product->candidates) {
    if (shown.size() == kCandidatesScored) break;
    shown.push_back(candidate.text);
  }
  const auto found = std::find(shown.begin(), shown.end(), text);
  return static_cast<std::size_t>(found - shown.begin());
}

// The length of the first Chinese run only, or 0 when there is none. The clauses text_clauses
// makes are a single run, so for them this is the whole length.
std::size_t chinese_chars(std::string_view text) {
  std::size_t chars = 0;
  bool first = true;
  for_each_chinese_run(text, [&](std::string_view, std::size_t n) {
    if (first) chars = n;
    first = false;
  });
  return chars;
}

}  // namespace

// One word that cannot be spelled empties the whole result, because partial keys could not be
// expected to produce the full clause. A failed segmentation gives the same empty string, and
// text_clauses drops the clause.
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
    // The records are a half-open range, so equal ends mean the word has no reading.
    if (first == last) return {};
    std::size_t best = first;
    for (std::size_t r = first + 1; r < last; ++r) {
      // The strict comparison keeps the earliest record when probabilities are equal, so the
      // choice is repeatable.
      if (readings.log_probability_at(r) > readings.log_probability_at(best)) best = r;
    }
    for (const char c : readings.spelling_at(best)) {
      // Apostrophes are dropped to match plain typing: "xi'an" becomes "xian".
      if (c != '\'') keys += c;
    }
  }
  return keys;
}

std::vector<SetClause> text_clauses(const Engine& engine, std::istream& text) {
  std::vector<SetClause> clauses;
  std::set<std::string, std::less<>> seen;
  for (std::string line; std::getline(text, line);) {
    for_each_chinese_run(line, [&](std::string_view run, std::size_t chars) {
      // A run that is too long is skipped whole, not cut. The transparent comparator of `seen`
      // lets the view be looked up without building a string.
      if (chars < kMinClauseChars || chars > kMaxClauseChars || seen.contains(run)) return;
      // Recorded before the keys are known, so a run without readings is not segmented again when
      // it recurs. The view is copied because it need not outlive the line.
      seen.emplace(run);
      std::string keys = clause_keys(engine, run);
      if (!keys.empty()) clauses.push_back({std::move(keys), std::string(run)});
    });
  }
  return clauses;
}

std::vector<SetClause> spread_clauses(const std::vector<SetClause>& clauses, std::size_t max) {
  const std::size_t kept = std::min(max, clauses.size());
  std::vector<SetClause> set;
  set.reserve(kept);
  // Multiplying before dividing spreads the picks: 4 of 10 clauses gives indexes 0, 2, 5 and 7.
  // When everything is kept the index is just i, and when nothing is kept the loop never reaches
  // the division.
  for (std::size_t i = 0; i < kept; ++i) set.push_back(clauses[i * clauses.size() / kept]);
  return set;
}

// Replaces an existing file but does not create the parent folder, which the caller must have
// made.
bool write_set(const std::vector<SetClause>& set, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const SetClause& clause : set) out << clause.keys << '\t' << clause.text << '\n';
  return static_cast<bool>(out);
}

std::vector<SetClause> read_set(std::istream& in) {
  std::vector<SetClause> set;
  for (std::string line; std::getline(in, line);) {
    const std::size_t tab = line.find('\t');
    // Lines without a tab, blank ones included, are skipped. The split is at the first tab, so a
    // later one stays in the text.
    if (tab == std::string::npos) continue;
    set.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return set;
}

// Takes a zero-based rank: 0 raises both counts, 4 only top5, and 5 neither, though the clause
// still counts in the total.
void Tally::add(std::size_t rank) {
  ++clauses;
  first += rank == 0;
  top5 += rank < kCandidatesScored;
}

// 100.0 comes first so that the division is done in floating point; an empty tally gives 0 instead
// of dividing by zero.
double Tally::first_percent() const { return clauses == 0 ? 0.0 : 100.0 * first / clauses; }
double Tally::top5_percent() const { return clauses == 0 ? 0.0 : 100.0 * top5 / clauses; }

std::string Tally::line(std::string_view name) const {
  return fmt::format("{:<14} {:>6} clauses  top-1 {:5.1f}%  top-5 {:5.1f}%", name, clauses, first_percent(),
                     top5_percent());
}

SetScore score_set(const EngineHandle& handle, const std::vector<SetClause>& set, std::ostream* misses) {
  SetScore score;
  std::vector<std::string> shown;
  for (const SetClause& clause : set) {
    const std::size_t rank = rank_of(handle, clause.keys, clause.text, shown);
    score.all.add(rank);
    const std::size_t chars = chinese_chars(clause.text);
    // The ends ascend, so the first one not below the length is the band: 6 characters pass 4 and
    // stop at 8, the second band. A clause over 16 characters, possible in a set read from a file,
    // counts only in `all`.
    for (std::size_t b = 0; b < kBandEnds.size(); ++b) {
      if (chars <= kBandEnds[b]) {
        score.bands[b].add(rank);
        break;
      }
    }
    // Ranks are zero-based inside and one-based in the file, so a clause found second is written
    // with rank 2.
    if (rank != 0 && misses != nullptr) {
      *misses << clause.keys << '\t' << clause.text << '\t' << (shown.empty() ? "" : shown[0]) << '\t' << rank + 1
              << '\n';
    }
  }
  return score;
}

// Uses the same ranking as score_set, but on the built-in sentences with their own keys. The
// summary must stay the last line, since run_loso takes only that one.
std::vector<std::string> everyday_lines(const EngineHandle& handle) {
  std::vector<std::string> lines;
  std::vector<std::string> shown;
  std::size_t first = 0, top3 = 0;
  for (const testdata::TypedText& typed : testdata::kEverydayChinese) {
    const std::size_t rank = rank_of(handle, typed.keys, typed.text, shown);
    first += rank == 0;
    top3 += rank < 3;
    if (rank != 0) {
      lines.push_back(
          fmt::format("  everyday miss: {} -> {} (rank {})", typed.keys, shown.empty() ? "" : shown[0], rank + 1));
    }
  }
  lines.push_back(fmt::format("everyday       {:>6} sentences first {}  in the first three {}",
                              testdata::kEverydayChinese.size(), first, top3));
  return lines;
}

}  // namespace tavn::zheval
