// SPDX-License-Identifier: Apache-2.0
#pragma once
// The pieces of a voice session an input session puts together: the request made from the
// settings, the launcher that starts its audio capture and recognizer, and what the voice HUD and
// the recording owner show of it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "language/language.h"
#include "settings/settings.h"
#include "shared_state/ui_handle.h"
#include "voice/voice_owner.h"

namespace tavn {

inline constexpr std::string_view kRecordingStartFailed = "无法启动录音：{}";
inline constexpr std::string_view kCaptureThreadFailed = "采集线程创建失败：{}";
// Why the headless launcher cannot record.
inline constexpr std::string_view kNoCaptureDevice = "没有可用的录音设备";

// The code the recognizer is asked to listen for.
std::string asr_language_code(std::string_view voice_language, TibetanDialect dialect);
// The same code without the Tibetan dialect ("zw" for "bo"): it decides how recognised Mongolian
// text is handled.
std::string asr_language_tag(std::string_view voice_language);

// The request of a voice session typed into a session of the given language, with the signed-in
// account's token when there is one.
VoiceRequest build_voice_request(const Settings& settings, std::optional<std::string> token, Language language);

// Starts the audio capture thread "tavn-audio" and the recognizer thread of one voice session.
class VoiceLauncher {
 public:
  virtual ~VoiceLauncher() = default;
  // The recognizer's channel that finishes or cancels the session, or the error text for the
  // user: kVoiceThreadFailed, kCaptureThreadFailed or kRecordingStartFailed filled with the
  // system's reason. The threads set the flags' done when the session ends of itself.
  virtual Result<AsrSender> spawn_voice_session_thread(const VoiceRequest& request, std::shared_ptr<VoiceFlags> flags,
                                                       std::uint64_t capture, std::uint64_t connection_id) = 0;
};

// Without a capture device every start fails as a recording that cannot begin.
std::shared_ptr<VoiceLauncher> headless_voice_launcher();

// The HUD's voice item for that session and capture: recording, or finishing once the recording
// stopped. Nothing changes, and no repaint is asked for, when it shows that already. The level
// history goes on from a recording or finishing item of the same capture and starts empty
// otherwise; the level meter's measure starts anew. Nothing while the voice lock is broken.
void set_voice_state(UiHandle& ui, std::uint64_t connection_id, std::uint64_t capture, bool recording);

// The session no longer owns a running recording: its recording indicator ends when it is the
// indicator's owner for that capture.
void clear_voice_owner(UiHandle& ui, std::uint64_t connection_id, std::uint64_t capture);

}  // namespace tavn
