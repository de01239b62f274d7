#include "net_records/sync_signal.h"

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
