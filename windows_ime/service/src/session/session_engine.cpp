// SPDX-License-Identifier: Apache-2.0
#include "session/session_engine.h"

#include <string_view>
#include <utility>

#include "engine_mgr/preview_text.h"
#include "session/session_steps.h"

namespace tavn {
namespace {

// The segment kind of a session whose composition keeps its own candidates across an engine change.
constexpr std::uint32_t kKeepsCandidatesSegment = 6;

// The callback copies the connection id, language code and bind generation, so it can run after
// the session has changed or gone. It reports the generation at registration, which tells a notice
// for an earlier bind from one for the current bind. Only the event sink is held by plain pointer
// and has to outlive the waiter.
SlotWaiter engine_ready_sender(EngineSessionContext& context, const InputSession& session, Language language) {
  return [events = context.events, key = session.connection_id, code = std::string(language_code(language)),
          generation = session.bind_generation] {
    if (events != nullptr) events->notify_engine_event(key, server_event::EngineReady{code, generation});
  };
}

void send_engine_ready(EngineSessionContext& context, const InputSession& session, Language language) {
  engine_ready_sender(context, session, language)();
}

// Step one for zh: wait for the Chinese input state as well, starting the zh load when needed.
void ensure_chinese_input(EngineSessionContext& context, InputSession& session) {
  EngineManager& manager = *context.manager;
  auto lookup = engine_slot_for_language(manager, Language::Zh);
  if (!lookup) return;
  {
    // Both locks are held over the check and the push, waiters before state as in wait_for_engine.
    // The state cannot leave Pending in between, and the shared order keeps the two functions from
    // blocking each other.
    auto waiters = lookup->slot->input_waiters.lock();
    if (!waiters) return report_error(*manager.env.log, kSlotLockBroken);
    auto state = lookup->slot->input_state.lock();
    if (!state) return report_error(*manager.env.log, kSlotLockBroken);
    if ((*state)->kind == InputStateKind::Pending) {
      (*waiters)->push_back(engine_ready_sender(context, session, Language::Zh));
    }
  }
  // Started after the block, when this function's slot locks are released and a waiter for a
  // pending state is already listed.
  if (lookup->is_new) spawn_engine_load(context.manager, Language::Zh, lookup->slot);
}

// None stands for a missing slot, a broken lock and any state other than Loading and Loaded;
// callers send nothing for it.
enum class Seen { None, Loading, Loaded };

// Registers the session's waiter while the slot is loading; starts the load of a new slot.
Seen wait_for_engine(EngineSessionContext& context, InputSession& session) {
  EngineManager& manager = *context.manager;
  auto lookup = engine_slot_for_language(manager, session.language);
  if (!lookup) return Seen::None;
  Seen seen = Seen::None;
  {
    auto waiters = lookup->slot->engine_waiters.lock();
    if (!waiters) {
      report_error(*manager.env.log, kSlotLockBroken);
      return Seen::None;
    }
    auto state = lookup->slot->engine_state.lock();
    if (!state) {
      report_error(*manager.env.log, kSlotLockBroken);
      return Seen::None;
    }
    // A waiter is left only while loading. For Loaded the caller has to send the notice itself.
    if ((*state)->kind == EngineStateKind::Loading) {
      (*waiters)->push_back(engine_ready_sender(context, session, session.language));
      seen = Seen::Loading;
    } else if ((*state)->kind == EngineStateKind::Loaded) {
      seen = Seen::Loaded;
    }
  }
  if (lookup->is_new) spawn_engine_load(context.manager, session.language, lookup->slot);
  return seen;
}

std::shared_ptr<NativeEngine> loaded_engine_of(EngineManager& manager, Language language) {
  auto state = loaded_engine(manager, language);
  if (!state || state->kind != EngineStateKind::Loaded) return nullptr;
  return state->engine;
}

}  // namespace

ChinesePreviewRecord preview_asked(const ChineseInputHandle& handle, std::string keys, const Settings& settings) {
  return ChinesePreviewRecord{&handle, handle.input_generation, std::move(keys), settings.zh_fuzzy_mask,
                              settings.recall.typo_correction, {}};
}

namespace {

// Reuses the session's preview record when it answers the same request, otherwise computes the
// text and records it. A failed computation passes its error on and leaves the former record in
// place.
Result<std::string> chinese_preview(SessionComposition& session) {
  const std::string& keys = session.composing;
  if (keys.empty()) return std::string();
  const auto& handle = session.chinese_input;
  // Without a handle, or with a null character among the keys, the raw keys are the preview and
  // nothing is recorded.
  if (!handle || keys.find('\0') != std::string::npos) return keys;
  ChinesePreviewRecord asked = preview_asked(*handle, keys, *session.settings);
  // The record is only as good as the assets: replaced ones fail the preview as before.
  if (session.preview && session.preview->answers(asked) && input_generation_current(*handle)) {
    return session.preview->display_text;
  }
  auto text = chinese_preview_text(*handle, keys, asked.fuzzy_mask, asked.typo_correction);
  if (!text) return fail(std::move(text.error()));
  asked.display_text = *text;
  // Moved only now, because the call above still reads the mask and the correction flag from the
  // record.
  session.preview = std::move(asked);
  return text;
}

}  // namespace

void ensure_engine_loaded(EngineSessionContext& context, InputSession& session) {
  if (session.language == Language::Zh) ensure_chinese_input(context, session);
  // Latin has no engine to wait for.
  if (session.language == Language::Latin) return;
  if (wait_for_engine(context, session) == Seen::Loaded) send_engine_ready(context, session, session.language);
}

// Cancels the old query, takes a new bind generation, then attaches the engine at once if it is
// loaded or leaves the session waiting for it. For Zh the input handle is adopted first, so
// previews can work before the engine arrives.
void bind_session_engine(EngineSessionContext& context, InputSession& session) {
  EngineManager& manager = *context.manager;
  cancel_candidate_task(session);
  advance_counter(session.candidate_revision, kCandidateRevisionExhausted);
  // fetch_add returns the value before the addition, so the first bind gets generation 1. It is
  // set before any waiter is made, since a waiter copies it.
  session.bind_generation = context.bind_generations.fetch_add(1) + 1;

  if (session.language == Language::Zh) {
    ensure_chinese_input(context, session);
    InputLookup input = chinese_input_if_loaded(manager);
    if (const auto* ready = std::get_if<InputState>(&input); ready && ready->kind == InputStateKind::Ready) {
      session_adopt_input(session, session, ready->handle);
      // The pending input has a composition state of its own and does not get the handle through
      // the session.
      if (session.pending_input) session_adopt_input(session, session.pending_input->composition, ready->handle);
    }
  }
  if (session.language == Language::Latin) {
    session.waiting_for_engine = false;
    return;
  }
  if (auto engine = loaded_engine_of(manager, session.language)) {
    session.waiting_for_engine = false;
    (void)session_attach_engine(session, engine);
    return;
  }
  session.waiting_for_engine = true;
  // The load may have ended since the check above. No waiter is registered then, so the notice is
  // sent here and the engine looked up a second time.
  if (wait_for_engine(context, session) == Seen::Loaded) {
    send_engine_ready(context, session, session.language);
    // With pending input the engine is not attached here, and the session stays marked as waiting.
    if (!session.pending_input) {
      if (auto engine = loaded_engine_of(manager, session.language)) {
        (void)session_attach_engine(session, engine);
        session.waiting_for_engine = false;
      }
    }
  }
  ensure_engine_loaded(context, session);
}

// True means the state now holds a different handle. Another language, a null or outdated handle
// and the handle already held all give false and change nothing.
bool session_adopt_input(InputSession& session, SessionComposition& state,
                         const std::shared_ptr<ChineseInputHandle>& handle) {
  if (session.language != Language::Zh || !handle || !input_generation_current(*handle)) return false;
  if (state.chinese_input == handle) return false;
  state.chinese_input = handle;
  return true;
}

response::KeyResponse session_attach_engine(InputSession& session, const std::shared_ptr<NativeEngine>& engine) {
  // A null engine is accepted and clears both the engine and the input handle.
  session.chinese_input = engine ? engine->chinese_input : nullptr;
  session.engine = engine;
  // Only the first segment's kind decides; such a session skips the new query and keeps its rows.
  const bool keeps_candidates = !session.segments.empty() && session.segments.front().kind == kKeepsCandidatesSegment;
  if (!keeps_candidates) query_candidates(session, false);
  response::KeyResponse response;
  if (auto text = engine_input_call(session); text && *text) response.composing = **text;
  // A present but empty list, which differs from a response that carries no candidates.
  response.candidates = std::vector<Cand>{};
  return final_commit_check(session, std::move(response));
}

// For Zh the chosen segments' text comes first and the preview of the pending keys follows: 你好
// with the preview shi gives 你好shi. Other languages take the composing text alone, without the
// segments.
Result<std::optional<std::string>> engine_input_call(InputSession& session) {
  if (session.composing.empty() && session.segments.empty()) return std::optional<std::string>();
  if (session.language == Language::Zh) {
    std::string text;
    for (const SessionSegment& segment : session.segments) text += segment.text;
    auto preview = chinese_preview(session);
    if (!preview) return fail(std::move(preview.error()));
    return std::optional<std::string>(text + *preview);
  }
  std::string composing = engine_composing_text(session);
  // Mvf shows a space still pending as a leading one.
  if (session.language == Language::Mvf && session.space_pending) composing = " " + composing;
  return std::optional<std::string>(std::move(composing));
}

}  // namespace tavn
