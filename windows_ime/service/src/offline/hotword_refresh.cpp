// SPDX-License-Identifier: Apache-2.0
#include "offline/hotword_refresh.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "net/sha256_hex.h"
#include "offline/wordpack_context.h"
#include "offline/wordpack_overlay.h"
#include "offline/wordpack_store.h"

namespace tavn {

bool hotwords_fresh(std::uint64_t refreshed_at, std::uint64_t now) {
  const std::uint64_t elapsed = now > refreshed_at ? now - refreshed_at : 0;
  return elapsed < kHotwordRefreshIntervalMs;
}

void refresh_hotwords(const WordPackContext& context, HotwordFetch fetch) {
  if (!context.hotwords_enabled()) {
    if (const std::shared_ptr<NativeEngine> engine = context.engine()) remove_overlay(*engine, kHotwordsOverlay);
    return;
  }
  const std::optional<HotState> state = read_hotword_state(context.packs_dir, context.code, context.log);
  const std::uint64_t now = context.now_ms();
  if (fetch == HotwordFetch::when_stale && state && hotwords_fresh(state->refreshed_at, now)) return;
  std::optional<std::string_view> etag;
  if (state) etag = state->etag;
  const auto fetched = download_wordpack(context.client, std::string(kHotwordsPathPrefix) + context.code, etag);
  if (!fetched) return;
  if (const auto* unchanged = std::get_if<WordPackNotModified>(&*fetched)) {
    save_hotwords(context.packs_dir, context.code, std::nullopt, unchanged->etag, now, context.log);
    return;
  }
  const WordPackFetched& list = std::get<WordPackFetched>(*fetched);
  // The list would replace the one the user has: one that is not what the server says it sent
  // must not.
  if (!list.sha256.empty() && list.sha256 != sha256_hex(list.body)) {
    context.log.write(LogLevel::Warn, std::string(kHotwordsDigestMismatch));
    return;
  }
  save_hotwords(context.packs_dir, context.code, list.body, list.etag, now, context.log);
  // Put from the file, so that a failed write loads the list still on disk.
  apply_wordpack_overlay(context, kHotwordsOverlay, hotwords_file_path(context.packs_dir, context.code, context.log));
}

}  // namespace tavn
