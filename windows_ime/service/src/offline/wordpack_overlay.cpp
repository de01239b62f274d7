// SPDX-License-Identifier: Apache-2.0
#include "offline/wordpack_overlay.h"

#include <optional>
#include <string>

#include "data_files/read_data_file.h"
#include "engine_mgr/candidate_query.h"
#include "engine_mgr/native_engine.h"
#include "ime_core/base/utf8.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"
#include "ime_core/overlay/overlay.h"
#include "offline/wordpack_context.h"

namespace tavn {

// Moves word lists into and out of a loaded engine and counts the entries it holds. A put goes
// from file to checked text to the engine, while a removal sends the name without any text. The
// functions that start from a context hold its engine by shared pointer and stop early when there
// is none.
void remove_overlay(NativeEngine& engine, std::string_view name) {
  const std::string text(name);
  overlay_job_and_wait(engine, {name}, [&text](EngineOwner* owner, std::uint64_t* ticket) {
    return put_word_pack(owner, text.c_str(), ticket);
  });
}

bool put_overlay_file(NativeEngine& engine, std::string_view name, const std::filesystem::path& path) {
  const std::optional<std::string> text = read_data_file_or_none(path);
  // On an unreadable file or invalid UTF-8, an overlay already held under name stays in place.
  if (!text || !is_valid_utf8(*text)) return false;
  put_overlay_and_wait(engine, name, *text);
  return true;
}

void apply_wordpack_overlay(const WordPackContext& context, std::string_view name, const std::filesystem::path& path) {
  if (const std::shared_ptr<NativeEngine> engine = context.engine()) (void)put_overlay_file(*engine, name, path);
}

std::uint64_t overlay_entry_count(const WordPackContext& context) {
  const std::shared_ptr<NativeEngine> engine = context.engine();
  if (!engine) return 0;
  auto query = prepare_engine_query(*engine);
  if (!query || !query->handle || !query->handle->engine.overlays) return 0;
  std::uint64_t count = 0;
  // Sizes are summed without merging: overlays of 3 and 5 entries give 8, even if they share a
  // word.
  for (const OverlayRecord& record : *query->handle->engine.overlays) count += record.overlay->entries.size();
  return count;
}

}  // namespace tavn
