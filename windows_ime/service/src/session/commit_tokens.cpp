// SPDX-License-Identifier: Apache-2.0
#include "session/commit_tokens.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "ime_core/base/utf8.h"
#include "log/log_sink.h"
#include "platform/monotonic_clock.h"
#include "session/candidate_queries.h"
#include "session/learning_action.h"
#include "session/outcome_builder.h"
#include "session/candidate_window.h"
#include "session/phrase_use.h"
#include "session/session_steps.h"

namespace tavn {
namespace {

constexpr std::uint64_t kU32Limit = 0xFFFFFFFFULL;

bool commits(const KeyOutcome& outcome) { return outcome.commit_text.has_value(); }
bool deletes(const KeyOutcome& outcome) { return outcome.delete_before > 0; }
bool changes_document(const KeyOutcome& outcome) { return commits(outcome) || deletes(outcome); }

response::KeyResponse stamp_one(InputSession& session, KeyOutcome outcome) {
  const bool host_key = outcome.host_key.has_value();
  if (changes_document(outcome) || host_key) {
    session.optional_list.reset();
    if (session.language == Language::Zh && session.composing.empty()) query_candidates(session, false);
    final_commit_check(session, outcome);
  }

  std::vector<std::shared_ptr<LearningAction>> choice_events = take_pending_learning(session);
  std::optional<LearningCommit> learning = std::exchange(session.learning_commit, std::nullopt);
  std::shared_ptr<const SessionComposition> undo_copy = std::exchange(session.undo_copy, nullptr);
  std::optional<CommitTarget> target;
  if (learning && learning->value <= kU32Limit && learning->length <= kU32Limit) {
    target = CommitTarget{static_cast<std::uint32_t>(learning->value), static_cast<std::uint32_t>(learning->length)};
  }
  std::optional<std::uint64_t> token;
  if (!choice_events.empty() || changes_document(outcome) || host_key) {
    advance_counter(session.commit_token_counter, kCommitTokenExhausted);
    token = session.commit_token_counter;
    session.pending_commits[*token] = std::make_shared<PendingCommit>(
        PendingCommit{std::move(choice_events), outcome.commit_text, std::move(undo_copy), target,
                      session_monotonic_ns(session)});
    if (host_key) session.host_key_token = token;
  }

  if (session.pending_commits.empty()) submit_candidate_task(session);
  if (changes_document(outcome)) session.last_published.reset();
  mark_phrases_used(session);

  response::KeyResponse response;
  response.candidate_revision = current_candidate_revision(session);
  publish_candidate_window(session, outcome, *response.candidate_revision);
  response.eaten = outcome.eaten;
  response.delete_before = outcome.delete_before;
  response.caret_back = outcome.caret_back;
  response.commit_text = outcome.commit_text;
  response.host_key = outcome.host_key;
  response.candidate_space = outcome.candidate_space;
  if (!session.quirk.no_composition) response.composing = outcome.composing;
  if (!outcome.rows.empty() || outcome.candidates) response.candidates = labelled_candidates(outcome);
  response.selected = static_cast<std::uint32_t>(outcome.selected);
  response.candidates_visible = outcome.candidates_visible;
  response.commit_token = token;
  if (token) response.commit_target = target;
  response.candidates_pending = !changes_document(outcome) && session.candidates_pending;
  response.has_more = outcome.has_more;
  response.page = static_cast<std::uint32_t>(outcome.page);
  response.page_count = outcome.candidates_visible ? static_cast<std::uint32_t>(outcome.page_count) : 0;
  return response;
}

}  // namespace

Response stamp_commit_token(InputSession& session, KeyOutcome outcome) {
  if (outcome.host_key && (changes_document(outcome) || outcome.composing)) {
    KeyOutcome key_only = eaten_outcome();
    key_only.host_key = std::exchange(outcome.host_key, std::nullopt);
    response::KeyBatch batch;
    batch.eaten = true;
    batch.responses.push_back(Response{stamp_one(session, std::move(outcome))});
    batch.responses.push_back(Response{stamp_one(session, std::move(key_only))});
    return Response{std::move(batch)};
  }
  return Response{stamp_one(session, std::move(outcome))};
}

bool commit_matches_host(const PendingCommit& pending, const std::optional<AppliedCommit>& applied) {
  if (!pending.commit_text && !pending.target) return true;
  if (!applied || pending.target != applied->target) return false;
  std::string decoded;
  const Utf16Text& units = applied->inserted_utf16;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
    append_utf8(decoded, c);
  }
  return decoded == pending.commit_text.value_or("");
}

std::uint64_t session_monotonic_ns(const InputSession& session) {
  return session.monotonic_clock ? session.monotonic_clock() : monotonic_nanoseconds();
}

std::shared_ptr<PendingCommit> take_pending_commit(InputSession& session, std::uint64_t token) {
  const auto found = session.pending_commits.find(token);
  if (found == session.pending_commits.end()) return nullptr;
  std::shared_ptr<PendingCommit> pending = std::move(found->second);
  session.pending_commits.erase(found);
  return pending;
}

}  // namespace tavn
