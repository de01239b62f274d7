// SPDX-License-Identifier: Apache-2.0
#pragma once
// The engine pages of a composition made between its keys: the pages of the letters likely to come
// next, made on the lookahead threads, and the last pages the composition showed, for Backspace.
// A page is taken only for the stamp it was made for: the same engine, owner and view revision
// (every learning write, overlay or option change makes a new view), the same Chinese input
// generation, and the same request (keys, context, fuzzy mask, page flags, row count). So a page
// taken is the page the engine would make for the key at that moment, byte for byte.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "candidate_task/lookahead_pool.h"
#include "engine_mgr/candidate_query.h"
#include "ime_core/base/cancel_flag.h"
#include "session/input_session.h"

namespace tavn {

struct SessionComposition;
struct NativeEngine;
struct ChineseInputHandle;
struct ChineseQuery;
struct ChinesePage;
struct ChinesePreviewRecord;

struct PageStamp {
  const NativeEngine* engine = nullptr;
  std::uint64_t owner_identity = 0;
  std::uint64_t revision = 0;
  const ChineseInputHandle* input = nullptr;
  std::uint64_t input_generation = 0;
  std::string keys;
  std::vector<std::string> context;
  std::uint32_t fuzzy_mask = 0;
  std::uint8_t switches = 0;
  std::uint64_t desired_count = 0;
  bool operator==(const PageStamp&) const = default;
};

// The request of the Chinese query, for its own keys or the keys given.
ChineseKeysRequest keys_request(const ChineseQuery& query, std::string keys);

// The stamp of a page asked for with this request and view.
PageStamp page_stamp(const NativeEngine& engine, const ChineseKeysRequest& request, std::uint64_t desired_count,
                     std::uint64_t owner_identity, std::uint64_t revision);

// A page kept for a stamp, with the preview of its keys when that was made with it.
struct PageKept {
  std::shared_ptr<const ChinesePage> page;
  std::shared_ptr<const ChinesePreviewRecord> preview;
};

// Shared by a session and the copies its candidate worker and lookahead threads work on.
class PagesAhead {
 public:
  std::optional<PageKept> find(const PageStamp& stamp) const;
  bool holds(const PageStamp& stamp) const;
  // A page the composition showed; the last two are kept, and an older one is freed by the next
  // begin_ahead, off the key's path.
  void keep_shown(PageStamp stamp, std::shared_ptr<const ChinesePage> page);
  // Both are refused, under the lock, to a job whose flag is set: the key that cancelled it may
  // already have begun the next job, whose pages a late call would drop or crowd out.
  // A page made ahead; at most kPagesAheadLimit, those of an earlier key dropped by begin_ahead.
  void keep_ahead(PageStamp stamp, PageKept kept, const CancelFlag* cancel);
  // The work between keys of this plan begins on this view: the pages made ahead for another plan
  // (the keys, context and settings they follow) or on another view are of no more use.
  void begin_ahead(std::string plan, EngineViewStamp view, const CancelFlag* cancel);
  std::size_t ahead_count() const;

 private:
  struct Entry {
    PageStamp stamp;
    PageKept kept;
  };
  // Under the lock.
  const Entry* entry_of(const PageStamp& stamp) const;
  mutable std::mutex mutex_;
  std::deque<Entry> shown_;
  std::vector<Entry> ahead_;
  // Shown pages no longer kept, freed when the next work between keys begins.
  std::vector<Entry> retired_;
  std::string plan_;
};

// Whether the engine's Chinese input assets are still those of its pages: a page of replaced
// assets is never taken.
bool input_ready(const NativeEngine& engine);

// Whether a page of the session's Chinese query at the engine's current view was made ahead or
// shown; false when the session has no such query.
bool page_made_ahead(const SessionComposition& state);

// The work between keys after the composition's page was shown: the pages of up to depth likely
// next letters at the view of the page shown, each checked against the cancel flag. With nothing
// composed, the pages of the likely first letters of the next composition, once the owner's
// writer has nothing left to write. None without an engine, and with a composition that has no
// Chinese query or no page of its own.
std::optional<LookaheadJob> plan_pages_ahead(const SessionComposition& shown);

}  // namespace tavn
