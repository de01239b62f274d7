// SPDX-License-Identifier: Apache-2.0
// The readers of a language's asset text files. Each text is read by its own reader, then all of
// them together by the engine load's steps, in the load's order, from a folder holding the texts
// under their file names; the steps also reach the readers that need the engine (transliteration,
// phrase codes, suffix codes, the phrase whitelist, readings). The tables they make are then read
// through.
//
// Input: the lexicon's bytes, then up to kMaxTexts parts after kPartSeparator, each a byte naming
// the file (by its index in kAssetTextMembers) followed by the file's text.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/core_aux/bigram_assets.h"
#include "ime_core/engine/asset_tables.h"
#include "ime_core/engine/asset_steps.h"
#include "ime_core/engine/index_build.h"
#include "ime_core/engine/lattice_word_index.h"
#include "ime_core/engine/phrase_code.h"
#include "ime_core/engine/s2t_load.h"
#include "ime_core/engine/segmentation_load.h"
#include "ime_core/gb2010/gb2010.h"
#include "ime_core/zh_segmentation/segmentation.h"
#include "support/engine_tables.h"
#include "support/fuzz_input.h"
#include "support/lexicon_parts.h"

namespace {

using namespace tavn::fuzz;

constexpr std::size_t kMemberCount = std::size(kAssetTextMembers);
constexpr std::size_t kMaxTexts = 20;

struct Text {
  std::string_view member;
  std::string_view text;
};

// Mongolian, Chinese and Latin runs for the conversions and lookups.
constexpr std::string_view kSamples[] = {
    "\xE1\xA0\xAE\xE1\xA0\xA3\xE1\xA0\xA9\xE1\xA0\xAD\xE1\xA0\xA3\xE1\xA0\xAF \xE1\xA0\xAA\xE1\xA0\xA0",
    "\xE4\xB8\xAD\xE5\x9B\xBD\xE4\xBA\xBA\xE5\xAD\xA6\xE7\x94\x9F", "abc 12", ""};

// Reads one text by its own reader, as the load does after checking that it is UTF-8.
void read_alone(const tavn::LexiconFile& lexicon, const Text& part, tavn::SuffixTables& suffix) {
  const std::string_view member = part.member;
  const std::string_view text = part.text;
  if (member == "_suffix_raw.tsv") {
    std::unordered_map<std::uint32_t, std::uint32_t> values;
    tavn::read_suffix_raw(lexicon, text, values);
    for (const auto& [id, value] : values) check(id < lexicon.word_count);
  } else if (member == "_block.tsv") {
    tavn::BlockTables tables;
    tavn::read_block_list(text, tables);
  } else if (member == "_keymap.tsv") {
    tavn::KeymapAlternatives alternatives;
    tavn::read_keymap_alternatives(text, alternatives);
  } else if (member == "_suffix_table.tsv") {
    suffix = tavn::read_suffix_table(text);
    check(suffix.total >= 1);
    for (const tavn::SuffixEntry& entry : suffix.entries) check(suffix.info.contains(entry.text));
  } else if (member == "_suffix_chain.tsv") {
    tavn::SuffixChains chains;
    tavn::read_suffix_chains(text, suffix.info, chains);
  } else if (member == "_merge.tsv") {
    tavn::TextMap<std::string> merges;
    tavn::read_merge_map(text, merges);
  } else if (member == "_gb2010.tsv") {
    const tavn::Gb2010Table table = tavn::read_gb2010_rows(text);
    for (std::string_view sample : kSamples) {
      (void)tavn::gb2010_convert(table, sample, false);
      (void)tavn::gb2010_convert(table, sample, true);
    }
    for (const auto& [word, replacement] : table.words) (void)tavn::gb2010_convert(table, word, false);
  } else if (member == "_s2t.tsv") {
    if (const auto tables = tavn::read_s2t_tables(text)) read_s2t(*tables);
  } else if (member == "_segmentation.tsv") {
    if (auto model = tavn::parse_segmentation_asset(lexicon, text, "fuzz_segmentation.tsv")) {
      read_segmentation(**model, lexicon);
    }
  } else if (member == "_stem_bigram.tsv") {
    read_stem_table(tavn::build_stem_bigram_table(text));
  } else if (member == "_num_bigram.tsv") {
    const tavn::NumberBigrams bigrams = tavn::read_number_bigrams(lexicon, text);
    check(bigrams.total >= 1);
  }
}

void read_engine(const tavn::Engine& engine) {
  read_key_id_table(engine.core.prefix_idx);
  read_translit(engine);
  read_stem_table(engine.stem_bigram_table);
  if (engine.chinese) {
    read_readings(engine.chinese->readings);
    if (engine.chinese->s2t) read_s2t(*engine.chinese->s2t);
  }
  if (engine.segmentation) read_segmentation(*engine.segmentation, engine.lexicon);
  for (const auto& [code, suffix] : engine.assets.suffix_codes) check(engine.assets.suffix.info.contains(suffix));
}

// The steps of load_engine_assets over the folder, each run whatever the others answered; the
// caches are never there, so every table is read from its text.
void load_steps(tavn::LexiconFile lexicon, const std::filesystem::path& folder) {
  const auto engine = engine_sharing_inventory(std::move(lexicon));
  const auto file = [&](std::string_view suffix) { return folder / (engine->lexicon.language + std::string(suffix)); };
  const auto absent = folder / "absent.aux";
  // A lexicon damaged past what opening checks fails here, and the load with it.
  auto indexes = tavn::build_engine_indexes(*engine);
  if (!indexes) return;
  engine->core = std::move(indexes->core);
  engine->phrase_table = std::move(indexes->phrase_table);
  using Step = std::pair<tavn::AssetStep, std::string_view>;
  for (const auto& [step, suffix] : {Step{tavn::load_suffix_raw, "_suffix_raw.tsv"},
                                     Step{tavn::load_block_list, "_block.tsv"},
                                     Step{tavn::load_keymap_alternatives, "_keymap.tsv"},
                                     Step{tavn::load_suffix_table, "_suffix_table.tsv"}}) {
    check(step(engine, file(suffix)).has_value());
  }
  (void)tavn::build_translit_indexes(engine, file("_translit.tsv"));
  (void)tavn::build_lexicon_tables(engine, file("_phrase_code.tsv"));
  for (const auto& [step, suffix] : {Step{tavn::load_suffix_codes, "_suffix_code.tsv"},
                                     Step{tavn::load_suffix_chains, "_suffix_chain.tsv"},
                                     Step{tavn::load_phrase_whitelist, "_phrase_wl.tsv"},
                                     Step{tavn::load_merge_map, "_merge.tsv"}}) {
    check(step(engine, file(suffix)).has_value());
  }
  if (const auto gb2010 = tavn::load_gb2010_table(*engine, file("_gb2010.tsv"))) {
    for (std::string_view sample : kSamples) (void)tavn::gb2010_convert(*gb2010, sample, true);
  }
  (void)tavn::load_s2t_with_cache(engine, file("_s2t.tsv"), absent);
  (void)tavn::load_lattice_word_index(engine, file("_reading.tsv"), absent);
  if (tavn::needs_segmentation(*engine)) {
    (void)tavn::load_segmentation_with_cache(engine, file("_segmentation.tsv"), absent);
  }
  check(tavn::load_stem_bigram_asset(engine, file("_stem_bigram.tsv")).has_value());
  check(tavn::load_num_bigram_asset(engine, file("_num_bigram.tsv")).has_value());
  read_engine(*engine);
}

// A header language that names files inside the folder: lower-case letters and underscores.
bool is_plain_language(std::string_view language) {
  if (language.empty()) return false;
  for (char c : language) {
    if (!((c >= 'a' && c <= 'z') || c == '_')) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ScratchDir scratch;
  const auto parts = split_input(as_text(data, size), kPartSeparator, kMaxTexts + 1);
  auto lexicon = tavn::open_imlx(scratch.write("lexicon.imlx", tavn::as_bytes(parts[0])), false);
  if (!lexicon) return 0;

  std::vector<Text> texts;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].empty()) continue;
    const auto member = kAssetTextMembers[static_cast<std::uint8_t>(parts[i][0]) % kMemberCount];
    texts.push_back({member, parts[i].substr(1)});
  }
  tavn::SuffixTables suffix;
  for (const Text& part : texts) {
    if (tavn::is_valid_utf8(part.text)) read_alone(*lexicon, part, suffix);
  }

  // The load's steps, with the texts (UTF-8 or not) under their names.
  const std::string language = lexicon->language;
  if (!is_plain_language(language)) return 0;
  for (const Text& part : texts) {
    std::ofstream out(scratch.path() / (language + std::string(part.member)), std::ios::binary);
    out.write(part.text.data(), static_cast<std::streamsize>(part.text.size()));
  }
  load_steps(std::move(*lexicon), scratch.path());
  return 0;
}
