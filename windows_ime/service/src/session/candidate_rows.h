// SPDX-License-Identifier: Apache-2.0
#pragma once
// The rows of a session's candidate list: the user's phrases whose shortcut was typed, the Chinese
// date and time rows, the engine's page or completions with their correction marks, the mixed
// English words and emoji, the association rows after a commit and the inline calculator's row;
// the Chinese page's checks; and the equalities the candidate worker and the candidate revision
// compare rows and pages by. Every function works on a composition the calling thread owns.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "session/chinese_page.h"
#include "session/input_session.h"

namespace tavn {

inline constexpr std::string_view kInvalidChinesePage = "invalid atomic Chinese page";
inline constexpr std::uint64_t kEngineRowLimit = 64;

bool row_equal(const SessionRow& a, const SessionRow& b);
SessionRow copy_candidate(const SessionRow& row);

// The date ("rq"), time ("sj") and weekday ("xq") rows of typed at the given time; none for
// other texts.
std::vector<SessionRow> quick_date_rows(std::string_view typed, const LocalDateTime& now);
// The system's local time, or the session's own clock when it has one.
LocalDateTime session_local_time(const SessionComposition& session);

// Sets the corrected flag when correction marks are on and the row's letters are not the typed
// ones (or the rows came from the fallback segmentation).
void mark_correction(bool correction_mark, Language language, std::string_view composition, SessionRow& row,
                     bool fallback);

// The page of the session's Chinese query in the session's view; none with the candidate error set
// when the engine fails or the page does not answer the query in that view.
std::shared_ptr<const ChinesePage> query_chinese_page(SessionComposition& session);

// A session row of each engine candidate.
SessionRow engine_row(const EngineCandidate& candidate, std::uint64_t index);
// The engine candidate a session row stands for in choice traces.
EngineCandidate candidate_of_row(const SessionRow& row);

// Appends the rows of the session's query to its list.
void build_candidate_rows(SessionComposition& session);

// Whether the new page state continues the published one: the same view and engine, the published
// rows as its first rows, and the published page's description a prefix of the new one's.
bool compare_candidate_pages(const SessionComposition& next, const SessionComposition& published);
// The same for two pages alone, their rows as the engine gave them.
bool chinese_page_continues(const ChinesePage& next, const ChinesePage& published);

// Keeps the calculator row first and selected while the text before the caret ends in an
// expression; replaces it when the result changes, removes it when there is none.
void refresh_calc_row(SessionComposition& session);

}  // namespace tavn
