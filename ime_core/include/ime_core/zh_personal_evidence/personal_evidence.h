// SPDX-License-Identifier: Apache-2.0
#pragma once
// The user's counts as evidence rows that realtime decoding mixes into every static word
// probability. Built once, then shared read-only by reference count.
#include <gmpxx.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/text_map.h"
#include "ime_core/engine/posterior_evidence_row.h"

namespace tavn {

enum class PersonalEvidenceKind : std::uint8_t {
  General = 0,           // no context word
  LeftContext = 1,       // the query's left context, which carries a context text
  EmptyLeftContext = 2,  // a left context without a context text: no counts
  LastWord = 3,          // the evidence of a context's last word
};

using PersonalCounts = TextMap<double>;  // only counts above zero

// The part of the evidence that a word's static weight is read from. Evidence records made from
// the same counts share them; each has its own excluded set.
struct PersonalCountTable {
  std::shared_ptr<const PersonalCounts> counts;  // null: no counts
  TextSet excluded;
  // Excluded as well: sets the engine and the user model hold, read in place rather than copied
  // into every evidence of a query (one is made per last word). Null: none.
  std::array<const TextSet*, 2> shared_excluded{};

  bool excludes(std::string_view text) const {
    if (!excluded.empty() && excluded.contains(text)) return true;
    for (const TextSet* set : shared_excluded) {
      if (set != nullptr && !set->empty() && set->contains(text)) return true;
    }
    return false;
  }
};

struct PersonalEvidence {
  PersonalEvidenceKind kind = PersonalEvidenceKind::General;
  std::optional<std::string> context_text;
  PersonalCountTable table;
  mpz_class exact_mass;  // the sum of the counts in units of 2^-1074
  double mass = 0.0;     // exact_mass rounded once
  PosteriorEvidenceRow row;
  // Counts left out because they were not finite and non-negative; the caller reports them once.
  std::uint64_t skipped_counts = 0;

  // Only such evidence changes a probability in a context.
  bool applies_in_context() const { return kind != PersonalEvidenceKind::General && mass > 0.0; }
};

using PersonalEvidenceRef = std::shared_ptr<const PersonalEvidence>;

}  // namespace tavn
