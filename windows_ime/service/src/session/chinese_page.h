// SPDX-License-Identifier: Apache-2.0
#pragma once
// The records of a session's Chinese candidate list: the page the engine answered with (its rows,
// pattern, view and has-more flag) with the engine it came from; the prepared choice of a shown row
// (a native action, `PreparedChoice`) and the key the actions were made for; and the engine operations a session
// calls, the native ones unless a test put others in.
#include <cstdint>
#include <memory>

#include "engine_mgr/native_engine_ops.h"
#include "session/input_session.h"

namespace tavn {

struct ChinesePage {
  engine_mgr::CandidatePage page;
  // The engine and its Chinese input assets the page was made with.
  std::shared_ptr<NativeEngine> engine;
  std::shared_ptr<ChineseInputHandle> input;

  bool has_more() const { return page.page_flag; }
  EngineViewStamp view() const { return {page.owner_identity, page.revision}; }
  // The query pattern of the page; none for a page without one.
  const ChineseComposition* pattern() const {
    const auto* extras = std::get_if<engine_mgr::ChineseExtras>(&page.extras);
    return extras == nullptr ? nullptr : &extras->composition;
  }
};

struct NativeActionKey {
  std::shared_ptr<const ChinesePage> page;
  std::uint64_t generation = 0;
  std::uint64_t first = 0;
  std::uint64_t end = 0;
};

// The shown rows' actions go together with the key they were made for and the range published.
inline void drop_native_actions(SessionComposition& session) {
  session.native_actions.clear();
  session.native_action_key.reset();
  session.published_actions_range.reset();
}

inline const NativeEngineOps& session_engine_ops(const SessionComposition& session) {
  return session.engine_ops != nullptr ? *session.engine_ops : native_engine_ops();
}

}  // namespace tavn
