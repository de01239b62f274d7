// SPDX-License-Identifier: Apache-2.0
#pragma once
// The thread "tavn-asr" of one recognition: a new audio channel whose receiver the speech stream
// takes, for a voice session, the translation window or a recorded file.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "voice/asr_input.h"
#include "voice/asr_sink.h"
#include "voice/asr_stream.h"

namespace tavn {

inline constexpr std::string_view kVoiceThreadFailed = "语音会话线程创建失败：{}";

struct VoiceSessionThread {
  AsrSender sender;
  std::shared_ptr<AsrThreadEnd> end;  // join: waits until the stream has returned

  void join() const { end->join(); }
};

// Starts asr_stream on a new thread "tavn-asr" with the channel's receiver. When the system refuses
// the thread, the error is kVoiceThreadFailed filled with its reason and no sink operation is ever
// called.
Result<VoiceSessionThread> spawn_voice_session_thread(std::string api_base, std::optional<std::string> token,
                                                      std::string asr_code, std::shared_ptr<AsrSink> sink,
                                                      AsrStreamEnv env = system_asr_stream_env());

}  // namespace tavn
