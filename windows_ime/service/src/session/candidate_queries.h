// SPDX-License-Identifier: Apache-2.0
#pragma once
// The candidate queries of a session and the counters that keep the text input processor, the
// session and its candidate worker in step: the candidate generation names a list, the query
// revision a request, the candidate revision what the host last saw. Also the load-more of the
// Chinese list, the hand-over to the worker and the adoption of its result, staleness, and the
// actions on shown candidates (select, page, close, expand, unlearn).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "candidate_task/candidate_task.h"
#include "session/input_session.h"
#include "session/key_outcome.h"
#include "session/session_steps.h"

namespace tavn {

inline constexpr std::string_view kMissingPublishedPage = "missing published page";
inline constexpr std::string_view kPrefixChanged = "native candidate prefix changed";
inline constexpr std::string_view kCandidateQueryFailed = "中文候选请求失败：";
inline constexpr std::string_view kTraceUpdateFailed = "中文轨迹更新失败：";
inline constexpr std::string_view kSegmentWithoutTrace = "已选片段缺少原生组字轨迹";
inline constexpr std::uint64_t kFirstRowLimit = 9;
inline constexpr std::uint64_t kLoadMoreRows = 9;

// The query's steps before the composition trace is told (query_candidates is the whole query),
// and after it: the rows built at once, or left to the worker; true when they were built at once
// from a page made between keys.
void start_candidate_query(SessionComposition& state, bool association);
bool run_or_defer_query(SessionComposition& state);

// What the candidate worker does with a copied composition: the next page of a load-more, or the
// whole list again, and its laid-out rows.
void check_published_page(SessionComposition& state);

// The worker of a session: it continues copies with check_published_page.
std::shared_ptr<CandidateTask> make_candidate_task(const InputSession& session);

void load_more_candidates(InputSession& session);
void submit_candidate_task(InputSession& session);
std::shared_ptr<SessionComposition> take_task_result(CandidateTask& task, std::uint64_t generation,
                                                     std::uint64_t revision);
bool adopt_task_result(InputSession& session, std::shared_ptr<SessionComposition> result);

// Whether the state's Chinese page still belongs to its engine and input assets, and its kept view
// is still the owner's.
bool chinese_page_current(const SessionComposition& state);
bool engine_view_current(const SessionComposition& state);
bool refresh_if_stale(InputSession& session);

std::uint64_t current_candidate_revision(InputSession& session);

std::optional<KeyOutcome> page_candidates(InputSession& session, std::int64_t delta);
std::optional<std::string> visible_candidate_text(InputSession& session, std::uint64_t index);
void drop_native_trace(SessionComposition& state);

}  // namespace tavn
