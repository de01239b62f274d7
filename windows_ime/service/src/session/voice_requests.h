// SPDX-License-Identifier: Apache-2.0
#pragma once
// A session's voice input: starting it from a click or the voice shortcut, stopping and
// cancelling it, and the host's report of what it did with the result. The service runs one voice
// session at a time, in the voice owner slot.
#include <cstdint>
#include <optional>
#include <string_view>

#include "ipc/messages.h"
#include "session/input_session.h"
#include "voice/voice_owner.h"

namespace tavn {

// The session's two voice flags: started by the voice shortcut or toolbar, started by a click.
inline constexpr std::size_t kVoiceByShortcut = 0;
inline constexpr std::size_t kVoiceByClick = 1;

inline constexpr std::string_view kVoiceLockBroken = "语音状态锁失效";
inline constexpr std::string_view kNoEditTarget = "没有可输入的编辑窗口";
inline constexpr std::string_view kVoiceEnded = "语音连接已结束";

// The service's voice sessions record from the microphone and go to the online recognizer; until
// this is called (and in tests that never call it) every start fails as one without a microphone.
void use_system_voice_launcher(ServiceContext& context);

// A voice session exists and is still capturing audio. A broken slot lock reads as none.
bool voice_is_recording(VoiceOwnerSlot& slot);

// Ends the capture of the running voice session (its recognizer finishes what it heard).
void stop_voice_recording(VoiceOwnerSlot& slot);

struct SessionVoice {
  std::uint64_t capture = 0;
  bool recording = false;
};
// The voice session the connection owns.
std::optional<SessionVoice> voice_session_of(VoiceOwnerSlot& slot, std::uint64_t connection_id);

// Starts a voice session for the session unless the shortcut already started one. Refusals and
// failures are notices; on success the session's voice-by-shortcut flag is set.
void start_voice_from_click(InputSession& session);

// voice_click_stop and voice_end: the session's recording stops when the session started one.
void stop_session_voice(InputSession& session);
// voice_click_cancel and voice_click_escape: the session's voice session goes, unheard; escape
// says so when there was one.
void cancel_session_voice(InputSession& session, bool escape);

Response handle_voice_commit_applied(InputSession& session, const request::VoiceCommitApplied& applied);
Response handle_voice_session(InputSession& session, const request::VoiceSession& request);

}  // namespace tavn
