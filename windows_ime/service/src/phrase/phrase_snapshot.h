#pragma once
// The published phrase table: swapped whole, never changed in place. Readers keep the table they
// took while a newer one is published.
#include <memory>
#include <mutex>

#include "phrase/phrase_entry.h"

namespace tavn {

class PhraseSnapshot {
 public:
  explicit PhraseSnapshot(PhraseTable table = {}) : table_(std::make_shared<const PhraseTable>(std::move(table))) {}
  PhraseSnapshot(const PhraseSnapshot&) = delete;
  PhraseSnapshot& operator=(const PhraseSnapshot&) = delete;

  std::shared_ptr<const PhraseTable> current() const {
    std::lock_guard lock(mutex_);
    return table_;
  }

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
