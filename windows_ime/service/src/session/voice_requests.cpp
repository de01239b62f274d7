// SPDX-License-Identifier: Apache-2.0
#include "session/voice_requests.h"

#include <memory>
#include <string>
#include <utility>

#include "ime_core/base/result.h"
#include "session/panel_feeds.h"
#include "session/session_life.h"
#include "session/session_notice.h"
#include "shared_state/popup.h"
#include "shared_state/ui_updates.h"
#include "store/settings_store.h"
#include "store/signed_in_account.h"
#include "log/service_log.h"
#include "net/api_agent.h"
#include "voice/voice_launcher.h"
#include "voice/voice_session.h"

namespace tavn {
namespace {

// Takes the record out of the slot when it is still that session's voice session of that capture.
std::optional<VoiceSessionRecord> take_voice_record(VoiceOwnerSlot& slot, std::uint64_t connection_id,
                                                    std::uint64_t capture) {
  auto held = slot.session.lock();
  if (!held || !**held || (**held)->owner != connection_id || (**held)->capture != capture) return std::nullopt;
  std::optional<VoiceSessionRecord> record = std::move(**held);
  (*held)->reset();
  return record;
}

std::shared_ptr<VoiceLauncher> launcher_of(ServiceContext& context) {
  return context.voice->launcher ? context.voice->launcher : headless_voice_launcher();
}

// The voice session of a click: true when it runs, false when another one still runs (the click
// does nothing), else the text of the failure.
Result<bool> launch_voice_session(InputSession& session, const VoiceRequest& request) {
  ServiceContext& context = *session.context;
  VoiceOwnerSlot& slot = *context.voice;
  const std::uint64_t connection = session.connection_id;
  auto flags = std::make_shared<VoiceFlags>();
  std::uint64_t capture = 0;
  {
    auto held = slot.session.lock();
    if (!held) return std::unexpected(std::string(kVoiceLockBroken));
    if (**held && !(**held)->flags->done.load()) return false;
    capture = slot.next_capture.fetch_add(1);
    // Taken at once, so that a click of another session meanwhile finds a voice session running.
    VoiceSessionRecord record;
    record.owner = connection;
    record.capture = capture;
    record.flags = flags;
    record.ui = context.ui;
    **held = std::move(record);
  }
  auto fail = [&](std::string_view text) -> Result<bool> {
    flags->recording.store(false);
    (void)take_voice_record(slot, connection, capture);
    return std::unexpected(std::string(text));
  };

  if (!context.hub || !context.hub->push_session_event(connection, server_event::VoiceRevision{capture, 0, "", false})) {
    return fail(kNoEditTarget);
  }
  flags->recording.store(true);
  auto started = launcher_of(context)->spawn_voice_session_thread(request, flags, capture, connection);
  if (!started) return fail(started.error());
  auto channel = std::make_shared<const AsrSender>(std::move(*started));
  if (context.ui) {
    set_recording_indicator(*context.ui, connection, capture, true);
    set_voice_state(*context.ui, connection, capture, true);
  }
  bool kept = false;
  {
    auto held = slot.session.lock();
    if (held && **held && (**held)->owner == connection && (**held)->capture == capture) {
      (**held)->channel = channel;
      kept = true;
    }
  }
  if (!kept || flags->done.load()) {
    if (context.ui) set_recording_indicator(*context.ui, connection, capture, false);
    send_voice_stop(*channel, AsrCancel{});
    return fail(kept ? kVoiceEnded : kVoiceLockBroken);
  }
  return true;
}

}  // namespace

void use_system_voice_launcher(ServiceContext& context) {
  if (!context.voice || !context.ui || !context.settings) return;
  static ServiceLogSink log;
  context.voice->launcher =
      session_voice_launcher(VoiceLaunchEnv{context.ui, context.hub, VoicePolishEnv{api_agent(*context.settings), &log},
                                            system_voice_stream_start(), system_voice_capture_start()});
}

bool voice_is_recording(VoiceOwnerSlot& slot) {
  auto held = slot.session.lock();
  return held && **held && (**held)->flags->recording.load();
}

void stop_voice_recording(VoiceOwnerSlot& slot) {
  std::optional<VoiceSessionRecord> stopped;
  {
    auto held = slot.session.lock();
    if (!held || !**held || !(**held)->flags->recording.exchange(false)) return;
    stopped = **held;
  }
  if (stopped->ui) {
    clear_voice_owner(*stopped->ui, stopped->owner, stopped->capture);
    set_voice_state(*stopped->ui, stopped->owner, stopped->capture, false);
  }
  stopped->flags->stop.store(true);
  if (stopped->channel) send_voice_stop(*stopped->channel, AsrFinish{});
}

std::optional<SessionVoice> voice_session_of(VoiceOwnerSlot& slot, std::uint64_t connection_id) {
  auto held = slot.session.lock();
  if (!held || !**held || (**held)->owner != connection_id) return std::nullopt;
  return SessionVoice{(**held)->capture, (**held)->flags->recording.load()};
}

void start_voice_from_click(InputSession& session) {
  if (session.voice_flags[kVoiceByShortcut] || !session.context || !session.context->voice) return;
  const Settings& settings = *session.settings;
  if (settings.offline_mode) {
    show_session_notice(session, "msg.offline_mode_on");
    return;
  }
  if (!settings.ai_enabled) {
    show_session_notice(session, "msg.ai_disabled");
    return;
  }
  std::optional<std::string> token;
  if (session.context->settings) token = signed_in_account(*session.context->settings);
  const VoiceRequest request = build_voice_request(settings, std::move(token), session.language);
  Result<bool> started = launch_voice_session(session, request);
  if (!started) {
    show_session_notice_text(session, std::move(started.error()));
    return;
  }
  if (*started) session.voice_flags[kVoiceByShortcut] = true;
}

void stop_session_voice(InputSession& session) {
  if (!session.voice_flags[kVoiceByShortcut] && !session.voice_flags[kVoiceByClick]) return;
  session.voice_flags[kVoiceByShortcut] = false;
  if (session.context && session.context->voice) stop_voice_recording(*session.context->voice);
}

void cancel_session_voice(InputSession& session, bool escape) {
  VoiceOwnerSlot* slot = session.context ? session.context->voice.get() : nullptr;
  const bool existed =
      session.voice_flags[kVoiceByClick] && slot != nullptr && voice_session_of(*slot, session.connection_id);
  session.voice_flags[kVoiceByShortcut] = false;
  session.voice_flags[kVoiceByClick] = false;
  if (slot != nullptr) release_voice_owner(*slot, session.connection_id);
  if (escape && existed && session.context->ui) {
    show_timed_notice(session.context->ui, session_ui_text(session, "voice.cancelled"), 1, 200'000'000);
  }
}

Response handle_voice_commit_applied(InputSession& session, const request::VoiceCommitApplied& applied) {
  if (!session.context || !session.context->voice) return response::Ack{};
  std::optional<VoiceSessionRecord> record =
      take_voice_record(*session.context->voice, session.connection_id, applied.capture);
  if (!record) return response::Ack{};
  record->flags->stop.store(true);
  record->flags->recording.store(false);
  record->flags->done.store(true);
  if (record->ui) set_recording_indicator(*record->ui, session.connection_id, applied.capture, false);
  record.reset();
  session.voice_flags[kVoiceByShortcut] = false;
  session.voice_flags[kVoiceByClick] = false;
  if (!applied.accepted) show_session_notice(session, "voice.commit_failed");
  return response::Ack{};
}

Response handle_voice_session(InputSession& session, const request::VoiceSession&) {
  response::VoiceSession answer;
  if (session.context && session.context->voice) {
    if (auto voice = voice_session_of(*session.context->voice, session.connection_id)) {
      answer.capture = voice->capture;
      answer.recording = voice->recording;
    }
  }
  return answer;
}

}  // namespace tavn
