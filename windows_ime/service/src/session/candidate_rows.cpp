// SPDX-License-Identifier: Apache-2.0
#include "session/candidate_rows.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "engine_mgr/query_pattern.h"
#include "ime_core/user_model/user_model.h"
#include "inline_calc/inline_calc.h"
#include "platform/local_time.h"
#include "session/builtin_emoji.h"
#include "session/mixed_rows.h"
#include "session/pages_ahead.h"
#include "session/phrase_rows.h"
#include "session/query_context.h"
#include "session/query_memo.h"
#include "language/suffix_kind.h"
#include "session/typed_case.h"

namespace tavn {
namespace {

constexpr std::array<std::string_view, 7> kWeekdayNames = {"一", "二", "三", "四", "五", "六", "日"};

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char lower_letter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether both texts hold ASCII letters and those letters differ, in number or, ignoring case, in
// any place.
bool letters_differ(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  bool any_a = false;
  bool any_b = false;
  bool differ = false;
  for (;;) {
    while (i < a.size() && !is_ascii_letter(a[i])) ++i;
    while (j < b.size() && !is_ascii_letter(b[j])) ++j;
    const bool more_a = i < a.size();
    const bool more_b = j < b.size();
    any_a = any_a || more_a;
    any_b = any_b || more_b;
    if (!more_a || !more_b) {
      differ = differ || more_a != more_b;
      break;
    }
    differ = differ || lower_letter(a[i]) != lower_letter(b[j]);
    ++i;
    ++j;
  }
  return any_a && any_b && differ;
}

SessionRow text_row(std::string text, SessionRowKind kind, double score, std::uint64_t consumed) {
  SessionRow row;
  row.kind = kind;
  row.cand.text = std::move(text);
  row.cand.score = score;
  row.consumed = consumed;
  return row;
}

bool text_already_listed(const std::vector<SessionRow>& rows, std::size_t end, std::string_view text) {
  return std::any_of(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(end),
                     [&](const SessionRow& row) { return row.cand.text == text; });
}

// Steps 5 and 6: marks each new row and appends the ones whose text the list does not hold yet.
void append_engine_rows(SessionComposition& session, std::vector<SessionRow> rows, bool fallback) {
  const std::size_t before = session.candidates.size();
  for (SessionRow& row : rows) {
    mark_correction(session.settings->correction_mark, session.language, session.composing, row, fallback);
    if (text_already_listed(session.candidates, before, row.cand.text)) continue;
    session.candidates.push_back(std::move(row));
  }
}

std::vector<SessionRow> rows_of(const std::vector<EngineCandidate>& candidates) {
  std::vector<SessionRow> rows;
  rows.reserve(candidates.size());
  for (std::size_t i = 0; i < candidates.size(); ++i) rows.push_back(engine_row(candidates[i], i));
  return rows;
}

void completion_rows(SessionComposition& session, std::string_view text) {
  if (text.empty() || !session.engine) return;
  const NativeEngineOps& ops = session_engine_ops(session);
  const std::string typed = session.language == Language::MnCyrl ? lowercase_text(text) : std::string(text);
  const std::vector<std::string> context = query_context(session.language, session.context_texts, session.segments);
  std::vector<EngineCandidate> found = ops.complete(*session.engine, typed, context, kEngineRowLimit);
  bool fallback = false;
  if (found.empty() && count_chars(text) >= 2) {
    found = ops.segment_context(*session.engine, typed, context, kEngineRowLimit);
    fallback = true;
  }
  std::vector<SessionRow> rows = rows_of(found);
  if (session.language == Language::MnCyrl) {
    for (SessionRow& row : rows) row.cand.text = match_typed_case(session.language, text, row.cand.text);
  }
  append_engine_rows(session, std::move(rows), fallback);
}

void mongolian_emoji_rows(SessionComposition& session, std::string_view text) {
  if (text.empty() || !session.settings->emoji_suggest || !session.emoji_font) return;
  std::vector<std::string> keys{ascii_lowercase(text)};
  for (std::size_t i = 0; i < session.candidates.size() && i < 3; ++i) keys.push_back(session.candidates[i].cand.text);
  for (std::string& emoji : builtin_emoji_for(keys)) {
    if (text_already_listed(session.candidates, session.candidates.size(), emoji)) continue;
    session.candidates.push_back(text_row(std::move(emoji), SessionRowKind::Emoji, 0.0, text.size()));
  }
}

void association_rows(SessionComposition& session) {
  if (!session.engine) return;
  const std::vector<std::string> context(session.committed_words.begin(), session.committed_words.end());
  std::vector<std::uint32_t> kinds_kept;
  const std::vector<EngineCandidate> found = session_engine_ops(session).predict(*session.engine, context,
                                                                                 kEngineRowLimit);
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (!session.language_rules->starts_with_suffix_joiner(found[i].text)) continue;
    if (auto kind = mongolian_suffix_kind(found[i].text)) {
      if (std::find(kinds_kept.begin(), kinds_kept.end(), *kind) != kinds_kept.end()) continue;
      kinds_kept.push_back(*kind);
    }
    session.candidates.push_back(engine_row(found[i], i));
  }
}

template <class T, class Equal>
bool is_prefix(const std::vector<T>& prefix, const std::vector<T>& whole, Equal equal) {
  if (prefix.size() > whole.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), whole.begin(), equal);
}

bool span_equal(const CompositionSpan& a, const CompositionSpan& b) {
  return a.text == b.text && a.start == b.start && a.end == b.end && a.kind == b.kind;
}

bool query_pattern_equal(const ChineseComposition& a, const ChineseComposition& b) {
  return a.keys == b.keys && a.spans.size() == b.spans.size() &&
         std::equal(a.spans.begin(), a.spans.end(), b.spans.begin(), span_equal);
}

bool source_row_equal(const EngineRow& a, const EngineRow& b) {
  return a.w == b.w && a.s == b.s && a.n == b.n && a.p == b.p && a.t == b.t;
}

bool syllable_equal(const PageSyllable& a, const PageSyllable& b) {
  return a.w == b.w && a.s == b.s && a.start == b.start && a.end == b.end;
}

// The published page's description (pattern, source rows and their sources, pattern keys) is a
// prefix of the new one's.
bool description_continues(const engine_mgr::CandidatePage& next, const engine_mgr::CandidatePage& published) {
  const auto* a = std::get_if<engine_mgr::ChineseExtras>(&next.extras);
  const auto* b = std::get_if<engine_mgr::ChineseExtras>(&published.extras);
  if (a == nullptr || b == nullptr) return a == b;
  return query_pattern_equal(a->composition, b->composition) &&
         is_prefix(b->display_rows, a->display_rows, source_row_equal) &&
         is_prefix(b->sources, a->sources, std::equal_to<>()) &&
         is_prefix(b->syllables, a->syllables, syllable_equal);
}

}  // namespace

bool row_equal(const SessionRow& a, const SessionRow& b) {
  const auto same_score = [](double x, double y) { return x == y || (x != x && y != y); };
  return a.kind == b.kind && a.cand.text == b.cand.text && same_score(a.cand.score, b.cand.score) &&
         a.cand.label == b.cand.label && a.cand.display == b.cand.display && a.engine_index == b.engine_index &&
         a.words == b.words && a.reading == b.reading && a.expression == b.expression &&
         a.phrase_key == b.phrase_key && a.consumed == b.consumed && a.corrected == b.corrected &&
         a.label_kind == b.label_kind && a.picker_digit == b.picker_digit && a.picker_label == b.picker_label;
}

SessionRow copy_candidate(const SessionRow& row) { return row; }

std::vector<SessionRow> quick_date_rows(std::string_view typed, const LocalDateTime& now) {
  std::vector<std::string> texts;
  if (typed == "rq") {
    texts = {fmt::format("{}年{}月{}日", now.year, now.month, now.day),
             fmt::format("{:04}-{:02}-{:02}", now.year, now.month, now.day),
             fmt::format("{:04}/{:02}/{:02}", now.year, now.month, now.day)};
  } else if (typed == "sj") {
    texts = {fmt::format("{:02}:{:02}", now.hour, now.minute), fmt::format("{}时{}分", now.hour, now.minute)};
  } else if (typed == "xq") {
    const std::string_view name = kWeekdayNames[(now.weekday + 6) % 7];
    texts = {fmt::format("星期{}", name), fmt::format("周{}", name)};
  }
  std::vector<SessionRow> rows;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SessionRow row = text_row(std::move(texts[i]), SessionRowKind::QuickDateTime, 1'000'000.0 - double(i), 0);
    row.reading = std::string(typed);
    rows.push_back(std::move(row));
  }
  return rows;
}

LocalDateTime session_local_time(const SessionComposition& session) {
  if (session.local_time != nullptr) return session.local_time();
  const SystemLocalTime now = system_local_time();
  return {now.year, now.month, now.day, now.hour, now.minute, now.weekday};
}

void mark_correction(bool correction_mark, Language language, std::string_view composition, SessionRow& row,
                     bool fallback) {
  if (!correction_mark) return;
  if (fallback) {
    row.corrected = true;
    return;
  }
  if (language != Language::Zh) return;
  const std::string_view reading = row.reading ? std::string_view(*row.reading) : std::string_view();
  const std::string_view typed = composition.substr(0, std::min<std::uint64_t>(row.consumed, composition.size()));
  if (letters_differ(reading, typed)) row.corrected = true;
}

SessionRow engine_row(const EngineCandidate& candidate, std::uint64_t index) {
  SessionRow row;
  row.kind = SessionRowKind::Engine;
  row.cand.text = candidate.text;
  row.cand.score = candidate.score;
  row.cand.display = candidate.display;
  row.engine_index = candidate.page_row.value_or(index);
  row.words = candidate.segments;
  row.reading = candidate.p_text;
  row.expression = candidate.expression;
  row.consumed = candidate.n;
  return row;
}

EngineCandidate candidate_of_row(const SessionRow& row) {
  EngineCandidate candidate;
  if (row.kind == SessionRowKind::Engine) candidate.page_row = row.engine_index;
  candidate.text = row.cand.text;
  candidate.segments = row.words;
  candidate.p_text = row.reading;
  candidate.display = row.cand.display;
  candidate.expression = row.expression;
  candidate.score = row.cand.score;
  candidate.n = row.consumed;
  candidate.row_kind = static_cast<std::uint32_t>(row.kind);
  return candidate;
}

std::shared_ptr<const ChinesePage> query_chinese_page(SessionComposition& session) {
  if (!session.engine || !session.chinese_query) return nullptr;
  const NativeEngineOps& ops = session_engine_ops(session);
  EngineViewStamp view;
  if (session.appending) {
    if (!session.engine_view) return nullptr;
    view = *session.engine_view;
  } else {
    auto fresh = ops.owner_view_revision(*session.engine);
    if (!fresh) {
      session.candidate_error = std::move(fresh.error());
      return nullptr;
    }
    view = {fresh->owner_identity, fresh->revision};
  }
  const ChineseQuery& query = *session.chinese_query;
  ChineseKeysRequest request = keys_request(query, query.text);
  PageStamp stamp = page_stamp(*session.engine, request, session.row_limit, view.owner_identity, view.revision);
  std::optional<PageKept> ahead;
  if (session.pages_ahead && input_ready(*session.engine)) ahead = session.pages_ahead->find(stamp);
  std::shared_ptr<const ChinesePage> made;
  if (ahead) {
    made = std::move(ahead->page);
    if (ahead->preview) session.preview = *ahead->preview;
  } else {
    const QueryMemoLease memo(session.query_memo);
    request.composition = memo.memo();
    Result<engine_mgr::CandidatePage> page = ops.candidate_page(
        *session.engine, request, session.row_limit, view.owner_identity, view.revision, &session.cancel_token->flag);
    if (!page) {
      session.candidate_error = std::move(page.error());
      return nullptr;
    }
    auto fresh = std::make_shared<ChinesePage>();
    fresh->page = std::move(*page);
    fresh->engine = session.engine;
    fresh->input = session.engine->chinese_input;
    made = std::move(fresh);
  }
  const ChineseComposition* pattern = made->pattern();
  const bool fits = query.text.empty() ? (pattern == nullptr || (pattern->keys.empty() && pattern->spans.empty()))
                                       : (pattern != nullptr && match_query_pattern(*pattern, query.text));
  if (made->view() != view || !fits) {
    session.candidate_error = std::string(kInvalidChinesePage);
    return nullptr;
  }
  if (session.pages_ahead) session.pages_ahead->keep_shown(std::move(stamp), made);
  session.engine_view = view;
  return made;
}

void build_candidate_rows(SessionComposition& session) {
  if (session.language == Language::Latin) return;
  const std::string_view text = session.composing;
  if (session.association) {
    association_rows(session);
    return;
  }
  for (SessionRow& row : phrase_rows(session, text)) session.candidates.push_back(std::move(row));
  if (session.language == Language::Zh && text.size() == 2) {
    for (SessionRow& row : quick_date_rows(text, session_local_time(session))) {
      session.candidates.push_back(std::move(row));
    }
  }
  if (session.language == Language::Zh) {
    std::shared_ptr<const ChinesePage> page = query_chinese_page(session);
    if (!page) return;
    session.chinese_page = page;
    append_engine_rows(session, rows_of(page->page.candidates), false);
    if (!text.empty()) {
      apply_inline_mix(session.candidates, text, session.settings->zh_mixed_english,
                       session.settings->emoji_suggest && session.emoji_font, process_font_store());
    }
    return;
  }
  completion_rows(session, text);
  if (session.language == Language::Mvf) mongolian_emoji_rows(session, text);
}

namespace {

// The continuation test of two lists, each its view, page and rows.
bool list_continues(const std::optional<EngineViewStamp>& next_view, const ChinesePage* a,
                    const std::vector<SessionRow>& next_rows, const std::optional<EngineViewStamp>& published_view,
                    const ChinesePage* b, const std::vector<SessionRow>& published_rows) {
  if (next_view != published_view) return false;
  if ((a == nullptr) != (b == nullptr)) return false;
  if (a != nullptr && a->engine != b->engine) return false;
  if (!is_prefix(published_rows, next_rows, row_equal)) return false;
  return a == nullptr || description_continues(a->page, b->page);
}

}  // namespace

bool compare_candidate_pages(const SessionComposition& next, const SessionComposition& published) {
  return list_continues(next.engine_view, next.chinese_page.get(), next.candidates, published.engine_view,
                        published.chinese_page.get(), published.candidates);
}

bool chinese_page_continues(const ChinesePage& next, const ChinesePage& published) {
  return list_continues(next.view(), &next, rows_of(next.page.candidates), published.view(), &published,
                        rows_of(published.page.candidates));
}

void refresh_calc_row(SessionComposition& session) {
  if (session.password_copy || !session.composing.empty()) return;
  std::optional<SessionRow> fresh;
  if (auto calc = inline_calc(session.recent_text)) {
    SessionRow row = text_row(calc->result, SessionRowKind::InlineCalc, 1.0, 0);
    row.cand.display = "= " + calc->result;
    row.expression = calc->expression;
    fresh = std::move(row);
  }
  auto old = std::find_if(session.candidates.begin(), session.candidates.end(),
                          [](const SessionRow& row) { return row.expression.has_value(); });
  if (old != session.candidates.end()) {
    if (fresh && row_equal(*old, *fresh)) return;
    const auto at = static_cast<std::uint64_t>(old - session.candidates.begin());
    session.candidates.erase(old);
    if (session.selected_index > at) --session.selected_index;
    else if (session.selected_index == at) session.selected_index = 0;
    session.layout_cache.reset();
  }
  if (fresh) {
    session.candidates.insert(session.candidates.begin(), std::move(*fresh));
    session.selected_index = 0;
    session.layout_cache.reset();
  }
}

}  // namespace tavn
