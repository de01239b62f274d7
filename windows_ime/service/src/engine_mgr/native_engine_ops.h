// SPDX-License-Identifier: Apache-2.0
#pragma once
// The operations through which a session calls its language's engine: completion, context
// segmentation and prediction; the owner's view revision and candidate pages asked against it;
// composition traces, prepared choices and their acceptance; commit tokens and forgetting words.
// Every call on the engine owner goes under the model ownership lock and wakes the language's
// model writer after it.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_mgr/candidate_query.h"
#include "engine_mgr/choice_traces.h"
#include "engine_mgr/composition_trace.h"
#include "engine_mgr/engine_texts.h"
#include "engine_mgr/native_engine.h"
#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/choice_event/prepared_choice.h"
#include "ime_core/engine_owner/acceptance.h"

namespace tavn {

struct ProspectiveChoiceRelease {
  void operator()(ProspectiveChoice* choice) const { free_prospective_choice(&choice); }
};
// The selection a session accepts on its composition trace.
using ProspectiveChoiceHandle = std::unique_ptr<ProspectiveChoice, ProspectiveChoiceRelease>;
// The learning of one commit, held until the application confirms the commit.
using CommitTokenHandle = std::unique_ptr<CommitToken>;

// Limits of the query operations: 0 asks for 1, anything above 64 for 64.
inline constexpr std::uint32_t kQueryLimitMax = 64;

// The engine's Chinese input handle; none for every language but zh.
std::shared_ptr<ChineseInputHandle> engine_chinese_input(const NativeEngine& engine);

// Completions of text after the context; any failure gives no rows.
std::vector<EngineCandidate> engine_complete(const NativeEngine& engine, std::string_view text,
                                             const std::vector<std::string>& context, std::uint64_t limit);

// Context segmentation of text after the context; any failure gives no rows.
std::vector<EngineCandidate> engine_segment_context(const NativeEngine& engine, std::string_view text,
                                                    const std::vector<std::string>& context, std::uint64_t limit);

// Next words after the context; any failure gives no rows.
std::vector<EngineCandidate> engine_predict(const NativeEngine& engine, const std::vector<std::string>& context,
                                            std::uint64_t limit);

struct OwnerView {
  std::uint64_t owner_identity = 0;
  std::uint64_t revision = 0;
};

// The owner's identity and live view revision. A failure is "live owner view revision: <text>",
// which callers treat as a failed candidate query.
Result<OwnerView> engine_owner_view_revision(const NativeEngine& engine);

// Whether the owner's writer has no change queued or in hand, so that its view stays as it is
// until the next change. A failure is "owner changes pending: <text>".
Result<bool> engine_owner_settled(const NativeEngine& engine);

// A page asked for against the view engine_owner_view_revision gave: "cancelled" when the flag is
// set on entry, "model_changed" when the owner or its model moved since, "input_generation_changed"
// when the Chinese input assets were replaced.
Result<engine_mgr::CandidatePage> engine_candidate_page(const NativeEngine& engine, const CandidateRequest& request,
                                                        std::uint64_t desired_count,
                                                        std::uint64_t expected_owner_identity,
                                                        std::uint64_t expected_revision, const CancelFlag* cancel);

Result<CompositionTraceRef> engine_begin_composition_trace(const NativeEngine& engine, TraceTarget target,
                                                           const CandidateRequest& request,
                                                           const std::vector<std::string>& history,
                                                           std::uint32_t context_limit);

// One prepared choice per shown row of the page.
Result<std::vector<PreparedChoiceRef>> engine_record_choice_trace(const NativeEngine& engine, CompositionTrace& trace,
                                                                  const engine_mgr::CandidatePage& page,
                                                                  const std::vector<EngineCandidate>& shown);

// Queues the choice's learning; the call surface consumes the selection on success.
Result<void> engine_accept_choice(const NativeEngine& engine, CompositionTrace& trace, ProspectiveChoiceHandle& selection);

// The learning of one commit, queued only once the commit is accepted.
Result<CommitTokenHandle> engine_prepare_commit_token(const NativeEngine& engine,
                                                      const std::vector<std::string>& committed,
                                                      const std::vector<std::string>& context);

// Queues the commit's learning; the call surface consumes the token on success.
Result<void> engine_accept_commit_token(const NativeEngine& engine, CommitTokenHandle& token);

// Queues forgetting the texts in the user model; a failure is only logged.
void engine_forget_words(const NativeEngine& engine, const std::vector<std::string>& texts);

// The letters likely to follow the Chinese keys, most likely first: a guess of what to compute
// before it is typed.
Result<std::string> engine_next_keys(const NativeEngine& engine, std::string_view keys);

// Drops one reference; the last one closes the owner and ends the writer.
void engine_release(std::shared_ptr<NativeEngine>& engine);

// The operations in their fixed slot order, the release entry first.
struct NativeEngineOps {
  decltype(&engine_release) release;
  decltype(&engine_chinese_input) chinese_input;
  decltype(&engine_complete) complete;
  decltype(&engine_segment_context) segment_context;
  decltype(&engine_predict) predict;
  decltype(&engine_owner_view_revision) owner_view_revision;
  decltype(&engine_candidate_page) candidate_page;
  decltype(&engine_begin_composition_trace) begin_composition_trace;
  decltype(&engine_record_choice_trace) record_choice_trace;
  decltype(&engine_accept_choice) accept_choice;
  decltype(&engine_prepare_commit_token) prepare_commit_token;
  decltype(&engine_accept_commit_token) accept_commit_token;
  decltype(&engine_forget_words) forget_words;
  decltype(&engine_next_keys) next_keys;
  decltype(&engine_owner_settled) owner_settled;
};

const NativeEngineOps& native_engine_ops();

}  // namespace tavn
