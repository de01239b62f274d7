// SPDX-License-Identifier: Apache-2.0
#include "session/engine_binding.h"

#include <variant>

#include "engine_mgr/engine_manager.h"
#include "session/session_engine.h"

namespace tavn {
namespace {

// Gate for the functions below that take a session: it is null unless context, engines and manager
// are all set, so a caller that got a pointer may dereference the manager unchecked.
EngineSessionContext* engines_of(InputSession& session) {
  if (!session.context || !session.context->engines || !session.context->engines->manager) return nullptr;
  return session.context->engines.get();
}

}  // namespace

EngineManager* engine_manager_of(const ServiceContext& context) {
  return context.engines ? context.engines->manager.get() : nullptr;
}

void rebind_session_engine(InputSession& session) {
  if (EngineSessionContext* engines = engines_of(session)) bind_session_engine(*engines, session);
}

void ensure_session_engine(InputSession& session) {
  if (EngineSessionContext* engines = engines_of(session)) ensure_engine_loaded(*engines, session);
}

bool session_engine_has_slot(InputSession& session) {
  EngineSessionContext* engines = engines_of(session);
  // Latin is ruled out before the manager is asked, so a Latin session has no slot whatever is
  // loaded.
  return engines != nullptr && session.language != Language::Latin &&
         loaded_engine(*engines->manager, session.language).has_value();
}

std::shared_ptr<NativeEngine> session_engine_if_loaded(InputSession& session) {
  EngineSessionContext* engines = engines_of(session);
  if (engines == nullptr || session.language == Language::Latin) return nullptr;
  auto state = loaded_engine(*engines->manager, session.language);
  // A slot alone is not enough: while the load runs or after it failed, session_engine_has_slot
  // answers true and this returns null.
  if (!state || state->kind != EngineStateKind::Loaded) return nullptr;
  return state->engine;
}

bool adopt_chinese_engine(InputSession& session) {
  EngineSessionContext* engines = engines_of(session);
  if (engines == nullptr || session.language != Language::Zh) return false;
  InputLookup input = chinese_input_if_loaded(*engines->manager);
  const auto* ready = std::get_if<InputState>(&input);
  if (ready == nullptr || ready->kind != InputStateKind::Ready) return false;
  // The session is passed twice because InputSession is itself a SessionComposition, here the one
  // that adopts.
  bool adopted = session_adopt_input(session, session, ready->handle);
  // The call stands left of || so that the held copy is offered the handle even when the session
  // already adopted it; the other way round, short-circuiting would skip it.
  if (session.pending_input) adopted = session_adopt_input(session, session.pending_input->composition, ready->handle) || adopted;
  return adopted;
}

}  // namespace tavn
