// SPDX-License-Identifier: Apache-2.0
#pragma once
// What one request has learnt of each prefix it asked about, found with one hash of the prefix:
// whether nothing extends it, its group, and its range before context rules. A lookup asks all
// three of one prefix, and the span of its shorter prefix, one after another; separate tables
// hashed and probed the prefix once each. The texts are copied end to end into one buffer, an
// open-addressed table holds where each lies, and the entries sit in a deque, whose entries stay
// in place as it grows (the last lookup reads its answer through one).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

namespace tavn {

struct PrefixGroup;
struct PrefixRange;

class PrefixEntries {
 public:
  struct Entry {
    std::shared_ptr<const PrefixGroup> group;          // null: none kept
    std::shared_ptr<const PrefixRange> unconditional;  // null: none kept
  };
  struct Known {
    bool barren = false;           // no word strictly extends the prefix
    const Entry* entry = nullptr;  // null: neither a group nor a range kept
  };

  // A search files a few thousand texts: the table starts at the size it would grow to, rather
  // than moving every slot it holds at each of seven doublings.
  static constexpr std::size_t kFirstSlots = std::size_t{1} << 13;

  explicit PrefixEntries(std::pmr::memory_resource* memory = std::pmr::get_default_resource()) : entries_(memory) {}

  // The hash the table files a text under: a caller that probes other tables with the same text
  // works it out once and passes it in.
  static std::size_t hash_of(std::string_view text) { return std::hash<std::string_view>{}(text); }

  // Starts loading the slot a text of this hash is probed from, for a look-up soon after.
  void prefetch(std::size_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
  }

  // `hash` is hash_of(text).
  Known find(std::string_view text, std::size_t hash) const;
  Known find(std::string_view text) const { return find(text, hash_of(text)); }
  bool barren(std::string_view text) const { return find(text).barren; }

  // Marks the text barren; true when it was not yet. On a failed allocation the table is as it was.
  bool mark_barren(std::string_view text, std::size_t hash);
  bool mark_barren(std::string_view text) { return mark_barren(text, hash_of(text)); }
  // The text's entry, empty when it had none. On a failed allocation the table is as it was.
  Entry& entry(std::string_view text, std::size_t hash);

  // The range before context rules kept for the text; null when none is.
  const std::shared_ptr<const PrefixRange>* unconditional(std::string_view text) const;
  bool empty() const { return size_ == 0; }
  std::size_t groups() const;          // entries with a group
  std::size_t unconditionals() const;  // entries with a range

 private:
  // A request files a few thousand texts, most of them once: 16-byte slots keep the table a
  // quarter of the core's second-level cache. The hash's low half places a slot (the table never
  // has 2^32 slots) and is compared before the text.
  static constexpr std::uint32_t kUsed = 1u << 31;
  static constexpr std::uint32_t kBarren = 1u << 30;
  static constexpr std::uint32_t kNoEntry = kBarren - 1;
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t offset = 0;  // into texts_
    std::uint32_t length = 0;
    std::uint32_t state = kNoEntry;  // kUsed, kBarren and the index into entries_ (kNoEntry: none)

    bool used() const { return (state & kUsed) != 0; }
    bool barren() const { return (state & kBarren) != 0; }
    std::uint32_t entry() const { return state & kNoEntry; }
  };

  // The slot that holds the text, or the free slot where it would go; the table is never full.
  std::size_t slot_for(std::string_view text, std::size_t hash) const;
  // The text's slot, filed with the text when it had none.
  Slot& filed(std::string_view text, std::size_t hash);
  void grow();

  std::vector<Slot> slots_;  // empty or a power of two, at most three quarters used
  std::string texts_;
  std::size_t size_ = 0;
  std::pmr::deque<Entry> entries_;
};

}  // namespace tavn
