// SPDX-License-Identifier: Apache-2.0
#pragma once
// The observed rows of one engine's lexicon as every request on it finds them: for each context
// looked up, whether it has a row and, when it does, the row's entries and masses once they have
// been checked against the engine's retained masses. A request reads nearly a thousand rows, most
// of them the same as the request before, and checking a row reads every entry. Only what the
// engine alone decides is kept: the request's memos over a row stay with the request. A table
// stops taking contexts once it holds a bounded number; it has room for every context of a
// long working session, since a context it cannot keep costs each request a lexicon search.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_prediction/table_array.h"

namespace tavn {

enum class ObservedRowKind : std::uint8_t { bigram = 1, trigram = 2 };

struct KeptObservedRow {
  bool found = false;  // false: the context has no row, and the rest is empty
  RowSlice entries;
  std::uint64_t full_mass = 0;
  std::uint64_t backoff_mass = 0;
};

class SharedObservedRows {
 public:
  SharedObservedRows() = default;
  // A copy of an index may carry other tables: it starts with nothing of the original's.
  SharedObservedRows(const SharedObservedRows&) {}
  SharedObservedRows& operator=(const SharedObservedRows&) = delete;

  // The key is the context word id for a bigram row and first << 32 | second for a trigram row.
  std::optional<KeptObservedRow> find(ObservedRowKind kind, std::uint64_t key) const;
  // Starts loading the slot a find of the context reads first, so that a request can ask for
  // several contexts' slots before it waits on one. Takes no lock and changes nothing.
  void prefetch(ObservedRowKind kind, std::uint64_t key) const;
  // Keeps the row unless the context is known already or the table is full.
  void keep(ObservedRowKind kind, std::uint64_t key, const KeptObservedRow& row) const;

  // An open-addressed table made once, so that keeping a context allocates nothing.
  static constexpr int kSlotBits = 18;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static constexpr std::size_t kHeldContextLimit = kSlots / 4 * 3;
  // A row is kept only when its count and retained mass fit a slot; any other row is checked by
  // each request that reads it.
  static constexpr std::uint64_t kMaxKeptEntries = (std::uint64_t{1} << 29) - 1;
  static constexpr std::uint64_t kMaxKeptRetainedMass = 0xFFFFFFFFu;

 private:
  // 32 bytes, aligned: a probe reads one cache line, and its next slot is often in the same one.
  struct alignas(32) Slot {
    std::uint64_t key = 0;
    const std::uint8_t* data = nullptr;
    std::uint64_t backoff_mass = 0;
    std::uint32_t retained_mass = 0;  // full mass - backoff mass
    std::atomic<std::uint32_t> tag{0};  // count << 3 | found << 2 | kind; 0: free
  };
  static_assert(sizeof(Slot) == 32);
  static std::size_t home_of(ObservedRowKind kind, std::uint64_t key);
  static Slot* slot_of(Slot* slots, ObservedRowKind kind, std::uint64_t key);

  mutable std::mutex mutex_;  // for keep alone
  mutable TableArray<Slot> slots_;
  mutable std::atomic<Slot*> published_{nullptr};  // slots_ once made, for the readers
  mutable std::size_t held_ = 0;
};

}  // namespace tavn
