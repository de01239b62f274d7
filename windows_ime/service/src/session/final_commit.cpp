// SPDX-License-Identifier: Apache-2.0
#include "session/final_commit.h"

#include <fmt/format.h>

#include <utility>

#include "engine_mgr/engine_texts.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/zh_prediction/host_text.h"
#include "session/final_commit_record.h"
#include "session/learning_action.h"
#include "session/session_steps.h"

namespace tavn {
namespace {

// The call surface's number for each way of ending: a published row 0, none 1, the typed keys 2.
std::uint32_t target_kind(const FinalCommitTarget& target) {
  if (std::holds_alternative<PreparedChoiceRef>(target)) return 0;
  if (std::holds_alternative<NoCommitTarget>(target)) return 1;
  return 2;
}

}  // namespace

PreparedChoiceRef published_row_action(const SessionComposition& session, std::uint64_t index) {
  if (!session.published_actions_range) return nullptr;
  const auto [first, end] = *session.published_actions_range;
  // The test against first precedes the subtraction, which would wrap on unsigned values. With the
  // range 9 to 18, row 11 is native_actions[2] and row 18 is outside. The size test covers a list
  // of actions shorter than the range.
  if (index < first || index >= end || index - first >= session.native_actions.size()) return nullptr;
  return session.native_actions[index - first];
}

// An empty result means either that a record was kept or that there was nothing to record; only a
// text is an error. The record shares ownership of the trace and the engine, so both outlive a
// reset of the session until the record is consumed.
std::optional<std::string> record_final_commit_trace(SessionComposition& session, bool by_index, std::uint64_t index,
                                                     std::optional<std::string_view> typed,
                                                     std::string_view committed, std::uint64_t value) {
  if (!learning_allowed(session) || session.trace_abandoned) return std::nullopt;
  if (!session.composition_trace) {
    // A missing trace counts as an error only while a native page is shown; otherwise the commit
    // simply goes unrecorded.
    if (native_page_in_view_shown(session)) return std::string(kFinalCommitNoTrace);
    return std::nullopt;
  }
  FinalCommitTarget target = NoCommitTarget{};
  std::uint32_t kind = session.final_commit_kind;
  // Typed text wins over by_index and replaces the session's gesture with its own. With neither,
  // the target stays NoCommitTarget and the session's gesture is used.
  if (typed) {
    target = TypedCommitText{std::string(*typed)};
    kind = kTypedTextCommitKind;
  } else if (by_index) {
    PreparedChoiceRef action = published_row_action(session, index);
    // A row outside the published range has no action to learn from, so no record is made for it.
    if (!action) return std::string(kFinalCommitUnpublished);
    target = std::move(action);
  }
  if (!session.engine) return std::string(kFinalCommitNoEngine);
  session.final_commit_record = std::make_shared<FinalCommitRecord>(
      FinalCommitRecord{std::string(committed), std::move(target), session.composition_trace, session.engine, value, kind});
  return std::nullopt;
}

void prepare_final_commit(SessionComposition& session, const KeyOutcome& outcome) {
  // The record is taken out before anything can fail, so each one is used at most once and a later
  // answer can't pick up an old one.
  const std::shared_ptr<const FinalCommitRecord> record = std::exchange(session.final_commit_record, nullptr);
  if (!record) return;
  LogSink& log = engine_log(*record->engine);
  if (!outcome.commit_text) {
    log.write(LogLevel::Warn, kFinalCommitNoText);
    return;
  }
  // The end of the committed text in UTF-16 units: with a value of 1 and "你好" committed, the
  // length is 3.
  const std::uint64_t length = record->value + utf16_length_of_utf8(record->committed);
  // The arguments only point into the record, which the local shared pointer keeps alive through
  // the call.
  auto choice = prepare_learning_args(
      *record->trace, {record->kind, &record->target, record->committed, *outcome.commit_text, record->value, length});
  if (!choice) {
    log.write(LogLevel::Warn, fmt::format("{}{}", kFinalCommitPrepareFailed, choice.error()));
    return;
  }
  // Set only after the choice was prepared, so a failure leaves learning_commit as it was and
  // hands nothing over.
  session.learning_commit = LearningCommit{*outcome.commit_text, record->value, length};
  hand_over_learning(session, std::make_shared<LearningAction>(
                                  LearningAction{ChoiceEdit{record->engine, record->trace, std::move(*choice)}}));
}

// Makes null-terminated copies of the texts, describes the commit in two plain structs and calls
// the engine under the trace's lock. The copies are locals because the structs hold bare pointers
// into them, which must stay valid until the call returns.
Result<ProspectiveChoiceHandle> prepare_learning_args(CompositionTrace& trace, const ChoiceEditArgs& args) {
  const auto* typed = std::get_if<TypedCommitText>(args.target);
  // Without a typed target this converts an empty text that goes unused, since the terminal then
  // gets a null pointer.
  auto typed_text = to_c_string(typed ? std::string_view(typed->text) : std::string_view());
  if (!typed_text) return fail(std::move(typed_text.error()));
  auto composed = to_c_string(args.composed);
  if (!composed) return fail(std::move(composed.error()));
  auto inserted = to_c_string(args.inserted);
  if (!inserted) return fail(std::move(inserted.error()));

  const auto* action = std::get_if<PreparedChoiceRef>(args.target);
  // At most one of the two pointers is set: the action for a published row, the text for typed
  // keys, and neither for NoCommitTarget.
  const TerminalChoice terminal{args.kind, target_kind(*args.target), action ? (*action)->action() : nullptr,
                                typed ? typed_text->c_str() : nullptr};
  const CommitEvidence evidence{composed->c_str(), inserted->c_str(), args.value, args.length};
  auto held = trace.lock();
  if (!held) return fail(std::move(held.error()));
  ProspectiveChoice* made = nullptr;
  // Any result but 0 is a failure, and the error text is fetched at once, while the trace is still
  // locked.
  if (prepare_prospective_choice(**held, &terminal, &evidence, &made) != 0) return fail(take_engine_last_error());
  return ProspectiveChoiceHandle(made);
}

}  // namespace tavn
