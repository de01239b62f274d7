// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one recording the service runs at a time: which session owns it, the flags its voice thread
// watches, and the way to tell that thread to stop; beside it the voice request waiting to start.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ime_core/base/poison_lock.h"
#include "shared_state/ui_handle.h"
#include "voice/asr_input.h"

namespace tavn {

struct VoiceFlags {
  std::atomic<bool> stop{false};
  std::atomic<bool> recording{false};
  std::atomic<bool> cancel{false};
  // The voice session is over (its thread ended, or the host took the result).
  std::atomic<bool> done{false};
};

struct VoiceSessionRecord {
  std::uint64_t owner = 0;  // connection id
  std::uint64_t capture = 0;
  std::shared_ptr<VoiceFlags> flags = std::make_shared<VoiceFlags>();
  std::shared_ptr<UiHandle> ui;
  // The recognizer's audio channel: Finish ends the speech, Cancel drops it.
  std::shared_ptr<const AsrSender> channel;
};

// What a recording is started with.
struct VoiceRequest {
  std::string language;    // the voice language: the setting, else the session language's
  std::string microphone;  // empty: the default one
  std::string asr_code;    // the recognizer's language code
  std::string api_base;
  std::optional<std::string> token;  // of the signed-in account
  // Shown when the chosen microphone cannot be opened and the default one is used.
  std::string fallback_notice;
  bool ai_polish = false;
  bool strip_trailing = false;
  bool digits_to_arabic = false;
  std::uint8_t punct_mode = 0;
  std::uint8_t mongolian_encoding = 0;
};

class VoiceLauncher;

struct VoiceOwnerSlot {
  PoisonMutex<std::optional<VoiceSessionRecord>> session;
  PoisonMutex<std::optional<VoiceRequest>> pending_request;
  // Capture numbers of voice sessions, service-wide; 1 first.
  std::atomic<std::uint64_t> next_capture{1};
  // Starts the audio capture and the recognizer of a voice session; none: the headless one. The
  // service puts in the microphone and the online recognizer at start.
  std::shared_ptr<VoiceLauncher> launcher;
};

// Replaces the pending voice request; none clears it. A broken lock leaves it.
void take_voice_slot(PoisonMutex<std::optional<VoiceRequest>>& slot, std::optional<VoiceRequest> request);

// Tells the recognizer to finish or cancel; a recognizer already gone needs no telling.
void send_voice_stop(const AsrSender& channel, AsrInput command);

}  // namespace tavn
