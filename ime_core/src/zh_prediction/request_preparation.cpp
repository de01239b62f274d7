// SPDX-License-Identifier: Apache-2.0
#include "request_steps.h"

#include <cmath>
#include <new>
#include <utility>

#include "ime_core/engine/char_map.h"
#include "ime_core/zh_prediction/static_index.h"
#include "request_vocabulary.h"

namespace tavn {
namespace {

// Checks an engine view and the host's text and assembles from them the source a search reads. The
// cheap tests of the engine and the text length come first, then the optional conversion, then the
// static index, the blocked ids and the external words, and the source is built last from those
// results. A failing step returns its error at once, so the caller gets a complete request or a
// status.
bool is_chinese_v5(const LexiconFile& lexicon) { return lexicon.language == "zh" && lexicon.version == 5; }

// The engine's conversion tables when flags ask for conversion; without tables nothing converts.
const S2tTables* conversion_tables(const Engine& engine, std::uint8_t flags) {
  // The flags are compared as a whole: 3 converts nothing, although its lowest bit is set. The
  // pointer returned refers to the engine's own tables, so the engine must outlive its use.
  if (flags != 1 || !engine.chinese || !engine.chinese->s2t) return nullptr;
  return &*engine.chinese->s2t;
}

// Zero and negative values pass; recent_cache_takes_part later reads them as a cache left out.
bool is_valid_recent_gamma(double gamma) { return std::isfinite(gamma) && gamma <= 1.0; }

}  // namespace

PredictionResult<PreparedRequest> prepare_prediction_request(const EngineView& view,
                                                             const PredictionContext& context, std::uint8_t flags,
                                                             const CancelFlag* cancel) try {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  const Engine& engine = *view.engine;
  if (!is_chinese_v5(engine.lexicon)) return std::unexpected(chinese_engine_required());
  // Text from the host that is too long is refused, not cut; only converted text is shortened
  // below.
  if (utf16_length_of_utf8(context.text) > kPredictionContextUtf16Units) {
    return std::unexpected(host_exceeds_utf16_limit());
  }

  PreparedRequest prepared;
  prepared.conversion = conversion_tables(engine, flags);
  if (prepared.conversion != nullptr) {
    // The converted text may be longer in UTF-16 units, so it is cut again.
    auto converted = host_text_tail_from_utf8(map_text_chars(prepared.conversion->t2s_chars, context.text),
                                              context.document_start);
    if (!converted) return std::unexpected(std::move(converted.error()));
    prepared.context = std::move(*converted);
  } else {
    prepared.context = context;
  }

  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  auto index = static_index_for(engine, cancel);
  if (!index) return std::unexpected(std::move(index.error()));
  // A lookup that succeeds can still hold no index, which is a failure of its own here.
  if (!*index) return prediction_fail("missing_static_index");

  auto blocked = blocked_static_word_ids(view, cancel);
  if (!blocked) return std::unexpected(std::move(blocked.error()));
  // Must come before collect_external_words, which compares gamma with 0: a NaN would quietly
  // leave the cache out and an infinity would let it in.
  if (!is_valid_recent_gamma(view.recent_gamma)) return prediction_fail("invalid_recent_gamma");
  auto external_words = collect_external_words(view, cancel);
  if (!external_words) return std::unexpected(std::move(external_words.error()));

  // The source lives on the heap, so pointers into it, such as shared_rows, stay good when the
  // prepared request is moved to the caller.
  prepared.source = std::make_unique<PredictionSource>(view, std::move(*index));
  // The engine's own index, published in its cell: its row table belongs to this engine.
  prepared.source->shared_rows = &prepared.source->static_index->observed_rows;
  prepared.source->index_read_every_word = true;
  prepared.source->blocked_word_ids = std::move(*blocked);
  if (auto filled = fill_external_vocabulary(*prepared.source, *external_words, cancel); !filled) {
    return std::unexpected(std::move(filled.error()));
  }
  return prepared;
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

}  // namespace tavn
