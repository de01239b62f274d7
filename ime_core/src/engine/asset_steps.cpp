// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/asset_steps.h"

#include <algorithm>
#include <set>

#include "ime_core/engine/asset_lines.h"
#include "ime_core/engine/prediction_order.h"
#include "ime_core/engine/tibetan_abbrev.h"

namespace tavn {
namespace {

// Runs read(engine, text) on the file's text when it is present.
template <class Read>
Result<void> with_asset_text(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path, Read&& read) {
  // Failing to get a writable engine is the only error returned here. A file that gives no text
  // counts as success and read is not called, which makes these assets optional.
  auto writable = engine_for_writing(engine);
  if (!writable) return fail(writable.error());
  if (const auto text = read_asset_text(path)) read(**writable, *text);
  return {};
}

}  // namespace

Result<void> load_suffix_raw(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path, [](Engine& e, std::string_view text) {
    read_suffix_raw(e.lexicon, text, e.assets.suffix_raw_values);
  });
}

// Adds to the block tables already held, so several lists can be loaded one after another.
Result<void> load_block_list(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path, [](Engine& e, std::string_view text) { read_block_list(text, e.assets.block); });
}

Result<void> load_keymap_alternatives(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path, [](Engine& e, std::string_view text) {
    read_keymap_alternatives(text, e.assets.keymap_alternatives);
  });
}

// Replaces the whole suffix table. The loaders for suffix chains and suffix codes look suffixes up
// in it, so this has to run before them.
Result<void> load_suffix_table(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path,
                         [](Engine& e, std::string_view text) { e.assets.suffix = read_suffix_table(text); });
}

// Depends on the info map filled by load_suffix_table; while that map is empty, no chain is
// stored.
Result<void> load_suffix_chains(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path, [](Engine& e, std::string_view text) {
    read_suffix_chains(text, e.assets.suffix.info, e.assets.suffix_chains);
  });
}

Result<void> load_merge_map(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path,
                         [](Engine& e, std::string_view text) { read_merge_map(text, e.assets.merge_map); });
}

Result<void> load_s2t_tables(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path, [](Engine& e, std::string_view text) {
    auto tables = read_s2t_tables(text);
    // A text without one usable pair yields no tables, and the engine keeps those it has. An
    // engine without Chinese data drops the parsed tables.
    if (tables && e.chinese) e.chinese->s2t = std::move(*tables);
  });
}

// Hands the table back instead of storing it in the engine. Null means another language or no
// text; a file that was read but has no usable rows gives an empty table, not null.
std::shared_ptr<const Gb2010Table> load_gb2010_table(const Engine& engine, const std::filesystem::path& path) {
  if (engine.lexicon.language != "mvf") return nullptr;
  const auto text = read_asset_text(path);
  if (!text) return nullptr;
  return std::make_shared<const Gb2010Table>(read_gb2010_rows(*text));
}

// A failure to read the model is returned to the caller, unlike in the text loaders. An engine
// without Chinese data, or with a lexicon version other than 5, succeeds unchanged.
Result<void> load_segmentation_asset(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  auto writable = engine_for_writing(engine);
  if (!writable) return fail(writable.error());
  Engine& e = **writable;
  if (!e.chinese || e.lexicon.version != 5) return {};
  auto model = read_segmentation_asset(e.lexicon, path);
  if (!model) return fail(model.error());
  e.segmentation = std::move(*model);
  // An order that is already present is kept; it is built here only when the engine has none.
  if (e.prediction_order.empty()) e.prediction_order = PackedArray(build_prediction_order(e.lexicon));
  return {};
}

Result<void> load_stem_bigram_asset(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path,
                         [](Engine& e, std::string_view text) { e.stem_bigram_table = build_stem_bigram_table(text); });
}

Result<void> load_num_bigram_asset(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path, [](Engine& e, std::string_view text) {
    e.number_bigrams = read_number_bigrams(e.lexicon, text);
  });
}

}  // namespace tavn

namespace tavn {
namespace {

// Phrases not yet filed under their root-letter key, merged into a Tibetan engine's phrase table.
void add_whitelist_to_phrase_table(Engine& e, const std::set<std::string>& phrases) {
  std::vector<std::pair<std::string, PhraseRecord>> collected;
  for (const std::string& phrase : phrases) {
    auto key = tibetan_root_key(phrase);
    // A phrase for which no root key can be found is left out of the table.
    if (!key) continue;
    const auto existing = phrase_records_for_key(e.phrase_table, *key);
    if (existing && std::any_of(existing->begin(), existing->end(),
                                [&](const PhraseRecordView& r) { return r.text == phrase; })) {
      continue;
    }
    collected.emplace_back(std::move(*key), PhraseRecord{std::make_shared<const std::string>(phrase), 1});
  }
  if (collected.empty()) return;
  // The set yields phrases in byte order and the sort is stable, so phrases that share a key stay
  // in that order.
  std::stable_sort(collected.begin(), collected.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  // Merges two lists in ascending key order, which relies on the old groups being sorted by key.
  // Old keys a and c with new keys b and c give a, b, c, where group c holds its old records first
  // and the new ones after them.
  std::vector<PhraseGroup> merged;
  std::vector<PhraseGroup> table = phrase_table_groups(e.phrase_table);
  auto old_group = table.begin();
  for (std::size_t i = 0; i < collected.size();) {
    // The reference stays valid while i moves on, because collected is not changed during the
    // merge.
    const std::string& key = collected[i].first;
    while (old_group != table.end() && old_group->key < key) merged.push_back(std::move(*old_group++));
    PhraseGroup group{key, {}};
    if (old_group != table.end() && old_group->key == key) group = std::move(*old_group++);
    // Fixed before anything is appended, so new records are compared with the old ones only. New
    // ones cannot repeat each other, since they come from a set.
    const std::size_t table_records = group.records.size();
    for (; i < collected.size() && collected[i].first == key; ++i) {
      const PhraseRecord& record = collected[i].second;
      const bool listed = std::any_of(group.records.begin(), group.records.begin() + table_records,
                                      [&](const PhraseRecord& r) { return *r.text == *record.text; });
      if (!listed) group.records.push_back(record);
    }
    merged.push_back(std::move(group));
  }
  while (old_group != table.end()) merged.push_back(std::move(*old_group++));
  // Flattening refuses only content beyond 32-bit offsets; the old table then stays.
  if (auto flat = flatten_phrase_table(merged)) e.phrase_table = std::move(*flat);
}

}  // namespace

Result<void> load_suffix_codes(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path, [](Engine& e, std::string_view text) {
    // Without suffixes or transliteration keys the text is ignored and the codes already held stay
    // in place.
    if (e.assets.suffix.info.empty() || e.translit_keys.size() == 0) return;
    std::vector<std::pair<std::string, std::string>> codes;
    asset_lines::for_each_line(text, [&](std::string_view line) {
      const auto split = asset_lines::split_first_tab(line);
      if (!split || !e.assets.suffix.info.contains(split->head)) return;
      // The columns are swapped: a line with suffix s and code k is stored as (k, s), so the sort
      // below orders by code first and by suffix within one code.
      codes.emplace_back(std::string(asset_lines::up_to_tab(split->rest)), std::string(split->head));
    });
    std::stable_sort(codes.begin(), codes.end());
    e.assets.suffix_codes = std::move(codes);
  });
}

Result<void> load_phrase_whitelist(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path, [](Engine& e, std::string_view text) {
    EngineAssetTables& tables = e.assets;
    // Both sets start from what is already stored, so a second whitelist extends the first, and
    // duplicates between them vanish.
    std::set<std::string> first_words(tables.whitelist_first_words.begin(), tables.whitelist_first_words.end());
    std::set<std::string> phrases(tables.whitelist_phrases.begin(), tables.whitelist_phrases.end());
    std::vector<std::string_view> words;
    asset_lines::for_each_line(text, [&](std::string_view line) {
      const std::string_view phrase = asset_lines::up_to_tab(line);
      if (phrase.empty()) return;
      words.clear();
      // Splits at every single space and keeps empty words: "a", two spaces and "b" give three
      // words, the middle one empty. At least one word is always pushed, so words.front() below is
      // valid.
      for (std::size_t start = 0;;) {
        const std::size_t space = phrase.find(' ', start);
        words.push_back(phrase.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
      }
      // The same words are joined in two ways: "a b" becomes a, 0x1F, b as the pair key, and a,
      // the engine's joiner, b as the phrase.
      std::string pair_key;
      std::string joined;
      for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) {
          pair_key.push_back('\x1f');
          joined.append(e.word_joiner);
        }
        pair_key.append(words[i]);
        joined.append(words[i]);
      }
      tables.whitelist_pair_keys.insert(std::move(pair_key));
      // The first word is empty when the phrase begins with a space.
      if (!words.front().empty()) first_words.emplace(words.front());
      phrases.insert(std::move(joined));
    });
    // This passes the phrases of earlier whitelists too; those already filed under their key are
    // skipped by the merge.
    if (e.lexicon.language == "bo" && !phrases.empty()) add_whitelist_to_phrase_table(e, phrases);
    // Copied from an ordered set, so the stored list is sorted and free of duplicates.
    tables.whitelist_first_words.assign(first_words.begin(), first_words.end());
    tables.whitelist_phrases = TextSet(phrases.begin(), phrases.end());
  });
}

}  // namespace tavn
