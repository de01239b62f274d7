// SPDX-License-Identifier: Apache-2.0
#pragma once
// The foreground application's name and whether a full-screen game or a presentation runs, asked
// of the system at most once per 300 ms: the queries open a process and call the shell.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/poison_lock.h"

namespace tavn {

struct ForegroundState {
  std::optional<std::string> process;  // lower-case file name
  bool full_screen_or_presentation = false;

  friend bool operator==(const ForegroundState&, const ForegroundState&) = default;
};

inline constexpr std::chrono::milliseconds kForegroundStateLifetime{300};

// The state from the platform's two queries.
ForegroundState query_foreground_state();

class ForegroundStateCache {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  using Query = std::function<ForegroundState()>;

  ForegroundStateCache(Query query, Clock clock);

  // A copy of the state recorded less than 300 ms ago, else a new query, recorded. With the mutex
  // broken every call queries and nothing is recorded.
  ForegroundState get();
  // The next get queries again (a focus change may have brought another application forward).
  void invalidate();

 private:
  struct Record {
    std::optional<std::chrono::steady_clock::time_point> at;
    ForegroundState state;
  };
  Query query_;
  Clock clock_;
  PoisonMutex<Record> record_;
};

// The process-wide cache over the platform's queries and the monotonic clock.
ForegroundState foreground_quirk_state();
void invalidate_foreground_quirk_state();

struct Quirk;
struct QuirkTable;

// The rule a session applies in its host application: the host's own, with keys passed through
// while game mode is on and a full-screen game or a presentation runs.
Quirk session_quirk(const QuirkTable& table, std::string_view host_process, bool game_mode,
                    const ForegroundState& foreground);

// Whether the clipboard history records nothing copied under this rule.
bool clipboard_ignored(const Quirk& rule);

}  // namespace tavn
