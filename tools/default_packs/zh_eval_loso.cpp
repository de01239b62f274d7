// SPDX-License-Identifier: Apache-2.0
#include "default_packs/zh_eval_loso.h"

#include <fmt/core.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>

#include "build_data/zh_corpus_sources.h"
#include "default_packs/default_packs.h"

namespace tavn::zheval {
namespace {

using builddata::ZhCorpusSource;
using builddata::ZhSourceRole;
namespace fs = std::filesystem;

// What the table says about one source: its score, or why there is none.
struct Row {
  // Points into the `sources` vector of run_loso, which therefore must not grow or be destroyed
  // while rows are in use.
  const ZhCorpusSource* source = nullptr;
  Tally tally;
  // Empty means the row counts as scored. Otherwise row_line prints this instead of the figures,
  // and run_loso returns 1.
  std::string error;
};

// Holds what all sources share and changes nothing of its own, so sources can be handled in any
// order. For a source, set_of comes first, and its set then goes to score or score_on_fold.
class LosoRun {
 public:
  LosoRun(const LosoOptions& options, const Engine& full_engine) : options_(options), full_engine_(full_engine) {}

  // The source's set from its measuring lines, written beside the folds; empty with `error` set
  // when the text cannot be read.
  std::vector<SetClause> set_of(const ZhCorpusSource& source, std::string& error) const {
    const fs::path text_path = builddata::zh_eval_file(options_.work, source.id);
    std::ifstream text(text_path, std::ios::binary);
    if (!text) {
      error = "cannot read " + text_path.string();
      return {};
    }
    // The full engine cuts and spells the clauses even for a source later scored on its fold, so
    // the keys do not depend on which pack is being measured.
    std::vector<SetClause> set = lowest_hash_clauses(text_clauses(full_engine_, text), options_.max_clauses);
    const fs::path set_path = options_.work / "loso" / "sets" / (source.id + ".tsv");
    fs::create_directories(set_path.parent_path());
    // The set is still returned here, but run_loso sees the error and does not score it.
    if (!write_set(set, set_path)) error = "cannot write " + set_path.string();
    return set;
  }

  // Ranks the set on whichever engine is given: the full pack for a held-out source, the fold for
  // a train source. Needs row.source set, because the misses file is named after its id.
  void score(const EngineHandle& handle, const std::vector<SetClause>& set, Row& row) const {
    std::ofstream misses;
    if (options_.misses_dir) {
      fs::create_directories(*options_.misses_dir);
      const fs::path path = *options_.misses_dir / (row.source->id + ".tsv");
      misses.open(path, std::ios::binary | std::ios::trunc);
      // Scoring goes on without a misses file, but the error keeps the row's figures out of the
      // table and the mean.
      if (!misses) row.error = "cannot write " + path.string();
    }
    row.tally = score_set(handle, set, misses.is_open() ? &misses : nullptr).all;
  }

  // Scores the source on its fold pack, loaded into a private data folder and released after.
  void score_on_fold(const std::vector<SetClause>& set, Row& row) const {
    const PackDirs dirs = fold_pack_dirs(options_.work, row.source->id);
    // Checked before loading so that the row can name the path and the tool that builds the pack.
    if (!fs::is_regular_file(dirs.shipped_pack("zh"))) {
      row.error = "no fold pack " + dirs.shipped_pack("zh").string() + " (tools/zh-loso builds it)";
      return;
    }
    // A fold rebuilt since the last run must not meet the earlier installation.
    std::error_code ignored;
    // The error_code overload does not throw, and a folder that does not exist is no error, so a
    // first run passes straight through.
    fs::remove_all(dirs.installed_root, ignored);
    StderrLogSink log;
    auto loaded = load_installed_language(dirs, "zh", log);
    if (!loaded) {
      row.error = "cannot load the fold pack: " + loaded.error();
    } else {
      score(loaded->handle, set, row);
    }
    fs::remove_all(dirs.installed_root, ignored);
  }

 private:
  // Both are references, so the options and the full engine must outlive the run.
  const LosoOptions& options_;
  const Engine& full_engine_;
};

std::string row_line(const Row& row) {
  if (!row.error.empty()) return fmt::format("{:<14} ERROR: {}", row.source->id, row.error);
  std::string line = row.tally.line(row.source->id);
  if (row.source->role == ZhSourceRole::HeldOut) line += "  (held out)";
  return line;
}

}  // namespace

// Multiplication wraps modulo 2^64, which unsigned arithmetic defines. Each char goes through
// unsigned char first: where char is signed, a UTF-8 byte such as 0xE4 would otherwise be
// sign-extended and alter the upper bits, giving another hash on another platform.
std::uint64_t clause_hash(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::vector<SetClause> lowest_hash_clauses(std::vector<SetClause> clauses, std::size_t max) {
  // The text breaks ties between equal hashes. That makes the order independent of the input order
  // and puts equal texts side by side, which std::unique needs to drop every duplicate.
  const auto key = [](const SetClause& c) { return std::make_tuple(clause_hash(c.text), std::string_view(c.text)); };
  std::sort(clauses.begin(), clauses.end(), [&](const SetClause& a, const SetClause& b) { return key(a) < key(b); });
  clauses.erase(std::unique(clauses.begin(), clauses.end(),
                            [](const SetClause& a, const SetClause& b) { return a.text == b.text; }),
                clauses.end());
  // Cut only after duplicates are gone, so repeated clauses do not use up places. With fewer than
  // `max` clauses, all are kept.
  if (clauses.size() > max) clauses.resize(max);
  return clauses;
}

// For id "a" the pack is looked up under WORK/loso/a and installed into WORK/loso/a/data. Since
// the data folder is a separate subfolder, score_on_fold can delete it and leave the fold pack in
// place.
PackDirs fold_pack_dirs(const fs::path& work, std::string_view id) {
  const fs::path fold = work / "loso" / std::string(id);
  return PackDirs{fold, fold / "data"};
}

int run_loso(const LosoOptions& options, std::ostream& out) {
  std::vector<ZhCorpusSource> sources;
  try {
    sources = builddata::read_zh_sources(builddata::zh_sources_file(options.work));
  } catch (const std::exception& e) {
    out << e.what() << '\n';
    return 1;
  }
  StderrLogSink log;
  // Stays loaded to the end: `engine`, the held-out rows and the everyday summary all use it.
  auto full = load_installed_language(options.full, "zh", log);
  if (!full) {
    out << "cannot load the full Chinese pack: " << full.error() << '\n';
    return 1;
  }
  const Engine& engine = *full->handle.engine;
  // clause_keys dereferences both parts without checking, so this test must come before any set is
  // made.
  if (!engine.segmentation || !engine.chinese) {
    out << "the full Chinese pack has no segmentation or readings\n";
    return 1;
  }

  const LosoRun run(options, engine);
  std::vector<Row> trained, held_out;
  for (const ZhCorpusSource& source : sources) {
    Row row;
    row.source = &source;
    const std::vector<SetClause> set = run.set_of(source, row.error);
    // A source whose set failed still gets a row, so the table shows it as ERROR rather than
    // leaving it out.
    if (row.error.empty()) {
      if (source.role == ZhSourceRole::Train) {
        run.score_on_fold(set, row);
      } else {
        run.score(full->handle, set, row);
      }
    }
    (source.role == ZhSourceRole::Train ? trained : held_out).push_back(std::move(row));
  }

  std::vector<std::string> table;
  double first_sum = 0.0, top5_sum = 0.0;
  std::size_t scored = 0;
  int status = 0;
  for (const Row& row : trained) {
    table.push_back(row_line(row));
    if (!row.error.empty()) {
      // One failed source does not stop the others; it only changes the exit status.
      status = 1;
    } else if (row.tally.clauses > 0) {
      // Percentages are summed, not clause counts: 80% over 1000 clauses and 60% over 10 average
      // to 70.0%. A source with no clauses has no meaningful percentage and is left out of the
      // divisor as well.
      first_sum += row.tally.first_percent();
      top5_sum += row.tally.top5_percent();
      ++scored;
    }
  }
  // With nothing scored, dividing by 1 prints 0.0% instead of the NaN that 0/0 would give.
  const double n = scored == 0 ? 1.0 : static_cast<double>(scored);
  table.push_back(fmt::format("mean over {} sources  top-1 {:.1f}%  top-5 {:.1f}%", scored, first_sum / n, top5_sum / n));
  for (const Row& row : held_out) {
    table.push_back(row_line(row));
    if (!row.error.empty()) status = 1;
  }
  // everyday_lines puts its summary last, after any misses, so back() picks the summary alone and
  // always exists.
  table.push_back(everyday_lines(full->handle).back());

  const fs::path table_path = options.work / "loso" / "table.txt";
  fs::create_directories(table_path.parent_path());
  std::ofstream file(table_path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : table) {
    out << line << '\n';
    file << line << '\n';
  }
  // A failed open also leaves the stream in a failed state, so this one test covers it; the table
  // has already been printed to `out` by then.
  if (!file) {
    out << "cannot write " << table_path.string() << '\n';
    status = 1;
  }
  return status;
}

}  // namespace tavn::zheval
