// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a session does with the engine manager: binding to its language on every language change,
// making sure the engine is loading or loaded, adopting a new Chinese input handle, attaching a
// loaded engine and previewing its pending keys.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine_mgr/engine_events.h"
#include "engine_mgr/engine_manager.h"
#include "ime_core/base/result.h"
#include "ipc/messages.h"
#include "session/input_session.h"

namespace tavn {

// What every session shares: the manager, the event hub and the counter of binds.
struct EngineSessionContext {
  std::shared_ptr<EngineManager> manager;
  EngineEventSink* events = nullptr;
  std::atomic<std::uint64_t> bind_generations{0};
};

// Sends EngineReady for the session's language and bind generation once its load has ended, or at
// once when it is loaded; for zh also once the Chinese input state is decided.
void ensure_engine_loaded(EngineSessionContext& context, InputSession& session);

// Binds the session to its (new) language.
void bind_session_engine(EngineSessionContext& context, InputSession& session);

// Lets one composition state take the handle; false when refused.
bool session_adopt_input(InputSession& session, SessionComposition& state,
                         const std::shared_ptr<ChineseInputHandle>& handle);

// The session takes the engine (and its Chinese input handle); answers the fresh composition.
response::KeyResponse session_attach_engine(InputSession& session, const std::shared_ptr<NativeEngine>& engine);

// What a preview of the keys with the handle's assets and these settings is asked for.
ChinesePreviewRecord preview_asked(const ChineseInputHandle& handle, std::string keys, const Settings& settings);

// The composition text of the session's chosen segments and pending keys; none when it has neither.
Result<std::optional<std::string>> engine_input_call(InputSession& session);

}  // namespace tavn
