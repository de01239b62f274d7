// SPDX-License-Identifier: Apache-2.0
#pragma once
// The AI's tidying of a finished dictation: filler and repetition out, sentence marks in, plain
// misrecognitions mended, in the dictated language. A failure keeps what was recognised.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "log/log_sink.h"
#include "net/api_agent.h"

namespace tavn {

inline constexpr std::string_view kVoicePolishFailed = "语音整理失败：{}";
inline constexpr std::string_view kVoicePolishInstruction =
    "以下是语音识别得到的口述文本，请整理成通顺的书面表达：去掉口头语与重复啰嗦，补上必要的断句标点，纠正明显的识别错误。"
    "不要增加或删减信息，不要改变语气，只输出整理后的文本：";

// What the tidying request runs on; tests give a loopback agent and a log of their own.
struct VoicePolishEnv {
  std::shared_ptr<ApiAgent> agent;
  LogSink* log = nullptr;
};

// The server's tidied text when it answers one that is not blank, else the text unchanged (a
// failure logged as a warning).
std::string polish_voice_text(std::string text, std::string_view voice_language, std::string_view api_base,
                              const std::optional<std::string>& token, const VoicePolishEnv& env);

}  // namespace tavn
