// SPDX-License-Identifier: Apache-2.0
#pragma once
// The sync worker's wake signal: what the next pass is asked to do (settings or account changed,
// phrases changed, server notices, copied texts to upload) and a 32-bit word the worker waits on.
#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <deque>
#include <string>
#include <vector>

#include "language/language.h"

#include "ime_core/base/poison_lock.h"
#include "net_records/clip_upload_queue.h"

namespace tavn {

// Lexicon commits of one language since the worker last took them.
struct LexiconChanges {
  std::optional<std::uint64_t> first_change_ns;  // monotonic
  std::uint64_t count = 0;
};

inline constexpr std::uint64_t kLexiconChangesToWake = 50;

// A server's notice that something changed elsewhere; lexicon notices name their language.
struct SyncNotice {
  enum class Kind { Clip, Phrases, Devices, Lexicon };
  Kind kind = Kind::Clip;
  std::string lang;

  friend bool operator==(const SyncNotice&, const SyncNotice&) = default;
};

struct SyncChanges {
  bool settings = false;
  bool account = false;
  bool phrases = false;
  std::vector<SyncNotice> notices;                // in arrival order
  std::map<std::string, LexiconChanges> lexicon;  // by language code
};

// What one pass was asked to do, taken out of the signal at its start.
struct SyncRequests {
  std::deque<std::string> clips;  // oldest first
  std::vector<SyncNotice> notices;
  bool phrases_changed = false;
  bool resync = false;  // the settings or the account changed

  bool has_notice(SyncNotice::Kind kind) const;
};

// The worker sleeps in wait_on_address on wake, so it is woken with wake_by_address_all:
// std::atomic's notify_all skips the wake when nobody waits through std::atomic's own wait.
struct SyncSignal {
  // The worker's handle extends it with the device it syncs for.
  virtual ~SyncSignal() = default;
  PoisonMutex<SyncChanges> changes;
  std::atomic<std::uint32_t> wake{0};
  // Copied texts for the clipboard step; a push wakes the worker too.
  ClipUploadQueue clips{wake};
};

// Sets the settings-changed flag (left alone when the mutex is broken), moves the wake word on and
// wakes every waiter. Cannot fail.
void signal_sync_worker(SyncSignal& signal);

// The same with the account-changed flag.
void signal_sync_account_changed(SyncSignal& signal);

// The same with the phrases-changed flag: the phrase list was loaded for a panel, reloaded or
// changed by the user.
void request_phrase_sync(SyncSignal& signal);

// Appends a server notice and wakes the worker (with the lock broken, only wakes it).
void append_sync_notice(SyncSignal& signal, SyncNotice notice);

// Whether a pass has been asked for: a flag, a notice or a copied text waiting. False with a lock
// broken.
bool sync_requests_pending(SyncSignal& signal);

// Moves what was asked out of the signal, leaving the flags clear and the lists empty; the lexicon
// counts stay. Empty requests when a lock is broken.
SyncRequests take_sync_requests(SyncSignal& signal);

// One more lexicon commit of the language (nothing for latin); the worker is woken when the
// language's count reaches kLexiconChangesToWake. A broken lock stays broken and nothing counts.
void note_lexicon_change(SyncSignal& signal, Language language, std::uint64_t now_ns);

}  // namespace tavn
