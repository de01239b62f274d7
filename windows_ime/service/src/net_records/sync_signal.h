#pragma once
// The sync worker's wake signal: what changed (settings, account) under its mutex and a 32-bit
// word the worker waits on.
#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "language/language.h"

#include "ime_core/base/poison_lock.h"

namespace tavn {

// Lexicon commits of one language since the worker last took them.
struct LexiconChanges {
  std::optional<std::uint64_t> first_change_ns;  // monotonic
  std::uint64_t count = 0;
};

inline constexpr std::uint64_t kLexiconChangesToWake = 50;

struct SyncChanges {
  bool settings = false;
  bool account = false;
  std::map<std::string, LexiconChanges> lexicon;  // by language code
};

// The worker sleeps in wait_on_address on wake, so it is woken with wake_by_address_all:
// std::atomic's notify_all skips the wake when nobody waits through std::atomic's own wait.
struct SyncSignal {
  // The worker's handle extends it with the device it syncs for.
  virtual ~SyncSignal() = default;
  PoisonMutex<SyncChanges> changes;
  std::atomic<std::uint32_t> wake{0};
};

// Sets the settings-changed flag (left alone when the mutex is broken), moves the wake word on and
// wakes every waiter. Cannot fail.
void signal_sync_worker(SyncSignal& signal);

// The same with the account-changed flag.
void signal_sync_account_changed(SyncSignal& signal);

// One more lexicon commit of the language (nothing for latin); the worker is woken when the
// language's count reaches kLexiconChangesToWake. A broken lock stays broken and nothing counts.
void note_lexicon_change(SyncSignal& signal, Language language, std::uint64_t now_ns);

}  // namespace tavn
