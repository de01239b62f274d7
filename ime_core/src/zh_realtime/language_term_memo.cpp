// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/language_term_memo.h"

#include "ime_core/base/fnv1a.h"

namespace tavn {
namespace {

constexpr std::size_t kFirstSlots = 1024;
// Word texts hold no U+001F, so a key with it after every text tells the word boundaries apart.
constexpr char kBoundary = '\x1F';

std::uint64_t hash_of(std::span<const std::string_view> texts) {
  std::uint64_t hash = kFnv1a64Offset;
  for (const std::string_view text : texts) {
    hash = fnv1a64(ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), hash);
    hash = (hash ^ static_cast<std::uint8_t>(kBoundary)) * kFnv1a64Prime;
  }
  return hash;
}

// The low bits pick the slot: the multiply carries every bit of the hash into them.
std::size_t slot_of(std::uint64_t hash, std::size_t mask) {
  return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
}

}  // namespace

PathLanguageTerm LanguageTermMemo::term(const std::shared_ptr<const Engine>& engine,
                                        std::span<const std::string_view> texts, const CancelFlag* cancel) {
  if (engine_ != engine || used_ >= kMaxTerms) {
    clear();
    scratch_ = PathLanguageScratch();
    engine_ = engine;
  }
  if (slots_.empty()) slots_.assign(kFirstSlots, Slot());
  const std::uint64_t hash = hash_of(texts);
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = slot_of(hash, mask);
  for (; slots_[i].key_begin != kEmpty; i = (i + 1) & mask) {
    if (slots_[i].hash == hash && holds(slots_[i], texts)) return {false, slots_[i].value};
  }
  const PathLanguageTerm made = path_language_term(*engine, texts, cancel, scratch_);
  if (made.cancelled) return made;
  if (2 * (used_ + 1) > slots_.size()) {
    grow();
    i = free_slot(hash);
  }
  Slot& slot = slots_[i];
  slot.hash = hash;
  slot.key_begin = static_cast<std::uint32_t>(keys_.size());
  for (const std::string_view text : texts) {
    keys_ += text;
    keys_ += kBoundary;
  }
  slot.key_size = static_cast<std::uint32_t>(keys_.size() - slot.key_begin);
  slot.value = made.value;
  ++used_;
  return made;
}

bool LanguageTermMemo::holds(const Slot& slot, std::span<const std::string_view> texts) const {
  std::string_view key = std::string_view(keys_).substr(slot.key_begin, slot.key_size);
  for (const std::string_view text : texts) {
    if (key.size() <= text.size() || key.compare(0, text.size(), text) != 0 || key[text.size()] != kBoundary) {
      return false;
    }
    key.remove_prefix(text.size() + 1);
  }
  return key.empty();
}

void LanguageTermMemo::clear() {
  slots_.clear();
  keys_.clear();
  used_ = 0;
}

void LanguageTermMemo::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(2 * old.size(), Slot());
  for (const Slot& slot : old) {
    if (slot.key_begin != kEmpty) slots_[free_slot(slot.hash)] = slot;
  }
}

std::size_t LanguageTermMemo::free_slot(std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = slot_of(hash, mask);
  while (slots_[i].key_begin != kEmpty) i = (i + 1) & mask;
  return i;
}

}  // namespace tavn
