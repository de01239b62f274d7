// SPDX-License-Identifier: Apache-2.0
#include "session/pages_ahead.h"

#include <chrono>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "engine_mgr/chinese_input.h"
#include "engine_mgr/preview_text.h"
#include "ime_core/realtime_product/composition_memo.h"
#include "session/candidate_queries.h"
#include "session/chinese_page.h"
#include "session/input_session.h"
#include "session/query_context.h"
#include "session/query_memo.h"
#include "session/session_engine.h"

namespace tavn {
namespace {

constexpr std::size_t kShownKept = 2;
// How long the first letters' pages wait for the commit's learning to be written, and how often
// they look.
constexpr auto kSettleWait = std::chrono::milliseconds(500);
constexpr auto kSettlePoll = std::chrono::milliseconds(1);
// Writes landing one after another while the first pages are made: this many tries, then the
// letters are left to be queried when typed.
constexpr std::size_t kFirstPageRounds = 3;

}  // namespace

ChineseKeysRequest keys_request(const ChineseQuery& query, std::string keys) {
  return ChineseKeysRequest{std::move(keys), query.context, query.fuzzy_mask,
                            static_cast<std::uint8_t>(query.traditional ? 1 : 0)};
}

PageStamp page_stamp(const NativeEngine& engine, const ChineseKeysRequest& request, std::uint64_t desired_count,
                     std::uint64_t owner_identity, std::uint64_t revision) {
  PageStamp stamp;
  stamp.engine = &engine;
  stamp.owner_identity = owner_identity;
  stamp.revision = revision;
  stamp.input = engine.chinese_input.get();
  stamp.input_generation = engine.chinese_input ? engine.chinese_input->input_generation : 0;
  stamp.keys = request.keys;
  stamp.context = request.context;
  stamp.fuzzy_mask = request.fuzzy_mask;
  stamp.switches = request.switches;
  stamp.desired_count = desired_count;
  return stamp;
}

const PagesAhead::Entry* PagesAhead::entry_of(const PageStamp& stamp) const {
  for (const Entry& entry : ahead_) {
    if (entry.stamp == stamp) return &entry;
  }
  for (const Entry& entry : shown_) {
    if (entry.stamp == stamp) return &entry;
  }
  return nullptr;
}

std::optional<PageKept> PagesAhead::find(const PageStamp& stamp) const {
  std::lock_guard guard(mutex_);
  if (const Entry* entry = entry_of(stamp)) return entry->kept;
  return std::nullopt;
}

bool PagesAhead::holds(const PageStamp& stamp) const {
  std::lock_guard guard(mutex_);
  return entry_of(stamp) != nullptr;
}

void PagesAhead::keep_shown(PageStamp stamp, std::shared_ptr<const ChinesePage> page) {
  std::lock_guard guard(mutex_);
  for (const Entry& entry : shown_) {
    if (entry.stamp == stamp) return;
  }
  shown_.push_back(Entry{std::move(stamp), PageKept{std::move(page), nullptr}});
  while (shown_.size() > kShownKept) {
    retired_.push_back(std::move(shown_.front()));
    shown_.pop_front();
  }
}

void PagesAhead::keep_ahead(PageStamp stamp, PageKept kept, const CancelFlag* cancel) {
  std::lock_guard guard(mutex_);
  if (is_cancelled(cancel) || ahead_.size() >= kPagesAheadLimit) return;
  ahead_.push_back(Entry{std::move(stamp), std::move(kept)});
}

void PagesAhead::begin_ahead(std::string plan, EngineViewStamp view, const CancelFlag* cancel) {
  // Freed after the lock, here on the lookahead thread rather than in a key's answer.
  std::vector<Entry> dropped;
  std::lock_guard guard(mutex_);
  if (is_cancelled(cancel)) return;
  dropped.swap(retired_);
  const bool same_plan = plan == plan_;
  plan_ = std::move(plan);
  std::vector<Entry> kept;
  for (Entry& entry : ahead_) {
    const bool same_view = EngineViewStamp{entry.stamp.owner_identity, entry.stamp.revision} == view;
    (same_plan && same_view ? kept : dropped).push_back(std::move(entry));
  }
  ahead_.swap(kept);
}

std::size_t PagesAhead::ahead_count() const {
  std::lock_guard guard(mutex_);
  return ahead_.size();
}

namespace {

// The key's preview goes with its page, so that the key shows both without asking the assets.
std::shared_ptr<const ChinesePreviewRecord> preview_ahead(const ChineseInputHandle* input, const std::string& keys,
                                                          const Settings& settings) {
  if (input == nullptr || keys.find('\0') != std::string::npos) return nullptr;
  ChinesePreviewRecord record = preview_asked(*input, keys, settings);
  auto text = chinese_preview_text(*input, keys, record.fuzzy_mask, record.typo_correction);
  if (!text) return nullptr;
  record.display_text = std::move(*text);
  return std::make_shared<const ChinesePreviewRecord>(std::move(record));
}

}  // namespace

bool input_ready(const NativeEngine& engine) {
  return !engine.chinese_input || input_generation_current(*engine.chinese_input);
}

bool page_made_ahead(const SessionComposition& state) {
  if (!state.pages_ahead || !state.engine || !state.chinese_query || state.association || state.appending ||
      !input_ready(*state.engine)) {
    return false;
  }
  auto view = session_engine_ops(state).owner_view_revision(*state.engine);
  if (!view) return false;
  const ChineseQuery& query = *state.chinese_query;
  return state.pages_ahead->holds(
      page_stamp(*state.engine, keys_request(query, query.text), state.row_limit, view->owner_identity, view->revision));
}

namespace {

// What the work between keys reads of the composition it follows.
struct AheadWork {
  std::shared_ptr<PagesAhead> pages;
  std::shared_ptr<NativeEngine> engine;
  const NativeEngineOps* ops = nullptr;
  ChineseQuery query;  // its text is the keys typed so far
  decltype(SessionComposition::settings) settings;
  std::shared_ptr<ChineseQueryMemo> memo;
  std::string plan;  // plan_of(query)
};

// What a job makes pages of: a second plan of the same goes on with the first one's pages.
std::string plan_of(const ChineseQuery& query) {
  std::string plan = fmt::format("{}|{}|{}|{}", query.text, query.fuzzy_mask, query.traditional ? 1 : 0,
                                 query.context.size());
  for (const std::string& text : query.context) plan += fmt::format("|{}:{}", text.size(), text);
  return plan;
}

enum class AheadEnd { done, stopped, writing };

// A failed read counts as a change being written: nothing is made on a view that cannot be read.
bool settled_now(const AheadWork& work) {
  auto settled = work.ops->owner_settled(*work.engine);
  return settled && *settled;
}

// The pages of up to depth of the next keys after the query's keys, on the view, skipping those
// already made. Stopped once the job is cancelled or a key's query wants the memo; with
// watch_writer, left as soon as the owner's writer has a change, which makes them stale.
AheadEnd make_pages_ahead(const AheadWork& work, EngineViewStamp view, std::size_t depth, const CancelFlag* cancel,
                          bool watch_writer) {
  auto next = work.ops->next_keys(*work.engine, work.query.text);
  if (!next) return AheadEnd::done;
  // The pages of one key share its keys, so the composition's memo serves them all and keeps
  // those keys' rows for the next key. Held by a query, it is not waited for: a memo of the job's
  // own goes with the job, so that nothing of the engine it read outlives the work.
  const QueryMemoLease lease(work.memo, QueryMemoLease::Wait::no);
  std::unique_ptr<CompositionMemo> own;
  CompositionMemo* composition = lease.memo();
  if (composition == nullptr) composition = (own = std::make_unique<CompositionMemo>()).get();
  for (std::size_t i = 0; i < next->size() && i < depth; ++i) {
    if (is_cancelled(cancel) || lease.wanted()) return AheadEnd::stopped;
    if (watch_writer && !settled_now(work)) return AheadEnd::writing;
    ChineseKeysRequest request = keys_request(work.query, work.query.text + (*next)[i]);
    // The next key's query asks for the first rows again, whatever this one showed.
    PageStamp stamp = page_stamp(*work.engine, request, kFirstRowLimit, view.owner_identity, view.revision);
    if (work.pages->holds(stamp)) continue;
    request.composition = composition;
    auto page = work.ops->candidate_page(*work.engine, request, kFirstRowLimit, view.owner_identity, view.revision,
                                         cancel);
    if (!page) continue;
    auto made = std::make_shared<ChinesePage>();
    made->page = std::move(*page);
    made->engine = work.engine;
    made->input = work.engine->chinese_input;
    auto preview = preview_ahead(made->input.get(), request.keys, *work.settings);
    work.pages->keep_ahead(std::move(stamp), PageKept{std::move(made), std::move(preview)}, cancel);
  }
  return AheadEnd::done;
}

std::optional<EngineViewStamp> current_view(const AheadWork& work) {
  auto now = work.ops->owner_view_revision(*work.engine);
  if (!now) return std::nullopt;
  return EngineViewStamp{now->owner_identity, now->revision};
}

// Waits, checking the flag, until the owner's writer has no change left; false when cancelled,
// failed or still busy after kSettleWait.
bool wait_until_settled(const AheadWork& work, const CancelFlag* cancel) {
  const auto deadline = std::chrono::steady_clock::now() + kSettleWait;
  for (;;) {
    if (is_cancelled(cancel)) return false;
    if (settled_now(work)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kSettlePoll);
  }
}

// After a commit the next composition's first letters: the commit's learning lands a moment
// later and makes pages of the view before it stale, so they are made once the writer has nothing
// left, and made again when a write landed while they were made.
void make_first_pages(const AheadWork& work, std::size_t depth, const CancelFlag* cancel) {
  for (std::size_t round = 0; round < kFirstPageRounds; ++round) {
    if (!wait_until_settled(work, cancel)) return;
    const auto view = current_view(work);
    if (!view) return;
    work.pages->begin_ahead(work.plan, *view, cancel);
    const AheadEnd end = make_pages_ahead(work, *view, depth, cancel, true);
    if (end == AheadEnd::stopped) return;
    if (end == AheadEnd::done && (!wait_until_settled(work, cancel) || current_view(work) == view)) return;
  }
}

}  // namespace

std::optional<LookaheadJob> plan_pages_ahead(const SessionComposition& shown) {
  if (!shown.pages_ahead || !shown.engine || shown.language != Language::Zh || shown.password_copy) {
    return std::nullopt;
  }
  AheadWork work{shown.pages_ahead, shown.engine, &session_engine_ops(shown), {}, shown.settings, shown.query_memo, {}};
  if (shown.composing.empty() && !shown.chinese_query) {
    if (!shown.engine->chinese_input) return std::nullopt;
    // The query the first key will make.
    work.query = ChineseQuery{"", query_context(shown.language, shown.context_texts, shown.segments),
                              shown.settings->zh_fuzzy_mask, shown.settings->zh_traditional_output};
    work.plan = plan_of(work.query);
    std::string plan = work.plan;
    return LookaheadJob{shown.composition_identity, std::move(plan),
                        [work = std::move(work)](const CancelFlag* cancel, std::size_t depth) {
                          make_first_pages(work, depth, cancel);
                        },
                        false};
  }
  if (!shown.chinese_query || shown.association || !shown.chinese_page) return std::nullopt;
  work.query = *shown.chinese_query;
  work.plan = plan_of(work.query);
  std::string plan = work.plan;
  return LookaheadJob{shown.composition_identity, std::move(plan),
                      [work = std::move(work), view = shown.chinese_page->view()](const CancelFlag* cancel,
                                                                                  std::size_t depth) {
                        // The view may have moved on since the page was made: its pages would never
                        // be taken.
                        const auto now = current_view(work);
                        work.pages->begin_ahead(work.plan, now.value_or(EngineViewStamp{}), cancel);
                        if (now != view) return;
                        (void)make_pages_ahead(work, view, depth, cancel, false);
                      }};
}

}  // namespace tavn
