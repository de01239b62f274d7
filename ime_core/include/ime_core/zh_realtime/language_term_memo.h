// SPDX-License-Identifier: Apache-2.0
#pragma once
// The language term of the sentences a composition's searches ended, by their word texts: the
// next key ends many of the same sentences again. Only the engine's segmentation model and
// lexicon go into a term.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_realtime/path_terms.h"

namespace tavn {

class LanguageTermMemo {
 public:
  // The term of the texts, from the memo or made with the scratch; a cancelled term is not kept.
  PathLanguageTerm term(const std::shared_ptr<const Engine>& engine, std::span<const std::string_view> texts,
                        const CancelFlag* cancel);
  std::size_t size() const { return used_; }

 private:
  // Bounds a long composition's memo; it starts over when full.
  static constexpr std::size_t kMaxTerms = std::size_t{1} << 16;
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

  // Open addressing over the hash of the texts; the key bytes live in one arena, so a probe
  // builds no key and a new term allocates nothing once the arena is warm.
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t key_begin = kEmpty;  // kEmpty: a free slot
    std::uint32_t key_size = 0;
    double value = 0.0;
  };

  void clear();
  void grow();
  // The first free slot on the hash's probe path.
  std::size_t free_slot(std::uint64_t hash) const;
  // Whether the slot's key is these texts, each followed by U+001F.
  bool holds(const Slot& slot, std::span<const std::string_view> texts) const;

  std::shared_ptr<const Engine> engine_;  // the engine the terms were made on
  std::vector<Slot> slots_;               // a power of two, at most half full
  std::string keys_;
  std::size_t used_ = 0;
  PathLanguageScratch scratch_;
};

}  // namespace tavn
