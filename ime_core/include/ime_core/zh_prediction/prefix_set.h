#pragma once
// A set of short texts that only grows while one request lives: the texts are copied end to end
// into one buffer and an open-addressed table holds where each lies. A request learns thousands
// of barren prefixes; a node and a string per prefix would cost two allocations to keep each and
// a walk over scattered nodes to free them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/zh_prediction/open_slots.h"

namespace tavn {

class PrefixSet {
 public:
  // The hash the set files a text under: a caller that probes other tables with the same text
  // works it out once and passes it in.
  static std::size_t hash_of(std::string_view text) { return std::hash<std::string_view>{}(text); }

  bool contains(std::string_view text) const { return contains(text, hash_of(text)); }
  // `hash` is hash_of(text).
  bool contains(std::string_view text, std::size_t hash) const {
    return !slots_.empty() && slots_[slot_for(text, hash)].used;
  }

  // True when the text was not in the set yet. On a failed allocation the set is as it was.
  bool emplace(std::string_view text) { return emplace(text, hash_of(text)); }
  // `hash` is hash_of(text).
  bool emplace(std::string_view text, std::size_t hash) {
    if ((size_ + 1) * 4 > slots_.size() * 3) grow();
    Slot& slot = slots_[slot_for(text, hash)];
    if (slot.used) return false;
    const std::size_t offset = texts_.size();
    texts_.append(text);
    slot = Slot{hash, offset, text.size(), true};
    ++size_;
    return true;
  }

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }

 private:
  struct Slot {
    std::size_t hash = 0;
    std::size_t offset = 0;  // into texts_
    std::size_t length = 0;
    bool used = false;
  };

  // The slot that holds the text, or the free slot where it would go; the table is never full.
  std::size_t slot_for(std::string_view text, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (!slot.used) return at;
      if (slot.hash == hash && slot.length == text.size() &&
          (text.empty() || std::memcmp(texts_.data() + slot.offset, text.data(), text.size()) == 0)) {
        return at;
      }
    }
  }

  // Twice the slots (a power of two), the texts where they were.
  void grow() {
    double_open_slots(
        slots_, 64, [](const Slot& slot) { return slot.used; }, [](const Slot& slot) { return slot.hash; });
  }

  std::vector<Slot> slots_;  // empty or a power of two, at most three quarters used
  std::string texts_;
  std::size_t size_ = 0;
};

}  // namespace tavn
