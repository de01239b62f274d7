// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where a voice session's recognition goes: every hypothesis and finished segment becomes a whole
// revision of the dictated text for the owning session, the HUD follows the recording, and the
// end brings the finished text, tidied by the AI when the user asked for it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ime_core/base/poison_lock.h"
#include "shared_state/event_hub.h"
#include "shared_state/ui_handle.h"
#include "voice/asr_sink.h"
#include "voice/audio_capture_thread.h"
#include "voice/voice_owner.h"
#include "voice/voice_polish.h"
#include "voice/voice_text.h"

namespace tavn {

// The seconds an error of the recognizer shows on the HUD.
inline constexpr std::uint64_t kVoiceErrorNoticeSeconds = 3;

struct VoiceSinkParts {
  VoiceRequest request;  // its language, API base, token and text settings
  std::shared_ptr<UiHandle> ui;
  std::shared_ptr<EventHub> hub;
  VoiceText text;
  SharedFlag done;       // the session is over: nothing more is sent
  SharedFlag recording;  // the microphone still records
  std::uint64_t session = 0;  // connection id
  std::uint64_t capture = 0;
  VoicePolishEnv polish;
};

class VoiceSessionSink final : public AsrSink {
 public:
  explicit VoiceSessionSink(VoiceSinkParts parts);

  void on_partial(std::string_view text) override;
  void on_final(std::string_view text) override;
  void on_error(std::string_view text) override;
  void on_finished() override;

 private:
  // The collected text in the user's settings as an unfinished revision.
  void show(std::string display);
  // The last revision: the whole text, tidied on success.
  void finish(bool success);
  // A refused revision ends the session: its owner is gone.
  void push(std::string text, bool finished);
  void end_recording();

  VoiceRequest request_;
  std::shared_ptr<UiHandle> ui_;
  std::shared_ptr<EventHub> hub_;
  PoisonMutex<VoiceText> text_;
  SharedFlag done_;
  SharedFlag recording_;
  std::uint64_t session_;
  std::uint64_t capture_;
  std::atomic<std::uint64_t> revision_{0};
  VoicePolishEnv polish_;
};

}  // namespace tavn
