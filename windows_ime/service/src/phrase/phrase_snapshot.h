// SPDX-License-Identifier: Apache-2.0
#pragma once
// The published phrase table: swapped whole, never changed in place. Readers keep the table they
// took while a newer one is published.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "ime_core/base/poison_lock.h"
#include "phrase/phrase_entry.h"

namespace tavn {

// Tells the threads that show phrases that the table changed: a flag they clear when they have
// looked, and a wake counter they sleep on.
struct StoreNotifier {
  PoisonMutex<bool> changed{false};
  std::atomic<std::uint32_t> wake_counter{0};
};

class PublishedPhrases {
 public:
  explicit PublishedPhrases(PhraseTable table = {}) : table_(std::make_shared<const PhraseTable>(std::move(table))) {}
  PublishedPhrases(const PublishedPhrases&) = delete;
  PublishedPhrases& operator=(const PublishedPhrases&) = delete;

  std::shared_ptr<const PhraseTable> current() const {
    std::lock_guard lock(mutex_);
    return table_;
  }

  StoreNotifier notifier;

  void replace(PhraseTable table) {
    std::shared_ptr<const PhraseTable> next = std::make_shared<const PhraseTable>(std::move(table));
    {
      // Held only to swap the pointer, which cannot throw: a publication is never lost.
      std::lock_guard lock(mutex_);
      table_.swap(next);
    }
    // next holds the old table now: dropped outside the lock.
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const PhraseTable> table_;
};

}  // namespace tavn
