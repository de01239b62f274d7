// SPDX-License-Identifier: Apache-2.0
// tavn-zh-eval: measures how often the installed Chinese pack turns a clause's full pinyin into the
// clause itself.
//
//   tavn-zh-eval make-set TEXT OUT [--max N]      clauses of held-out text with their pinyin
//   tavn-zh-eval score SET [--misses FILE]         top-1 and top-5 over a set, and the everyday sentences
//   tavn-zh-eval loso WORK [--max N] [--misses DIR]
//                                                  each corpus source scored on the pack built without it
//
// A clause is a run of Chinese characters; its pinyin is the best reading of each word the pack's
// segmentation cuts it into, typed without apostrophes. Making the set once and scoring several
// packs on it keeps the keys the same for every pack compared. loso reads WORK/zh_sources.tsv,
// takes each source's set from WORK/zh_eval/<id>.txt (the clauses of lowest hash, so that text
// added to other sources leaves it alone), scores a train source on its fold pack WORK/loso/<id>
// (tools/zh-loso builds them) and a held-out source on the full pack.
#include <fmt/core.h>

#include <charconv>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "default_packs/default_packs.h"
#include "default_packs/zh_eval_loso.h"
#include "default_packs/zh_eval_score.h"

namespace {

using namespace tavn;
using namespace tavn::zheval;

int usage() {
  fmt::print(stderr,
             "usage: tavn-zh-eval make-set TEXT OUT [--max N]\n"
             "       tavn-zh-eval score SET [--misses FILE]\n"
             "       tavn-zh-eval loso WORK [--max N] [--misses DIR]\n");
  return 2;
}

int make_set(const Engine& engine, const char* text_path, const char* out_path, std::size_t max_clauses) {
  std::ifstream in(text_path, std::ios::binary);
  if (!in) {
    fmt::print(stderr, "cannot read {}\n", text_path);
    return 1;
  }
  const std::vector<SetClause> clauses = text_clauses(engine, in);
  const std::vector<SetClause> set = spread_clauses(clauses, max_clauses);
  if (!write_set(set, out_path)) {
    fmt::print(stderr, "cannot write {}\n", out_path);
    return 1;
  }
  fmt::print("{} clauses of {} written to {}\n", set.size(), clauses.size(), out_path);
  return 0;
}

int score(const EngineHandle& handle, const char* set_path, const char* misses_path) {
  std::ifstream in(set_path, std::ios::binary);
  if (!in) {
    fmt::print(stderr, "cannot read {}\n", set_path);
    return 1;
  }
  std::ofstream misses;
  if (misses_path != nullptr) misses.open(misses_path, std::ios::binary | std::ios::trunc);
  const SetScore result = score_set(handle, read_set(in), misses.is_open() ? &misses : nullptr);
  fmt::print("{}\n", result.all.line("held-out"));
  std::size_t low = kMinClauseChars;
  for (std::size_t b = 0; b < kBandEnds.size(); ++b) {
    fmt::print("{}\n", result.bands[b].line(fmt::format("  {}-{} chars", low, kBandEnds[b])));
    low = kBandEnds[b] + 1;
  }
  for (const std::string& line : everyday_lines(handle)) fmt::print("{}\n", line);
  return 0;
}

bool parse_count(std::string_view value, std::size_t& count) {
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
  return ec == std::errc() && end == value.data() + value.size() && count != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string_view command = argv[1];
  if (command != "make-set" && command != "score" && command != "loso") return usage();
  if (command == "make-set" && argc < 4) return usage();
  std::size_t max_clauses = command == "loso" ? 1000 : 3000;
  const char* misses = nullptr;
  for (int i = command == "make-set" ? 4 : 3; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--max" && i + 1 < argc && command != "score") {
      if (!parse_count(argv[++i], max_clauses)) return usage();
    } else if (arg == "--misses" && i + 1 < argc && command != "make-set") {
      misses = argv[++i];
    } else {
      return usage();
    }
  }

  if (command == "loso") {
    LosoOptions options;
    options.work = argv[2];
    options.full = default_pack_dirs();
    options.max_clauses = max_clauses;
    if (misses != nullptr) options.misses_dir = misses;
    return run_loso(options, std::cout);
  }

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
