#include "session/pages_ahead.h"

#include <utility>

#include "engine_mgr/chinese_input.h"
#include "engine_mgr/preview_text.h"
#include "ime_core/realtime_product/composition_memo.h"
#include "session/candidate_queries.h"
#include "session/chinese_page.h"
#include "session/input_session.h"
#include "session/query_memo.h"
#include "session/session_engine.h"

namespace tavn {
namespace {

constexpr std::size_t kShownKept = 2;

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
  while (shown_.size() > kShownKept) shown_.pop_front();
}

void PagesAhead::keep_ahead(PageStamp stamp, PageKept kept) {
  std::lock_guard guard(mutex_);
  if (ahead_.size() >= kPagesAheadLimit) return;
  ahead_.push_back(Entry{std::move(stamp), std::move(kept)});
}

void PagesAhead::begin_ahead() {
  std::lock_guard guard(mutex_);
  ahead_.clear();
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

std::optional<LookaheadJob> plan_pages_ahead(const SessionComposition& shown) {
  if (!shown.pages_ahead || !shown.engine || !shown.chinese_query || shown.association || !shown.chinese_page ||
      shown.language != Language::Zh) {
    return std::nullopt;
  }
  const EngineViewStamp view = shown.chinese_page->view();
  // The next key's query asks for the first rows again, whatever this one showed.
  return LookaheadJob{shown.composition_identity, [pages = shown.pages_ahead, engine = shown.engine,
                                                   ops = &session_engine_ops(shown), query = *shown.chinese_query,
                                                   desired = kFirstRowLimit, settings = shown.settings,
                                                   memo = shown.query_memo,
                                                   view](const CancelFlag* cancel, std::size_t depth) {
    pages->begin_ahead();
    // The view may have moved on since the page was made: its pages would never be taken.
    auto now = ops->owner_view_revision(*engine);
    if (!now || EngineViewStamp{now->owner_identity, now->revision} != view) return;
    auto next = ops->next_keys(*engine, query.text);
    if (!next) return;
    // The pages of one key share its keys, so the composition's memo serves them all and keeps
    // those keys' rows for the next key. Held by a query, it is not waited for: a memo of the job's
    // own goes with the job, so that nothing of the engine it read outlives the work.
    const QueryMemoLease lease(memo, QueryMemoLease::Wait::no);
    std::unique_ptr<CompositionMemo> own;
    CompositionMemo* composition = lease.memo();
    if (composition == nullptr) composition = (own = std::make_unique<CompositionMemo>()).get();
    for (std::size_t i = 0; i < next->size() && i < depth; ++i) {
      if (is_cancelled(cancel) || lease.wanted()) return;
      ChineseKeysRequest request = keys_request(query, query.text + (*next)[i]);
      PageStamp stamp = page_stamp(*engine, request, desired, view.owner_identity, view.revision);
      request.composition = composition;
      auto page = ops->candidate_page(*engine, request, desired, view.owner_identity, view.revision, cancel);
      if (!page) continue;
      auto made = std::make_shared<ChinesePage>();
      made->page = std::move(*page);
      made->engine = engine;
      made->input = engine->chinese_input;
      auto preview = preview_ahead(made->input.get(), request.keys, *settings);
      pages->keep_ahead(std::move(stamp), PageKept{std::move(made), std::move(preview)});
    }
  }};
}

}  // namespace tavn
