#pragma once
// The composition memo of a session's Chinese queries: typing appends a key, and the memo keeps
// the last query's work for the next one. It belongs to one composition on one engine; queries of
// the same session on two threads (the worker's and a page asked for at once) never share it at the
// same time: the one that finds it taken runs without it, which is slower but gives the same page.
#include <cstdint>
#include <memory>

namespace tavn {

struct SessionComposition;
struct CompositionMemo;
struct ChineseQueryMemo;

// At each new query: keeps the session's memo when it belongs to this composition and engine,
// starts a new one for a Chinese composition with text, and drops it otherwise, so a composition
// that ended (its commit, Escape, the prediction after it) leaves none behind.
void keep_query_memo(SessionComposition& state);

// The memo while one query holds it.
class QueryMemoLease {
 public:
  explicit QueryMemoLease(std::shared_ptr<ChineseQueryMemo> memo);
  QueryMemoLease(const QueryMemoLease&) = delete;
  QueryMemoLease& operator=(const QueryMemoLease&) = delete;
  ~QueryMemoLease();

  // None when the session has no memo or another query holds it.
  CompositionMemo* memo() const;

 private:
  std::shared_ptr<ChineseQueryMemo> memo_;
  bool held_ = false;
};

}  // namespace tavn
