// SPDX-License-Identifier: Apache-2.0
#pragma once
// The composition memo of a session's Chinese queries: typing appends a key, and the memo keeps
// the last query's work for the next one. It belongs to one composition on one engine; one query
// holds it at a time. The work between keys holds it too, so that the pages of the next letters go
// on from the composition's rows and leave the rows of the keys typed so far for the key that comes;
// it lets go at its next cancel check once that key cancels it, or after its page when a query
// waits. A query that still finds it taken after a short wait runs without it: slower, the same page.
#include <chrono>
#include <cstdint>
#include <memory>

namespace tavn {

struct SessionComposition;
struct CompositionMemo;
struct ChineseQueryMemo;
struct NativeEngine;

// How long a key's query waits for the work between keys to let go of the memo.
inline constexpr std::chrono::milliseconds kQueryMemoWait{5};

// At each new query: keeps the session's memo when it belongs to this composition and engine,
// starts a new one for a Chinese composition with text, and drops it otherwise, so a composition
// that ended (its commit, Escape, the prediction after it) leaves none behind.
void keep_query_memo(SessionComposition& state);

// A new memo of one composition on one engine.
std::shared_ptr<ChineseQueryMemo> new_query_memo(std::uint64_t composition_identity, const NativeEngine* engine);

// The memo while one query holds it.
class QueryMemoLease {
 public:
  enum class Wait { briefly, no };
  // A key's query waits briefly; the work between keys takes the memo only when it is free.
  explicit QueryMemoLease(std::shared_ptr<ChineseQueryMemo> memo, Wait wait = Wait::briefly);
  QueryMemoLease(const QueryMemoLease&) = delete;
  QueryMemoLease& operator=(const QueryMemoLease&) = delete;
  ~QueryMemoLease();

  // None when the session has no memo or another query holds it.
  CompositionMemo* memo() const;
  // Whether a query waits for the memo this lease holds.
  bool wanted() const;

 private:
  std::shared_ptr<ChineseQueryMemo> memo_;
  bool held_ = false;
};

}  // namespace tavn
