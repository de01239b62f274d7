// SPDX-License-Identifier: Apache-2.0
#pragma once
// Learning one accepted Chinese choice built only from native candidates: the target is the
// frozen record of a candidate that read the whole query, the whole-word record of a reading the
// job registered, or the path rebuilt from the user's partial selections (a joined choice). The
// target must spell the native text; a registered reading adds the same choice typed in plain
// letters; the weight solve then fits the choice weights. Runs on the model-writer thread.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/choice_joined/joined_key_map.h"
#include "ime_core/choice_learning/solve_decoder.h"
#include "ime_core/choice_projection/projection_budget.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/zh_realtime/candidate_records.h"
#include "ime_core/zh_realtime/realtime_query_record.h"

namespace tavn {

// One selection of the choice, in the order the user made it: the sealed record of its native
// row (null when the row carries none) and the key text it consumed.
struct NativeSelection {
  const NativeChoice* record = nullptr;
  std::string_view consumed;
};

// What a choice commit reads of an accepted choice; every view borrows from the caller.
struct NativeChoiceInput {
  const CanonicalQuery* query = nullptr;  // over the committed keys
  std::vector<NativeSelection> selections;
  const JoinedKeyMap* key_map = nullptr;
  std::string_view native_text;  // the selected arcs' texts
  std::string_view reading;      // their readings joined by "'"
};

// Outcome codes of a commit.
inline constexpr std::uint8_t kNativeLearnedNothing = 1;  // no equivalent query needed learning
inline constexpr std::uint8_t kNativeLearned = 2;
inline constexpr std::uint8_t kNativeInfeasible = 3;  // the weights stay as they were

struct NativeCommitFailure {
  enum class Kind : std::uint8_t { InvalidEvidence, CorrectionFailed };
  Kind kind = Kind::InvalidEvidence;
  std::string text;
};

// The query view of a canonical query: desired count 1, not character-only. Its keys view the
// query's.
RealtimeQuery native_query_view(const CanonicalQuery& query);

// registered: the job ran its reading registration for the native text and reading. The
// decoder is the realtime one unless a test lends its own.
std::expected<std::uint8_t, NativeCommitFailure> commit_native_choice(EngineHandle& view, const NativeChoiceInput& input,
                                                                      std::string_view owner, bool registered,
                                                                      ProjectionBudget& budget,
                                                                      const ChoiceDecoder* decoder = nullptr);

// The target of a joined choice: every selection's path bound again to the committed keys, the
// complete paths replayed, the best in the record order.
Result<NativeChoice> joined_choice_target(const EngineHandle& view, const RealtimeQuery& query,
                                          const NativeChoiceInput& input);

}  // namespace tavn
