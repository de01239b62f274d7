// SPDX-License-Identifier: Apache-2.0
#include "quirks/foreground_state.h"

#include <utility>

#include "platform/foreground.h"
#include "quirks/quirks.h"

namespace tavn {

namespace {

constexpr int kRunningD3dFullScreen = 3;
constexpr int kPresentationMode = 4;

}  // namespace

ForegroundState query_foreground_state() {
  ForegroundState state;
  state.process = foreground_process_image();
  const std::optional<int> notification = user_notification_state();
  state.full_screen_or_presentation =
      notification && (*notification == kRunningD3dFullScreen || *notification == kPresentationMode);
  return state;
}

ForegroundStateCache::ForegroundStateCache(Query query, Clock clock)
    : query_(std::move(query)), clock_(std::move(clock)) {}

ForegroundState ForegroundStateCache::get() {
  auto record = record_.lock();
  if (!record) return query_();
  const auto now = clock_();
  if ((*record)->at && now - *(*record)->at < kForegroundStateLifetime) return (*record)->state;
  // Queried while the mutex is held, so callers arriving together query once.
  (*record)->state = query_();
  (*record)->at = now;
  return (*record)->state;
}

void ForegroundStateCache::invalidate() {
  if (auto record = record_.lock()) (*record)->at.reset();
}

namespace {

ForegroundStateCache& process_foreground_cache() {
  static ForegroundStateCache cache(query_foreground_state, [] { return std::chrono::steady_clock::now(); });
  return cache;
}

}  // namespace

ForegroundState foreground_quirk_state() { return process_foreground_cache().get(); }

void invalidate_foreground_quirk_state() { process_foreground_cache().invalidate(); }

Quirk session_quirk(const QuirkTable& table, std::string_view host_process, bool game_mode,
                    const ForegroundState& foreground) {
  Quirk rule = quirk_for_process(table, host_process);
  if (game_mode && foreground.full_screen_or_presentation) rule.passthrough = true;
  return rule;
}

bool clipboard_ignored(const Quirk& rule) { return rule.no_clipboard || rule.passthrough; }

}  // namespace tavn
