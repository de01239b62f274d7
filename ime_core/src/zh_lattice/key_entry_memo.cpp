// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/key_entry_memo.h"

#include <bit>
#include <cstdlib>

#include "ime_core/base/utf8.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_lattice/lattice_sources.h"

namespace tavn {
namespace {

// A NaN payload no reading prior has; a value with exactly these bits is simply never remembered.
constexpr std::uint64_t kUnknownPrior = 0x7ff4'6b65'7970'7269ULL;
// Layout of a word cell: bits 0 to 31 hold the word count, bit 32 says the count is known, bits 33
// and 34 hold the CharacterCount and bit 35 says that is known. With flags apart from the values,
// a count of 0 can be remembered too: it is held as 0x1'0000'0000.
constexpr std::uint64_t kCountKnown = std::uint64_t{1} << 32;
constexpr int kCharactersShift = 33;
constexpr std::uint64_t kCharactersKnown = std::uint64_t{1} << 35;

}  // namespace

// The zeros from calloc mean "not looked up yet" in prior and word cells alike. If the allocation
// fails, size_ is 0 and every entry counts as out of range: at() then looks each prior up afresh,
// and the word queries answer nullopt. size_ reads cells_, so cells_ has to be initialised first.
KeyEntryMemo::KeyEntryMemo(std::size_t entries)
    : cells_(static_cast<std::uint64_t*>(std::calloc(2 * entries, sizeof(std::uint64_t)))),
      size_(cells_ != nullptr ? entries : 0) {}

// The cells come from calloc, so they must go back through free, not delete[].
void KeyEntryMemo::FreeCells::operator()(std::uint64_t* cells) const { std::free(cells); }

double KeyEntryMemo::at(const ChineseEngineData& assets, const TranslitKeyList& keys, std::size_t entry) const {
  if (entry >= size_) return lookup_prior_weight(&assets, keys.word_id_at(entry), keys.key_at(entry));
  const std::atomic_ref<std::uint64_t> cell = prior_cell(entry);
  // A prior is held XORed with kUnknownPrior, which leaves 0 free to mean unknown: a prior of 0.0
  // is stored as the bits of kUnknownPrior, not as 0. Relaxed order is enough, as a cell publishes
  // nothing beyond its own 64 bits.
  if (const std::uint64_t held = cell.load(std::memory_order_relaxed); held != 0) {
    return std::bit_cast<double>(held ^ kUnknownPrior);
  }
  const double value = lookup_prior_weight(&assets, keys.word_id_at(entry), keys.key_at(entry));
  cell.store(std::bit_cast<std::uint64_t>(value) ^ kUnknownPrior, std::memory_order_relaxed);
  return value;
}

bool KeyEntryMemo::knows_word_count(std::size_t entry) const {
  return entry < size_ && (word_cell(entry).load(std::memory_order_relaxed) & kCountKnown) != 0;
}

bool KeyEntryMemo::knows_characters(std::size_t entry) const {
  return entry < size_ && (word_cell(entry).load(std::memory_order_relaxed) & kCharactersKnown) != 0;
}

std::optional<std::uint32_t> KeyEntryMemo::word_count(const Engine& engine, std::size_t entry) const {
  if (entry >= size_) return std::nullopt;
  const std::atomic_ref<std::uint64_t> cell = word_cell(entry);
  if (const std::uint64_t held = cell.load(std::memory_order_relaxed); (held & kCountKnown) != 0) {
    // The cast keeps the low 32 bits and so drops the flags and the character bits above them.
    return static_cast<std::uint32_t>(held);
  }
  const auto count = word_value_at(engine.lexicon, engine.translit_keys.word_id_at(entry));
  // A failed lookup leaves the cell as it was, so the next call tries again.
  if (!count) return std::nullopt;
  // The character bits share this cell and another thread may be setting them, so the count is
  // ORed in; a plain store could wipe them out. A count of 3 sets 0x1'0000'0003.
  cell.fetch_or(kCountKnown | *count, std::memory_order_relaxed);
  return *count;
}

std::optional<CharacterCount> KeyEntryMemo::characters(const Engine& engine, std::size_t entry) const {
  if (entry >= size_) return std::nullopt;
  const std::atomic_ref<std::uint64_t> cell = word_cell(entry);
  if (const std::uint64_t held = cell.load(std::memory_order_relaxed); (held & kCharactersKnown) != 0) {
    // After the shift kCharactersKnown sits at bit 2, and the mask removes it.
    return static_cast<CharacterCount>((held >> kCharactersShift) & 3);
  }
  const auto text = word_text(engine.lexicon, engine.translit_keys.word_id_at(entry));
  if (!text) return std::nullopt;
  const std::size_t n = count_char_starts(*text);
  const auto characters = n >= 2 ? CharacterCount::several : n == 1 ? CharacterCount::one : CharacterCount::none;
  cell.fetch_or(kCharactersKnown | std::uint64_t{static_cast<std::uint8_t>(characters)} << kCharactersShift,
                std::memory_order_relaxed);
  return characters;
}

std::shared_ptr<const KeyEntryMemo> key_entry_memo(const Engine& engine) {
  if (!engine.chinese) return nullptr;
  const ReadingIndex& readings = engine.chinese->readings;
  const std::size_t entries = engine.translit_keys.size();
  std::shared_ptr<const void> held = readings.derived.load();
  if (held == nullptr) {
    std::shared_ptr<const void> made = std::make_shared<const KeyEntryMemo>(entries);
    // When another thread installs its memo first, the exchange fails and loads that memo into
    // held; the one made here is dropped, so callers share a single memo and derived_count rises
    // only for the one installed.
    if (readings.derived.compare_exchange_strong(held, made)) {
      readings.derived_count.fetch_add(1);
      held = std::move(made);
    }
  }
  auto memo = std::static_pointer_cast<const KeyEntryMemo>(held);
  // Made for another key list (one replaced after the first query): not to be trusted.
  return memo->size() == entries ? memo : nullptr;
}

}  // namespace tavn
