// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/native_engine_ops.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "engine_mgr/owner_call.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"
#include "ime_core/engine_owner_ffi/page_calls.h"
#include "ime_core/engine_owner_ffi/prediction_calls.h"
#include "ime_core/engine_owner_ffi/query_json_calls.h"

namespace tavn {
namespace {

// Both accept calls, for a choice and for a commit token, pass this same value.
constexpr std::uint32_t kAccept = 1;

// Clamps while the value is still 64 bits wide. Narrowing first would turn 4294967296 into 0,
// whereas this gives kQueryLimitMax; a limit of 0 becomes 1.
std::uint32_t clamped_limit(std::uint64_t limit) {
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(limit, 1, kQueryLimitMax));
}

// The rows a query text call answers; any failure is no rows.
template <class Call>
std::vector<EngineCandidate> query_rows(const NativeEngine& engine, const std::vector<std::string>& context,
                                        Call&& call) {
  // The prepared query is a local, so its handle lives until the rows have been parsed and
  // converted.
  auto query = prepare_engine_query(engine);
  if (!query) return {};
  auto joined = join_context_text(context);
  if (!joined) return {};
  auto text = take_native_text(call(*query->handle, joined->c_str()));
  if (!text) return {};
  auto rows = parse_candidate_rows(*text);
  if (!rows) return {};
  return rows_to_candidates(std::move(*rows));
}

using QueryTextCall = char* (*)(const EngineHandle*, const char*, const char*, std::uint32_t) noexcept;

// The path shared by completion and segmentation, which differ only in the call passed in. Each
// failing step returns an empty list, so a caller cannot tell a failure from a query without
// matches.
std::vector<EngineCandidate> text_query(const NativeEngine& engine, std::string_view text,
                                        const std::vector<std::string>& context, std::uint64_t limit,
                                        QueryTextCall call) {
  auto query = prepare_engine_query(engine);
  if (!query) return {};
  auto c_text = to_c_string(text);
  if (!c_text) return {};
  auto joined = join_context_text(context);
  if (!joined) return {};
  // Unlike query_rows, which hands over the whole query handle, this passes only the engine inside
  // it, because that is what the QueryTextCall signature takes.
  auto answer = take_native_text(call(&query->handle->engine, c_text->c_str(), joined->c_str(), clamped_limit(limit)));
  if (!answer) return {};
  auto rows = parse_candidate_rows(*answer);
  if (!rows) return {};
  return rows_to_candidates(std::move(*rows));
}

void log_skipped_counts_once(const NativeEngine& engine, std::uint64_t skipped) {
  // Zero returns before the exchange, so a page with nothing skipped does not use up the single
  // report. The exchange lets one thread through when several arrive together: counts of 0, 3 and
  // 5 in turn log only the 3.
  if (skipped == 0 || engine.skipped_counts_logged.exchange(true)) return;
  engine_log(engine).write(LogLevel::Warn, fmt::format("{} 实时查询跳过损坏的个人计数：{}",
                                                       language_code(engine.language), skipped));
}

}  // namespace

// The returned reference keeps the input handle alive even after the engine is released. It is
// null for an engine that was loaded without one.
std::shared_ptr<ChineseInputHandle> engine_chinese_input(const NativeEngine& engine) { return engine.chinese_input; }

std::vector<EngineCandidate> engine_complete(const NativeEngine& engine, std::string_view text,
                                             const std::vector<std::string>& context, std::uint64_t limit) {
  return text_query(engine, text, context, limit, engine_query_json_a);
}

std::vector<EngineCandidate> engine_segment_context(const NativeEngine& engine, std::string_view text,
                                                    const std::vector<std::string>& context, std::uint64_t limit) {
  return text_query(engine, text, context, limit, engine_query_json_b);
}

std::vector<EngineCandidate> engine_predict(const NativeEngine& engine, const std::vector<std::string>& context,
                                            std::uint64_t limit) {
  // The text is empty of typed input here: only the joined context and the clamped limit go into
  // the call.
  return query_rows(engine, context, [limit](const QueryHandle& query, const char* joined) {
    return predict_call(&query, joined, clamped_limit(limit));
  });
}

Result<OwnerView> engine_owner_view_revision(const NativeEngine& engine) {
  auto failed = [](std::string_view why) { return fail(fmt::format("live owner view revision: {}", why)); };
  // Held until the function returns, so the revision is not read in the middle of a settings or
  // overlay transaction, which holds the same lock for writing until the writer has answered.
  auto config = engine.candidate_config.read();
  if (!config) return failed(kCandidateConfigLockBroken);
  std::uint64_t revision = 0;
  auto read = owner_call(*engine.writer.shared,
                         [&](EngineOwner* owner) { return owner_view_revision_call(owner, &revision); });
  if (!read) return failed(read.error());
  // The identity goes with the revision because a revision alone does not tell two engines apart:
  // revision 7 of owner 1 is a different view from revision 7 of owner 2. engine_candidate_page
  // checks both.
  return OwnerView{engine.owner_identity, revision};
}

// True when the owner reports zero pending changes. Unlike the revision read, it does not take the
// candidate-configuration lock, so a settings or overlay transaction holding that lock does not
// delay it there.
Result<bool> engine_owner_settled(const NativeEngine& engine) {
  std::uint32_t pending = 0;
  auto read = owner_call(*engine.writer.shared,
                         [&](EngineOwner* owner) { return owner_changes_pending_call(owner, &pending); });
  if (!read) return fail(fmt::format("owner changes pending: {}", read.error()));
  return pending == 0;
}

Result<engine_mgr::CandidatePage> engine_candidate_page(const NativeEngine& engine, const CandidateRequest& request,
                                                        std::uint64_t desired_count,
                                                        std::uint64_t expected_owner_identity,
                                                        std::uint64_t expected_revision, const CancelFlag* cancel) {
  // Checked before the query is prepared, so a request already cancelled costs nothing; the flag
  // is also passed on to the page fill.
  if (is_cancelled(cancel)) return fail(std::string(kPageCancelled));
  auto query = prepare_engine_query(engine);
  if (!query) return fail(std::move(query.error()));
  // Nothing is computed for a view the session no longer holds.
  if (expected_owner_identity != engine.owner_identity || expected_revision != query->revision) {
    return fail(std::string(kModelChanged));
  }
  // The query is moved into the fill and must not be used after this line.
  auto page = fill_candidate_page(std::move(*query), request, desired_count, expected_owner_identity,
                                  expected_revision, cancel, engine.page_source);
  if (!page) return page;
  log_skipped_counts_once(engine, page->skipped_personal_counts);
  // The input can change generation while the page is being made, which the model revision does
  // not show. The page is stamped only if its generation is still current, and a page that cannot
  // be stamped is dropped. Without an input handle or a page holder there is nothing to stamp, and
  // the page is returned as it is.
  if (engine.chinese_input != nullptr && page->page_holder != nullptr) {
    const ChineseInputHandle& input = *engine.chinese_input;
    if (!input_generation_current(input) || !stamp_input_generation(*page->page_holder, input.input_generation)) {
      return fail(std::string(kInputGenerationChanged));
    }
  }
  return page;
}

Result<std::string> engine_next_keys(const NativeEngine& engine, std::string_view keys) {
  auto query = prepare_engine_query(engine);
  if (!query) return fail(std::move(query.error()));
  auto text = to_c_string(keys);
  if (!text) return fail(std::move(text.error()));
  std::array<char, 32> next{};
  // The return value is both count and status: below zero means failure, with its text taken from
  // the engine's last error, zero gives an empty string, and a positive value is the number of
  // characters taken from the buffer.
  const std::int32_t count = next_keys_call(query->handle.get(), text->c_str(), 0, next.data(),
                                            static_cast<std::uint32_t>(next.size()));
  if (count < 0) return fail(take_engine_last_error());
  return std::string(next.data(), static_cast<std::size_t>(count));
}

Result<CompositionTraceRef> engine_begin_composition_trace(const NativeEngine& engine, TraceTarget target,
                                                           const CandidateRequest& request,
                                                           const std::vector<std::string>& history,
                                                           std::uint32_t context_limit) {
  return begin_composition_trace(engine, target, request, history, context_limit);
}

// The page holder is passed as a plain pointer, so the caller's page must stay alive until this
// returns.
Result<std::vector<PreparedChoiceRef>> engine_record_choice_trace(const NativeEngine& engine, CompositionTrace& trace,
                                                                  const engine_mgr::CandidatePage& page,
                                                                  const std::vector<EngineCandidate>& shown) {
  return record_choice_trace(*engine.writer.shared, trace, page.page_holder.get(), shown);
}

Result<void> engine_accept_choice(const NativeEngine& engine, CompositionTrace& trace, ProspectiveChoiceHandle& selection) {
  // The trace stays locked through the owner call, so no other user of its lock can change it
  // while the choice is being accepted.
  auto held = trace.lock();
  if (!held) return fail(std::move(held.error()));
  // The call receives the address of this copy and may set it to null to show that it took the
  // choice. The handle must then let go without freeing. If the copy is still set, the handle
  // keeps ownership, whether or not the call succeeded.
  ProspectiveChoice* slot = selection.get();
  std::uint64_t sequence = 0;
  auto accepted = owner_call(*engine.writer.shared, [&](EngineOwner* owner) {
    return accept_choice(owner, **held, &slot, kAccept, &sequence);
  });
  if (slot == nullptr) (void)selection.release();  // consumed by the call surface
  return accepted;
}

Result<CommitTokenHandle> engine_prepare_commit_token(const NativeEngine& engine,
                                                      const std::vector<std::string>& committed,
                                                      const std::vector<std::string>& context) {
  // Both lists are converted before the lock is taken, so a text that cannot be converted fails
  // without waiting for a settings transaction.
  auto words = to_c_string_list(committed);
  if (!words) return fail(std::move(words.error()));
  auto context_texts = to_c_string_list(context);
  if (!context_texts) return fail(std::move(context_texts.error()));
  auto config = engine.candidate_config.read();
  if (!config) return fail(std::string(kCandidateConfigLockBroken));
  // If the last learning-settings transaction failed, the owner may not hold the settings the user
  // chose, so no token is made and that failure's text is appended to the error. This lasts until
  // a later transaction clears the outcome.
  if (const LearningOutcome& outcome = **config) return fail(std::string(kPolicyNotApplied) + *outcome);
  CommitToken* token = nullptr;
  auto made = owner_call(*engine.writer.shared, [&](EngineOwner* owner) {
    return word_lists_call(owner, words->data(), words->size(), context_texts->data(), context_texts->size(), &token);
  });
  // The handle takes the pointer before the result is checked, so a token written by a call that
  // then reports failure is still owned and released.
  CommitTokenHandle handle(token);
  if (!made) return fail(std::move(made.error()));
  return handle;
}

Result<void> engine_accept_commit_token(const NativeEngine& engine, CommitTokenHandle& token) {
  // Follows the same ownership rule as engine_accept_choice: a slot set to null means the token
  // was consumed, otherwise the caller's handle still owns it.
  CommitToken* slot = token.get();
  std::uint64_t sequence = 0;
  auto accepted = owner_call(*engine.writer.shared, [&](EngineOwner* owner) {
    return accept_commit_token(owner, &slot, kAccept, &sequence);
  });
  if (slot == nullptr) (void)token.release();  // consumed by the call surface
  return accepted;
}

void engine_forget_words(const NativeEngine& engine, const std::vector<std::string>& texts) {
  auto list = to_c_string_list(texts);
  // A conversion failure and a failed owner call end in the same variable, so both reach the
  // single log line below. The caller gets no result, and the owner is not called when the
  // conversion failed.
  Result<void> forgotten = list ? Result<void>() : fail(std::move(list.error()));
  if (list) {
    std::uint64_t sequence = 0;
    forgotten = owner_call(*engine.writer.shared, [&](EngineOwner* owner) {
      return text_list_call(owner, list->data(), list->size(), &sequence);
    });
  }
  if (!forgotten) {
    engine_log(engine).write(LogLevel::Warn,
                             fmt::format("{} 忘词失败：{}", language_code(engine.language), forgotten.error()));
  }
}

// Drops only the caller's reference. If it was the last one, the engine's destructor runs here,
// and this call can block until the writer thread has ended.
void engine_release(std::shared_ptr<NativeEngine>& engine) { engine.reset(); }

const NativeEngineOps& native_engine_ops() {
  // The entries are matched to the fields of NativeEngineOps by position, so a new operation must
  // be added at the same place in both. The table is static, so the returned reference stays
  // valid.
  static constexpr NativeEngineOps ops{engine_release,
                                       engine_chinese_input,
                                       engine_complete,
                                       engine_segment_context,
                                       engine_predict,
                                       engine_owner_view_revision,
                                       engine_candidate_page,
                                       engine_begin_composition_trace,
                                       engine_record_choice_trace,
                                       engine_accept_choice,
                                       engine_prepare_commit_token,
                                       engine_accept_commit_token,
                                       engine_forget_words,
                                       engine_next_keys,
                                       engine_owner_settled};
  return ops;
}

}  // namespace tavn
