// SPDX-License-Identifier: Apache-2.0
#include "net_records/sync_signal.h"

#include <utility>

#include "platform/address_wait.h"

namespace tavn {

namespace {

void raise(SyncSignal& signal, bool SyncChanges::*flag) {
  if (auto changes = signal.changes.lock()) (**changes).*flag = true;
  signal.wake.fetch_add(1, std::memory_order_release);
  wake_by_address_all(signal.wake);
}

}  // namespace

void signal_sync_worker(SyncSignal& signal) { raise(signal, &SyncChanges::settings); }

void signal_sync_account_changed(SyncSignal& signal) { raise(signal, &SyncChanges::account); }

void request_phrase_sync(SyncSignal& signal) { raise(signal, &SyncChanges::phrases); }

void append_sync_notice(SyncSignal& signal, SyncNotice notice) {
  if (auto changes = signal.changes.lock()) (*changes)->notices.push_back(std::move(notice));
  signal.wake.fetch_add(1, std::memory_order_release);
  wake_by_address_all(signal.wake);
}

bool SyncRequests::has_notice(SyncNotice::Kind kind) const {
  for (const SyncNotice& notice : notices) {
    if (notice.kind == kind) return true;
  }
  return false;
}

bool sync_requests_pending(SyncSignal& signal) {
  {
    auto changes = signal.changes.lock();
    if (!changes) return false;
    const SyncChanges& asked = **changes;
    if (asked.settings || asked.account || asked.phrases || !asked.notices.empty()) return true;
  }
  auto clips = signal.clips.texts.lock();
  return clips && !(*clips)->empty();
}

SyncRequests take_sync_requests(SyncSignal& signal) {
  SyncRequests taken;
  if (auto changes = signal.changes.lock()) {
    SyncChanges& asked = **changes;
    const bool settings = std::exchange(asked.settings, false);
    const bool account = std::exchange(asked.account, false);
    taken.resync = settings || account;
    taken.phrases_changed = std::exchange(asked.phrases, false);
    taken.notices = std::exchange(asked.notices, {});
  }
  if (auto clips = signal.clips.texts.lock()) taken.clips = std::exchange(**clips, {});
  return taken;
}

void note_lexicon_change(SyncSignal& signal, Language language, std::uint64_t now_ns) {
  if (language == Language::Latin) return;
  bool wake = false;
  {
    auto changes = signal.changes.lock();
    if (!changes) return;
    LexiconChanges& entry = (*changes)->lexicon[std::string(language_code(language))];
    if (!entry.first_change_ns) entry.first_change_ns = now_ns;
    wake = ++entry.count == kLexiconChangesToWake;
  }
  if (wake) {
    signal.wake.fetch_add(1, std::memory_order_release);
    wake_by_address_all(signal.wake);
  }
}

}  // namespace tavn
