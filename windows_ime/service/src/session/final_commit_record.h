// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a final commit keeps for its learning until the answer's commit text is known, and the
// call surface's choice edit made of it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine_mgr/choice_traces.h"
#include "engine_mgr/composition_trace.h"
#include "engine_mgr/native_engine_ops.h"
#include "ime_core/base/result.h"
#include "session/input_session.h"

namespace tavn {

// The gesture of a commit of the typed keys as they stand.
inline constexpr std::uint32_t kTypedTextCommitKind = kGestureText;

// How the composition ended: on a published row of the shown page, on the typed keys' text, or
// with every key consumed by the chosen segments.
struct TypedCommitText {
  std::string text;
};
struct NoCommitTarget {};
using FinalCommitTarget = std::variant<PreparedChoiceRef, TypedCommitText, NoCommitTarget>;

struct FinalCommitRecord {
  std::string committed;
  FinalCommitTarget target;
  CompositionTraceRef trace;
  std::shared_ptr<NativeEngine> engine;
  std::uint64_t value = 0;  // UTF-16 units the answer puts before the committed text
  std::uint32_t kind = 0;   // the commit's gesture
};

struct ChoiceEditArgs {
  std::uint32_t kind = 0;
  const FinalCommitTarget* target = nullptr;
  std::string_view composed;
  std::string_view inserted;
  std::uint64_t value = 0;
  std::uint64_t length = 0;
};

// The published action of a row of the shown page (index over the whole list); none for a row
// outside the published range.
PreparedChoiceRef published_row_action(const SessionComposition& session, std::uint64_t index);

// The call surface's choice edit of a final commit on the trace, or the error text.
Result<ProspectiveChoiceHandle> prepare_learning_args(CompositionTrace& trace, const ChoiceEditArgs& args);

}  // namespace tavn
