// SPDX-License-Identifier: Apache-2.0
#pragma once
// Candidate queries of a session's engine: a query handle taken under the engine's locks, then a
// candidate page filled from it, for a Chinese key string or for the text before the caret. The
// page contract holds every page to what the engine said of it: each text parses, each count
// matches what was parsed, each Chinese row names a real source, and each association candidate
// comes with exactly one evidence entry.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine_mgr/engine_json.h"
#include "engine_mgr/engine_texts.h"
#include "engine_mgr/native_engine.h"
#include "engine_mgr/page_source.h"
#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/engine_owner/candidate_page.h"
#include "ime_core/engine_owner_ffi/page_calls.h"

namespace tavn {

inline constexpr std::string_view kPageCancelled = "cancelled";
inline constexpr std::string_view kModelChanged = "model_changed";
inline constexpr std::string_view kPolicyNotApplied = "候选策略尚未应用：";

struct ChineseKeysRequest {
  std::string keys;
  std::vector<std::string> context;
  std::uint32_t fuzzy_mask = 0;
  std::uint8_t switches = 0;  // the call surface's page flags
  // The memo of the composition the keys continue, which the caller holds alone for the call; a
  // page is the same with or without it, only slower without.
  CompositionMemo* composition = nullptr;
};

struct AssociationRequest {
  std::string text_before_caret;
  std::uint8_t document_start = 0;  // 0 or 1
  std::uint8_t prediction = 0;      // 0 or 1
};

using CandidateRequest = std::variant<ChineseKeysRequest, AssociationRequest>;

struct QueryHandleRelease {
  void operator()(QueryHandle* query) const { free_query_handle(&query); }
};
using QueryHandlePtr = std::unique_ptr<QueryHandle, QueryHandleRelease>;

struct PreparedQuery {
  QueryHandlePtr handle;
  std::uint64_t revision = 0;  // the owner's model revision the handle recorded
};

// Holds the call surface's page for as long as any reference to it lives, with the input
// generation the page was checked against, written at most once.
class PageHandleHolder {
 public:
  PageHandleHolder(CandidatePage* page, PageSourceRef source) : page_(page), source_(std::move(source)) {}
  PageHandleHolder(const PageHandleHolder&) = delete;
  PageHandleHolder& operator=(const PageHandleHolder&) = delete;
  ~PageHandleHolder() { source_->free_page(&page_); }

  const CandidatePage* page() const { return page_; }

 private:
  friend Result<void> stamp_input_generation(PageHandleHolder& holder, std::uint64_t input_generation);
  CandidatePage* page_;
  PageSourceRef source_;
  std::mutex stamp_mutex_;
  std::optional<std::uint64_t> stamp_;
};

// The session's page record; the call surface's own page is tavn::CandidatePage.
namespace engine_mgr {

struct AssociationExtras {
  std::vector<JsonValue> evidence;  // one per candidate, in candidate order
};

struct ChineseExtras {
  ChineseComposition composition;
  std::vector<EngineRow> display_rows;  // the parsed rows without their source
  std::vector<std::uint8_t> sources;    // native 0, raw 1, overlay 2, in page order
  std::vector<PageSyllable> syllables;
  bool page_flag = false;
};

struct CandidatePage {
  std::vector<EngineCandidate> candidates;
  std::variant<AssociationExtras, ChineseExtras> extras;
  std::uint64_t owner_identity = 0;
  std::uint64_t revision = 0;
  std::shared_ptr<PageHandleHolder> page_holder;  // Chinese pages only
  bool page_flag = false;
  std::uint64_t skipped_personal_counts = 0;  // what the call surface reported for a Chinese page
};

}  // namespace engine_mgr

// A query handle on the engine's owner, under the candidate-configuration read lock and the model
// ownership lock; the writer is woken after the call.
Result<PreparedQuery> prepare_engine_query(const NativeEngine& engine);

// Fills a page from the query, which it frees (or the page call consumes) on every path. A desired
// count of 2^32 or more is refused before anything is called.
Result<engine_mgr::CandidatePage> fill_candidate_page(PreparedQuery query, const CandidateRequest& request,
                                                      std::uint64_t desired_count, std::uint64_t owner_identity,
                                                      std::uint64_t revision, const CancelFlag* cancel,
                                                      const PageSourceRef& source = native_page_source());

// The name a page row's source has in the row texts: "native", "raw" or "overlay"; none for another code.
std::optional<std::string_view> page_source_name(std::uint8_t source);

// Accepts a first stamp and the same one again; another one is "input_generation_changed".
Result<void> stamp_input_generation(PageHandleHolder& holder, std::uint64_t input_generation);

// The Chinese page's candidates: one per display row, with its page row and source.
Result<std::vector<EngineCandidate>> check_candidate_sources(const std::vector<EngineRow>& display_rows,
                                                             const std::vector<std::uint8_t>& sources);

}  // namespace tavn
