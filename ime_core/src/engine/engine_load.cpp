#include "ime_core/engine/engine_load.h"

#include <system_error>

#include "ime_core/aux_cache/aux_cache.h"
#include "ime_core/core_aux/translit_cache_steps.h"
#include "ime_core/core_aux/core_cache.h"
#include "ime_core/core_aux/reading_cache.h"
#include "ime_core/core_aux/s2t_cache.h"
#include "ime_core/core_aux/segmentation_cache.h"
#include "ime_core/engine/asset_steps.h"
#include "ime_core/engine/index_build.h"
#include "ime_core/engine/phrase_code.h"
#include "ime_core/engine/lattice_word_index.h"
#include "ime_core/engine/s2t_load.h"
#include "ime_core/engine/segmentation_load.h"

namespace tavn {
namespace {

bool is_translit_required(std::string_view language) { return language == "zh" || language == "mvf"; }

Result<void> install_core_indexes(const std::shared_ptr<Engine>& engine, const std::filesystem::path* core_path,
                                  bool& core_loaded) {
  auto writable = engine_for_writing(engine);
  if (!writable) return fail(writable.error());
  Engine& e = **writable;
  if (core_path) {
    if (auto mapped = map_core_aux(*core_path, e.lexicon)) {
      e.core = std::move(mapped->core);
      e.phrase_table = std::move(mapped->phrase_table);
      e.stem_bigram_table = std::move(mapped->stem_bigram_table);
      core_loaded = true;
      return {};
    }
  }
  auto built = build_engine_indexes(e);
  if (!built) return fail(built.error());
  e.core = std::move(built->core);
  e.phrase_table = std::move(built->phrase_table);
  return {};
}

// Steps 5 to 7 over the asset files; `gb2010` receives the table to install once all succeeded.
Result<void> load_asset_files(const std::shared_ptr<Engine>& engine, const std::filesystem::path& directory,
                              bool core_loaded, bool& translit_loaded, ReadingTableLoad& reading,
                              SegmentationTableLoad& segmentation, S2tTableLoad& s2t,
                              std::shared_ptr<const Gb2010Table>& gb2010) {
  const std::string language = engine->lexicon.language;
  const auto file = [&](std::string_view suffix) { return directory / (language + std::string(suffix)); };
  const auto run = [&](AssetStep step, std::string_view suffix) { return step(engine, file(suffix)); };

  for (const auto& [step, suffix] : {std::pair<AssetStep, std::string_view>{load_suffix_raw, "_suffix_raw.tsv"},
                                     {load_block_list, "_block.tsv"},
                                     {load_keymap_alternatives, "_keymap.tsv"},
                                     {load_suffix_table, "_suffix_table.tsv"}}) {
    if (auto done = run(step, suffix); !done) return done;
  }
  auto translit = load_translit_aux(engine, directory);
  if (!translit) return fail(translit.error());
  translit_loaded = *translit;
  if (!translit_loaded) {
    const auto aux_path = file(kTranslitAuxSuffix);
    std::error_code ignored;
    const auto entry = std::filesystem::status(aux_path, ignored).type();
    const bool entry_exists = entry != std::filesystem::file_type::not_found && entry != std::filesystem::file_type::none;
    if (is_translit_required(language) && entry_exists) {
      return fail("required transliteration aux is missing, invalid or has an unsupported format: " + aux_path.string());
    }
    const auto source = file("_translit.tsv");
    auto built = build_translit_indexes(engine, source);
    if (!built) return fail(built.error());
    if (!*built && is_translit_required(language)) {
      return fail("explicit transliteration source is missing or unreadable: " + source.string());
    }
    if (auto done = build_lexicon_tables(engine, file("_phrase_code.tsv")); !done) return done;
  }
  for (const auto& [step, suffix] : {std::pair<AssetStep, std::string_view>{load_suffix_codes, "_suffix_code.tsv"},
                                     {load_suffix_chains, "_suffix_chain.tsv"},
                                     {load_phrase_whitelist, "_phrase_wl.tsv"},
                                     {load_merge_map, "_merge.tsv"}}) {
    if (auto done = run(step, suffix); !done) return done;
  }
  gb2010 = load_gb2010_table(*engine, file("_gb2010.tsv"));
  auto s2t_read = load_s2t_with_cache(engine, file("_s2t.tsv"), file(kS2tAuxSuffix));
  if (!s2t_read) return fail(s2t_read.error());
  s2t = *s2t_read;
  // The reading table is optional: without it every spelling of a word weighs the same.
  auto read = load_lattice_word_index(engine, file("_reading.tsv"), file(kReadingAuxSuffix));
  if (!read) return fail(read.error());
  reading = *read;
  auto segmented = load_segmentation_with_cache(engine, file("_segmentation.tsv"), file(kSegmentationAuxSuffix));
  if (!segmented) return fail(segmented.error());
  segmentation = *segmented;
  if (!core_loaded) {
    if (auto done = run(load_stem_bigram_asset, "_stem_bigram.tsv"); !done) return done;
  }
  return run(load_num_bigram_asset, "_num_bigram.tsv");
}

}  // namespace

Result<EngineHandle> load_engine_assets(const std::filesystem::path& lexicon_path, EngineLoadOptions options) {
  auto lexicon = open_imlx(lexicon_path, options.verify_lexicon);
  if (!lexicon) return fail(describe_lexicon_error(lexicon.error()));
  // Word probabilities divide by the corpus total; without one every query score is undefined.
  if (lexicon->total_count == 0) return fail("lexicon corpus total is 0: " + lexicon_path.string());
  std::shared_ptr<Engine> engine = make_engine(std::move(*lexicon));

  // Without a directory or a language no asset file is read: the engine is the lexicon's alone.
  const bool assets_known = lexicon_path.has_filename() && !engine->lexicon.language.empty();
  const std::filesystem::path directory = lexicon_path.parent_path();
  const std::filesystem::path core_path = directory / (engine->lexicon.language + std::string(kCoreAuxSuffix));

  bool core_loaded = false;
  if (auto done = install_core_indexes(engine, assets_known ? &core_path : nullptr, core_loaded); !done) {
    return fail(done.error());
  }
  bool translit_loaded = false;
  ReadingTableLoad reading;
  SegmentationTableLoad segmentation;
  S2tTableLoad s2t;
  std::shared_ptr<const Gb2010Table> gb2010;
  if (assets_known) {
    if (auto done =
            load_asset_files(engine, directory, core_loaded, translit_loaded, reading, segmentation, s2t, gb2010);
        !done) {
      return fail(done.error());
    }
    if (options.write_caches) {
      if (!translit_loaded) write_translit_aux(*engine, directory);
      if (!core_loaded) write_core_aux(*engine, directory);
      if (reading.read && !reading.mapped) {
        write_reading_aux(directory / (engine->lexicon.language + std::string(kReadingAuxSuffix)), reading.fingerprint,
                          engine->chinese->readings);
      }
      if (segmentation.read && !segmentation.mapped && engine->segmentation) {
        write_segmentation_aux(directory / (engine->lexicon.language + std::string(kSegmentationAuxSuffix)),
                               segmentation.fingerprint, *engine->segmentation, engine->prediction_order);
      }
      if (s2t.read && !s2t.mapped && engine->chinese && engine->chinese->s2t) {
        write_s2t_aux(directory / (engine->lexicon.language + std::string(kS2tAuxSuffix)), s2t.fingerprint,
                      *engine->chinese->s2t);
      }
    }
  }

  auto writable = engine_for_writing(engine);
  if (!writable) return fail(writable.error());
  if ((*writable)->chinese) (*writable)->chinese->source_identity = (*writable)->lexicon.source_identity;
  // Only a load that succeeded replaces the process's GB2010 table.
  if (gb2010) gb2010_table_slot().install(std::move(gb2010));
  return make_engine_handle(std::move(engine));
}

}  // namespace tavn
