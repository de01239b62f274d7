#pragma once
// The parts of an input session that binding it to a language's engine reads and writes: its
// language and bind generation, the engine it holds, its composition states with their Chinese
// input handle and last candidate query, its chosen segments and pending keys, and the work it
// runs itself (candidate tasks, the final-commit check, its engine's own composing text).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine_mgr/chinese_input.h"
#include "engine_mgr/language.h"
#include "engine_mgr/native_engine.h"
#include "ipc/messages.h"
#include "settings/settings.h"

namespace tavn {

struct SessionSegment {
  std::uint32_t kind = 0;
  std::string text;
};

struct CandidateQueryRecord {
  std::string keys;
  std::uint64_t input_generation = 0;
  std::string display_text;
  bool finished = false;
};

struct CompositionState {
  std::shared_ptr<ChineseInputHandle> chinese_input;
  std::optional<CandidateQueryRecord> last_query;
};

// What the session does for itself when its engine changes.
class SessionWork {
 public:
  virtual ~SessionWork() = default;
  // Cancels the pending candidate task and clears its bookkeeping.
  virtual void cancel_candidate_task() = 0;
  virtual void query_candidates(bool restart) = 0;
  virtual response::KeyResponse final_commit_check(response::KeyResponse response) = 0;
  // The composing text the session's engine shows for a language other than zh.
  virtual std::string engine_composing_text() = 0;
};

struct InputSession {
  std::uint64_t session_key = 0;  // as the event hub knows the session
  Language language = Language::Latin;
  std::uint64_t bind_generation = 0;
  bool waiting_for_engine = false;
  std::shared_ptr<NativeEngine> engine;
  CompositionState composition;
  std::optional<CompositionState> second_composition;
  std::vector<SessionSegment> segments;
  std::string pending_keys;
  std::shared_ptr<const Settings> settings = std::make_shared<const Settings>();
  bool space_before_next_mvf_commit = false;
  std::uint64_t candidate_revision = 0;
  SessionWork* work = nullptr;
};

}  // namespace tavn
