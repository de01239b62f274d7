// SPDX-License-Identifier: Apache-2.0
#pragma once
// Facts of each translit key entry that lattice rows read on every key press, remembered per
// engine as rows ask for them: the reading prior of the entry's word read as its key, and the
// word's lexicon count and character count. Fresh, each is a few cache misses in the reading index
// or the lexicon; remembered, entries of one prefix-index node sit side by side.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "ime_core/engine/engine.h"
#include "ime_core/zh_lattice/lattice_arc.h"

namespace tavn {

// How many characters a word's text has, as far as ranking tells them apart.
enum class CharacterCount : std::uint8_t { none = 0, one = 1, several = 2 };

class KeyEntryMemo {
 public:
  explicit KeyEntryMemo(std::size_t entries);

  // lookup_prior_weight(assets, keys.word_id_at(entry), keys.key_at(entry)), remembered.
  double at(const ChineseEngineData& assets, const TranslitKeyList& keys, std::size_t entry) const;
  // word_value_at and the characters of word_text for the entry's word, remembered once read;
  // nothing for an entry outside the memo or a damaged read (which the caller reads again to
  // report).
  std::optional<std::uint32_t> word_count(const Engine& engine, std::size_t entry) const;
  std::optional<CharacterCount> characters(const Engine& engine, std::size_t entry) const;
  // True when the entry's count or characters are remembered: a lexicon read-ahead would be wasted.
  bool knows_word_count(std::size_t entry) const;
  bool knows_characters(std::size_t entry) const;

  std::size_t size() const { return size_; }

 private:
  // Two words per entry, safe from any number of threads: the prior cell holds nothing or the
  // value (racing writers write the same bits), and word facts are added with an atomic or.
  //   prior: value bits ^ kUnknownPrior; 0 is not known yet
  //   word: count, kCountKnown, characters << 33, kCharactersKnown
  // Zeroed pages of a fresh allocation: only the entries typing reaches become resident.
  std::atomic_ref<std::uint64_t> prior_cell(std::size_t entry) const { return std::atomic_ref(cells_[2 * entry]); }
  std::atomic_ref<std::uint64_t> word_cell(std::size_t entry) const { return std::atomic_ref(cells_[2 * entry + 1]); }

  struct FreeCells {
    void operator()(std::uint64_t* cells) const;
  };
  std::unique_ptr<std::uint64_t[], FreeCells> cells_;
  std::size_t size_ = 0;
};

// The engine's memo, made on first use and kept beside its reading index (a rebuilt index drops
// it). Null for an engine without Chinese data.
std::shared_ptr<const KeyEntryMemo> key_entry_memo(const Engine& engine);

}  // namespace tavn
