// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/engine_load.h"

#include <system_error>

#include "ime_core/aux_cache/aux_cache.h"
#include "ime_core/base/worker_scope.h"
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

// Waits for a step made on a worker and installs what it made; nothing when it was never started.
template <typename Prepared, typename Install, typename Load>
Result<void> install_when_made(WorkerScope<Prepared>& worker, Install install, const std::shared_ptr<Engine>& engine,
                               Load& load) {
  if (worker.size() == 0) return {};
  auto prepared = worker.join_all();
  if (!prepared) return fail(prepared.error());
  auto installed = install(engine, std::move(prepared->front()));
  if (!installed) return fail(installed.error());
  load = *installed;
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

  // The s2t tables, the reading index and the segmentation model depend on nothing the steps
  // before theirs make, so they are made beside those steps (reading only the lexicon and the
  // syllable inventory) and installed in their place, failures included. Their workers hold no
  // reference to the engine, which stays writable by the steps.
  WorkerScope<PreparedReadings> reading_worker;
  if (engine->chinese) {
    reading_worker.spawn("reading index", [&lexicon = engine->lexicon, &inventory = *engine->chinese->inventory,
                                           table = file("_reading.tsv"), cache = file(kReadingAuxSuffix)] {
      return prepare_lattice_word_index(lexicon, inventory, table, cache);
    });
  }
  WorkerScope<PreparedS2t> s2t_worker;
  if (engine->chinese) {
    s2t_worker.spawn("s2t", [&language, table = file("_s2t.tsv"), cache = file(kS2tAuxSuffix)] {
      return Result<PreparedS2t>(prepare_s2t(language, table, cache));
    });
  }
  WorkerScope<PreparedSegmentation> segmentation_worker;
  if (needs_segmentation(*engine)) {
    segmentation_worker.spawn("segmentation", [&lexicon = engine->lexicon, table = file("_segmentation.tsv"),
                                               cache = file(kSegmentationAuxSuffix)] {
      return prepare_segmentation(lexicon, table, cache);
    });
  }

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
  if (auto done = install_when_made(s2t_worker, install_s2t, engine, s2t); !done) return done;
  // The reading table is optional: without it every spelling of a word weighs the same.
  if (auto done = install_when_made(reading_worker, install_lattice_word_index, engine, reading); !done) return done;
  if (auto done = install_when_made(segmentation_worker, install_segmentation, engine, segmentation); !done) {
    return done;
  }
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
      // Each cache is laid out and made durable on its own; the engine is only read meanwhile.
      const Engine& e = *engine;
      const auto cache = [&](std::string_view suffix) { return directory / (e.lexicon.language + std::string(suffix)); };
      WorkerScope<void> writers;
      const auto write = [&writers](std::string name, auto writer) {
        writers.spawn(std::move(name), [writer] {
          writer();
          return Result<void>{};
        });
      };
      if (!translit_loaded) write("translit cache", [&] { write_translit_aux(e, directory); });
      if (!core_loaded) write("core cache", [&] { write_core_aux(e, directory); });
      if (reading.read && !reading.mapped) {
        write("reading cache",
              [&] { write_reading_aux(cache(kReadingAuxSuffix), reading.fingerprint, e.chinese->readings); });
      }
      if (segmentation.read && !segmentation.mapped && e.segmentation) {
        write("segmentation cache", [&] {
          write_segmentation_aux(cache(kSegmentationAuxSuffix), segmentation.fingerprint, *e.segmentation,
                                 e.prediction_order);
        });
      }
      if (s2t.read && !s2t.mapped && e.chinese && e.chinese->s2t) {
        write("s2t cache", [&] { write_s2t_aux(cache(kS2tAuxSuffix), s2t.fingerprint, *e.chinese->s2t); });
      }
      // A cache that was not written is only an optimisation lost.
      (void)writers.join_all();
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
